// The message of a terminal too small for the screen, wrapped to the terminal's width.
#include "platform/terminal/too_small_message.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

struct Case {
    const char* what;
    // Only the rows vary: the expected text asks for 80 columns in each case.
    int needed_rows;
    // Rows first, then columns, the reverse of the message: {10, 20} is reported as "20 x 10".
    TerminalSize size;
    Lines lines;
};

// At 20 columns the sentences wrapped apart take six lines: ten rows hold them, five do not, so
// there the text runs on as one paragraph of five. A size counts as one word: at 12 columns
// "braucht 80" would fit, yet "80 x 25" moves to the next line whole.
const Case kCases[] = {
    {"a sentence a line where they fit",
     25,
     {24, 80},
     {"Das Terminal ist zu klein.", "DAXO braucht 80 x 25 Zeichen,", "es hat 80 x 24.",
      "Bitte vergr\u00f6\u00dfern."}},
    {"the duel's screen",
     30,
     {25, 80},
     {"Das Terminal ist zu klein.", "DAXO braucht 80 x 30 Zeichen,", "es hat 80 x 25.",
      "Bitte vergr\u00f6\u00dfern."}},
    {"each sentence wrapped on its own where the rows allow it",
     25,
     {10, 20},
     {"Das Terminal ist zu", "klein.", "DAXO braucht 80 x 25", "Zeichen,", "es hat 20 x 10.",
      "Bitte vergr\u00f6\u00dfern."}},
    {"one paragraph where they do not",
     25,
     {5, 20},
     {"Das Terminal ist zu", "klein. DAXO braucht", "80 x 25 Zeichen, es", "hat 20 x 5. Bitte",
      "vergr\u00f6\u00dfern."}},
    {"more lines than rows even so: the caller shows what fits",
     25,
     {8, 12},
     {"Das Terminal", "ist zu", "klein. DAXO", "braucht", "80 x 25", "Zeichen, es", "hat 12 x 8.",
      "Bitte", "vergr\u00f6\u00dfern."}},
    {"a word wider than the terminal is cut, by characters and not by bytes",
     25,
     {30, 5},
     {"Das",  "Termi", "nal",   "ist",   "zu",    "klein", ".",
      "DAXO", "brauc", "ht",    "80 x ", "25",    "Zeich", "en,",
      "es",   "hat",   "5 x 3", "0.",    "Bitte", "vergr", "\u00f6\u00dfern",
      "."}},
};

TEST(TooSmallMessage, WrapsToTheTerminalsWidth) {
    for (const Case& c : kCases) {
        // Names the row, since all rows fail at the same line.
        SCOPED_TRACE(c.what);
        EXPECT_EQ(TooSmallMessage(c.needed_rows, c.size), c.lines);
    }
}

}  // namespace
