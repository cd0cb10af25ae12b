// Which ends of the game leave something to read, with the whole game played on the scripted
// platform and the watch told of every key hand-over, as the window tells it.
#include "platform/window/last_screen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/console.h"
#include "platform/scripted/scripted_platform.h"
#include "program/run_program.h"
#include "support/support.h"

namespace {

// Which screen the window keeps after the end.
enum class Kept { Nothing, LastScreen, GraphicsBeforeEnd };

struct EndCase {
    const char* name;
    std::vector<KeyValue> keys;
    bool something_to_read;
    std::string first_row;  // what row 1 of the last screen shows
    Kept kept;
    int row;               // a row of the kept screen
    std::string row_text;  // and what it shows
};

const KeyValue kEnter = "\r";
const KeyValue kEsc = "\x1b";
const KeyValue kCtrlC = "\x03";

TEST(LastScreen, EndsWithSomethingToRead) {
    const std::string goodbye = std::string(37, ' ') + "DAXO !";
    const std::string title = std::string(37, ' ') + "DAXO !!!";
    // clang-format off
    const std::vector<EndCase> cases = {
        {"Esc at the menu",               {kEsc},                             false, title,
         Kept::Nothing, 0, ""},
        {"J in the classic quit dialog",  {"1", "3", kEnter, kEsc, "J"},      true,  goodbye,
         Kept::LastScreen, 1, goodbye},
        {"j after other keys",            {"1", "3", kEnter, kEsc, "x", "j"}, true,  goodbye,
         Kept::LastScreen, 1, goodbye},
        {"J in the duel quit dialog",     {"2", "3", kEnter, kEsc, "J"},      true,  goodbye,
         Kept::LastScreen, 1, goodbye},
        {"classic victory",               {"1", "1", kEnter, "+", " "},       true,  title,
         Kept::LastScreen, 23, "GEWONNEN !!!"},
        // The duel's victory message stands on the graphics screen, which the end clears.
        {"duel victory, on a blank text screen", {"2", "1", kEnter, "W", kEnter}, false, "",
         Kept::GraphicsBeforeEnd, 24, "GEWONNEN !!!"},
        {"classic entry interrupted, and its key", {"1", "12", kCtrlC, "x"},  false, title,
         Kept::Nothing, 0, ""},
        {"duel entry interrupted, and its key", {"2", "12", kCtrlC, "x"},     false, "",
         Kept::Nothing, 0, ""},
    };
    // clang-format on
    for (const EndCase& c : cases) {
        ScriptedPlatform platform;
        // The window tells its watch of every key hand-over.
        LastScreenWatch watch;
        platform.OnKeysHandedOver([&](const Screen& screen) { watch.KeysHandedOver(screen); });
        for (const KeyValue& key : c.keys) {
            if (key.size() > 1 && key[0] != '\0')
                platform.TypeWhenIdle(key);
            else
                platform.KeyWhenIdle(key);
        }
        Console con(platform);
        const ProgramOutcome outcome = RunProgram(con);
        ASSERT_EQ(outcome.exit_status, 0) << c.name;
        ASSERT_EQ(platform.entries_left(), 0u) << c.name << ": the game ended early";
        EXPECT_EQ(RowText(con.screen(), 1), c.first_row) << c.name;
        EXPECT_EQ(watch.SomethingToRead(con.screen()), c.something_to_read) << c.name;

        const Screen* graphics = con.GraphicsScreenBeforeEnd();
        const Screen* kept = watch.ScreenToKeep(con.screen(), graphics);
        switch (c.kept) {
            case Kept::Nothing:
                EXPECT_EQ(kept, nullptr) << c.name;
                break;
            case Kept::LastScreen:
                EXPECT_EQ(kept, &con.screen()) << c.name;
                break;
            case Kept::GraphicsBeforeEnd:
                ASSERT_NE(graphics, nullptr) << c.name;
                EXPECT_EQ(kept, graphics) << c.name;
                break;
        }
        if (kept) {
            EXPECT_EQ(RowText(*kept, c.row), c.row_text) << c.name;
        }
    }
}

// The rule by itself: a change of a cell after the keys counts, a cursor move does not, and a
// screen of one colour never has anything to read.
TEST(LastScreen, CellChangesAfterTheKeysCount) {
    Screen screen;
    screen.PutGlyph(1, 1, 'A', TextAttribute(7, 0));
    LastScreenWatch watch;
    watch.KeysHandedOver(screen);
    EXPECT_FALSE(watch.SomethingToRead(screen));

    CursorState cursor = screen.cursor();
    cursor.row = 7;
    screen.SetCursor(cursor);
    EXPECT_FALSE(watch.SomethingToRead(screen));

    screen.PutGlyph(2, 1, 'B', TextAttribute(7, 0));
    EXPECT_TRUE(watch.SomethingToRead(screen));

    screen.Clear(TextAttribute(7, 0));
    EXPECT_FALSE(watch.SomethingToRead(screen));
    screen.Clear(TextAttribute(7, 1));  // all blue
    EXPECT_FALSE(watch.SomethingToRead(screen));
}

}  // namespace
