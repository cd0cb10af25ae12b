// The number entry on the scripted platform: what typing shows, where the rows go, what comes
// back, and how refused entries and Ctrl+C are reported.
#include <gtest/gtest.h>

#include <cfloat>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "console/console.h"
#include "platform/scripted/scripted_platform.h"
#include "support/support.h"

namespace {

// Five characters long, so an entry begun in column 1 has its first character in column 6.
const std::string kPrompt = "Zahl:";
// A byte such as \x81 fills one screen cell, so the size of a prompt is also its width in columns.
const std::string kClassicPrompt = "Wieviel Tore bis zum Sieg (Keine Eingabe f\x81r Unendlich):";
const std::string kDuelPrompt = "Wieviel Tore bis zum Sieg (Keine Eingabe f\x81r 99): ";
const std::string kCorrect = "Korrigieren Sie die Eingabe";
// Split in two because a hex escape takes in every hex digit that follows: the b and e of
// "berlauf" would be read as part of \x9a. The "cken" of the next message is split off for the
// same reason.
const std::string kOverflow =
    "\x9a"
    "berlauf";
const std::string kPressAnyKey = std::string("Beliebige Taste zum Fortsetzen dr\x81") + "cken";

const KeyValue kEnter = "\r";
const KeyValue kInsert = ExtendedKey(ScanCode::kInsert);
const KeyValue kDelete = ExtendedKey(ScanCode::kDelete);
const KeyValue kLeft = ExtendedKey(ScanCode::kLeft);
const KeyValue kRight = ExtendedKey(ScanCode::kRight);
const KeyValue kHome = ExtendedKey(ScanCode::kHome);
const KeyValue kEnd = ExtendedKey(ScanCode::kEnd);
const KeyValue kCtrlLeft = ExtendedKey(ScanCode::kCtrlLeft);
const KeyValue kCtrlRight = ExtendedKey(ScanCode::kCtrlRight);
const KeyValue kCtrlEnd = ExtendedKey(ScanCode::kCtrlEnd);
const KeyValue kBackspace = "\b";
const KeyValue kTab = "\t";
const KeyValue kEsc = "\x1b";
const KeyValue kCtrlC = "\x03";

// A key sequence for the script: a key of NUL and a scan code goes as it is, any other entry
// is typed byte by byte.
void Script(ScriptedPlatform& platform, const std::vector<KeyValue>& keys) {
    for (const KeyValue& key : keys) {
        // The first byte decides, not the length alone: "56" is two bytes as well but stands for
        // two key presses.
        if (key.size() == 2 && key[0] == '\0') {
            platform.KeyWhenIdle(key);
        } else {
            platform.TypeWhenIdle(key);
        }
    }
}

// Runs a console on a scripted platform. The keys have to be in the script before the entry
// starts, because InputNumber comes back only once it has read an accepted line or been
// interrupted.
class NumberEntryTest : public testing::Test {
  protected:
    // Types the keys into an entry with the given prompt, begun at row, column 1.
    float Enter(const std::vector<KeyValue>& keys, int row = 6,
                const std::string& prompt = kPrompt) {
        con.MoveCursor(row, 1);
        Script(platform, keys);
        return con.InputNumber(prompt);
    }
    // Row texts come without trailing blanks, so an empty row compares equal to "" and a blank
    // typed at the end of an entry cannot be seen here.
    std::string Row(int row) const { return RowText(con.screen(), row); }
    const CursorState& Cursor() const { return con.screen().cursor(); }

    // Declared before the console, which is constructed from it; members are built in this order
    // and destroyed in reverse.
    ScriptedPlatform platform;
    Console con{platform};
};

// The shown text can differ from the typed keys, as it is what editing left on the row, less
// trailing blanks.
struct AcceptedCase {
    const char* name;
    std::vector<KeyValue> keys;
    float value;
    std::string shown;  // the entry as the row shows it after the prompt
    friend void PrintTo(const AcceptedCase& c, std::ostream* out) { *out << c.name; }
};

// The fixture already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class Accepted : public NumberEntryTest, public testing::WithParamInterface<AcceptedCase> {};

TEST_P(Accepted, ReturnsTheNumberAndEndsTheLine) {
    const AcceptedCase& c = GetParam();
    // The parameter is const, so Enter is added to a copy.
    std::vector<KeyValue> keys = c.keys;
    keys.push_back(kEnter);
    EXPECT_EQ(Enter(keys), c.value);
    EXPECT_EQ(Row(6), kPrompt + c.shown);
    EXPECT_EQ(Row(7), "");
    // The entry leaves the cursor hidden at the start of the next row. The underline shape is
    // checked for the Insert case too, which was still in insert mode when Enter came.
    EXPECT_EQ(Cursor(), (CursorState{7, 1, false, CursorShape::Underline}));
}

// Editing happens before the number is read: in CtrlLeft the cursor jumps back to the x, Delete
// removes it, and "5 " reads as 5. An empty line counts as 0. A value too small for a float, like
// 1e-46, is taken as 0 rather than refused, while 3.4028235e38 still rounds to the largest float.
INSTANTIATE_TEST_SUITE_P(
    Table, Accepted,
    testing::Values(
        AcceptedCase{"EnterAlone", {}, 0.0f, ""},
        AcceptedCase{"BlanksAround", {" 12 "}, 12.0f, " 12"},
        AcceptedCase{"Fraction", {"1.5"}, 1.5f, "1.5"},
        AcceptedCase{"Negative", {"-3"}, -3.0f, "-3"},
        AcceptedCase{"Exponent", {"1e3"}, 1000.0f, "1e3"},
        AcceptedCase{"Largest", {"3.4028235e38"}, FLT_MAX, "3.4028235e38"},
        AcceptedCase{"Smallest", {"1.401298e-45"}, FLT_TRUE_MIN, "1.401298e-45"},
        AcceptedCase{"TooSmallIsZero", {"1e-46"}, 0.0f, "1e-46"},
        AcceptedCase{"Overwrite", {"1234", kHome, "56"}, 5634.0f, "5634"},
        AcceptedCase{"Insert", {"1234", kHome, kInsert, "56"}, 561234.0f, "561234"},
        AcceptedCase{
            "InsertTwiceOverwrites", {"1234", kHome, kInsert, kInsert, "5"}, 5234.0f, "5234"},
        AcceptedCase{"Backspace", {"1234", kLeft, kBackspace}, 124.0f, "124"},
        AcceptedCase{"BackspaceAtTheStart", {"1234", kHome, kBackspace}, 234.0f, "234"},
        AcceptedCase{"Delete", {"1234", kHome, kDelete}, 234.0f, "234"},
        AcceptedCase{"LeftRight", {"1234", kLeft, kLeft, kRight, "9"}, 1239.0f, "1239"},
        AcceptedCase{"HomeEnd", {"12", kHome, kEnd, "3"}, 123.0f, "123"},
        AcceptedCase{"CtrlLeft", {"5 x", kCtrlLeft, kDelete}, 5.0f, "5"},
        AcceptedCase{"CtrlRight", {"5 x", kHome, kCtrlRight, kCtrlEnd}, 5.0f, "5"},
        AcceptedCase{"CtrlEnd", {"123abc", kLeft, kLeft, kLeft, kCtrlEnd}, 123.0f, "123"},
        AcceptedCase{"Esc", {"99x", kEsc, "7"}, 7.0f, "7"},
        AcceptedCase{"Tab", {kTab, "4"}, 4.0f, "        4"}),
    [](const testing::TestParamInfo<AcceptedCase>& info) { return std::string(info.param.name); });

// Blanks entered by Tab inside a number make it two numbers.
TEST_F(NumberEntryTest, TabBlanksArePartOfTheLine) {
    // Tab moves from position 1 to 8, so the line is "1", seven blanks and "2". It is refused, and
    // the result comes from the second entry.
    EXPECT_EQ(Enter({"1", kTab, "2", kEnter, "3", kEnter}), 3.0f);
    EXPECT_EQ(Row(6), kPrompt + "1       2");
    EXPECT_EQ(Row(8), kCorrect);
}

// The overflow flag says whether the extra overflow row is expected above the request to correct
// the entry.
struct RefusedCase {
    const char* name;
    std::string typed;
    bool overflow;
    friend void PrintTo(const RefusedCase& c, std::ostream* out) { *out << c.name; }
};

class Refused : public NumberEntryTest, public testing::WithParamInterface<RefusedCase> {};

TEST_P(Refused, ReportsAndAsksAgain) {
    const RefusedCase& c = GetParam();
    // The first line is refused and the "3" answers the repeated prompt, so getting 3 back shows
    // that the entry asked again.
    EXPECT_EQ(Enter({c.typed, kEnter, "3", kEnter}, 4), 3.0f);
    int row = 4;
    EXPECT_EQ(Row(row++), kPrompt + c.typed);
    EXPECT_EQ(Row(row++), "");
    // An overflow pushes what follows down by one row. Begun on row 4, the second prompt stands on
    // row 7 without it and on row 8 with it, which is why the row is counted along.
    if (c.overflow) {
        EXPECT_EQ(Row(row++), kOverflow);
    }
    EXPECT_EQ(Row(row++), kCorrect);
    EXPECT_EQ(Row(row++), kPrompt + "3");
    EXPECT_EQ(Cursor(), (CursorState{row, 1, false, CursorShape::Underline}));
    EXPECT_EQ(Row(row), "");
}

// The comma is not taken as a decimal sign. 3.4028236e38 lies more than half a step above the
// largest float, so it no longer rounds down to it as 3.4028235e38 does.
INSTANTIATE_TEST_SUITE_P(
    Table, Refused,
    testing::Values(RefusedCase{"Letters", "12abc", false}, RefusedCase{"Comma", "1,2", false},
                    RefusedCase{"TwoNumbers", "1 2", false},
                    RefusedCase{"OneAnd39Zeros", "1" + std::string(39, '0'), true},
                    RefusedCase{"JustAboveTheLargest", "3.4028236e38", true},
                    RefusedCase{"NegativeOverflow", "-1e39", true}),
    [](const testing::TestParamInfo<RefusedCase>& info) { return std::string(info.param.name); });

TEST_F(NumberEntryTest, RefusedTwiceGoesOnDownTheScreen) {
    EXPECT_EQ(Enter({"a", kEnter, "1e39", kEnter, "8", kEnter}, 2), 8.0f);
    // Two refusals in a row, the first without and the second with the overflow row: the prompts
    // land on rows 2, 5 and 9, and row 10 is left empty.
    const std::vector<std::string> expected = {
        kPrompt + "a", "", kCorrect, kPrompt + "1e39", "", kOverflow, kCorrect, kPrompt + "8", ""};
    for (int i = 0; i < static_cast<int>(expected.size()); ++i) {
        EXPECT_EQ(Row(2 + i), expected[i]) << "row " << 2 + i;
    }
}

TEST_F(NumberEntryTest, TheClassicPromptIsFollowedDirectlyByTheEntry) {
    // This prompt has no blank at its end, and none is added: it is 56 characters long and the
    // digit stands in column 57.
    EXPECT_EQ(Enter({"3", kEnter}, 6, kClassicPrompt), 3.0f);
    EXPECT_EQ(Row(6), kClassicPrompt + "3");
}

TEST_F(NumberEntryTest, ThePromptIgnoresTheFitRule) {
    // A prompt that does not fit the rest of the row is not moved to the next row first.
    con.MoveCursor(3, 70);
    Script(platform, {"5", kEnter});
    EXPECT_EQ(con.InputNumber(kClassicPrompt), 5.0f);
    // Columns 70 to 80 take the first 11 characters of the prompt; the other 45 and the entry go
    // on the next row.
    EXPECT_EQ(Row(3), std::string(69, ' ') + kClassicPrompt.substr(0, 11));
    EXPECT_EQ(Row(4), kClassicPrompt.substr(11) + "5");
}

TEST_F(NumberEntryTest, APromptEndingInColumn80PutsTheEntryOnTheNextRow) {
    // The five characters of the prompt fill columns 76 to 80 exactly, which leaves a wrap pending
    // when the entry begins.
    con.MoveCursor(6, 76);
    Script(platform, {"12", kEnter});
    EXPECT_EQ(con.InputNumber(kPrompt), 12.0f);
    EXPECT_EQ(Row(6), std::string(75, ' ') + kPrompt);
    EXPECT_EQ(Row(7), "12");
    EXPECT_EQ(CursorAt(con.screen()), (RowColumn{8, 1}));

    // Enter alone there ends the line once: the pending wrap adds no row.
    con.MoveCursor(10, 76);
    Script(platform, {kEnter});
    EXPECT_EQ(con.InputNumber(kPrompt), 0.0f);
    // Row 11 and not 12: the pending wrap and the line end of Enter together move the cursor down
    // just once.
    EXPECT_EQ(CursorAt(con.screen()), (RowColumn{11, 1}));
}

TEST_F(NumberEntryTest, TypingIsShownInTheColoursInForce) {
    con.SetForeground(4);
    Enter({"12", kEnter});
    // The first column after the prompt, 6 here; the two typed digits are in this one and the
    // next.
    const int column = static_cast<int>(kPrompt.size()) + 1;
    EXPECT_EQ(con.screen().cell(6, column).attribute, TextAttribute(4, 0));
    EXPECT_EQ(con.screen().cell(6, column + 1).attribute, TextAttribute(4, 0));
}

TEST_F(NumberEntryTest, OldCharactersRightOfThePromptStayUntilOverwritten) {
    con.MoveCursor(6, 1);
    // Leaves "98765" behind the prompt and moves on; the entry below goes back to the same row.
    con.PrintText(kPrompt + "98765", LineEnd::Yes);
    // The entry shrinks: blanks cover only what it showed; the old digits beyond stay.
    EXPECT_EQ(Enter({"12", kBackspace, kEnter}), 1.0f);
    // "12" covers the "98", then Backspace blanks the cell of the 2, which gives "1 765". The 765
    // was never part of this entry, so it is not touched.
    EXPECT_EQ(Row(6), kPrompt + "1 765");
}

TEST_F(NumberEntryTest, AskedAgainOnTheSameRowTheOldDigitsStayVisible) {
    EXPECT_EQ(Enter({"45", kEnter}, 9), 45.0f);
    EXPECT_EQ(Enter({"7", kEnter}, 9), 7.0f);
    // The 7 covers only the 4 of the earlier "45". The result was 7 all the same: the number is
    // read from the typed line, not from the screen.
    EXPECT_EQ(Row(9), kPrompt + "75");
}

TEST_F(NumberEntryTest, TheCursorShowsTheEditPositionOnlyWhileEditing) {
    std::vector<CursorState> seen;
    // Notes the cursor each time the script reaches one of these looks. Looks and keys run in the
    // order they were queued, so each snapshot shows the effect of the keys before it.
    auto look = [&](const Screen& screen) { seen.push_back(screen.cursor()); };
    con.MoveCursor(6, 1);
    platform.WhenIdle(look);
    platform.TypeWhenIdle("12");
    platform.WhenIdle(look);
    platform.KeyWhenIdle(kLeft);
    platform.WhenIdle(look);
    platform.KeyWhenIdle(kInsert);
    platform.WhenIdle(look);
    platform.KeyWhenIdle(kEnter);
    EXPECT_EQ(con.InputNumber(kPrompt), 12.0f);
    const int start = static_cast<int>(kPrompt.size()) + 1;
    // Stops the test if a look did not run, as the lines below index the snapshots.
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[0], (CursorState{6, start, true, CursorShape::Underline}));
    EXPECT_EQ(seen[1], (CursorState{6, start + 2, true, CursorShape::Underline}));
    EXPECT_EQ(seen[2], (CursorState{6, start + 1, true, CursorShape::Underline}));
    // Insert changes only the shape, to a block, and leaves the position alone.
    EXPECT_EQ(seen[3], (CursorState{6, start + 1, true, CursorShape::Block}));
    EXPECT_FALSE(Cursor().visible);
}

TEST_F(NumberEntryTest, KeysWaitingWhenTheEntryStartsAreTypedIntoIt) {
    // These keys are due at time 0 and so wait in the queue before the entry begins. InputNumber
    // must not empty the queue first, or the 42 would be lost.
    for (const char* key : {"4", "2", "\r"})
        platform.KeyAt(Instant{0}, key);
    con.MoveCursor(6, 1);
    EXPECT_EQ(con.InputNumber(kPrompt), 42.0f);
    EXPECT_EQ(Row(6), kPrompt + "42");
}

TEST_F(NumberEntryTest, TheLineHoldsAtMost255CharactersAndRingsForMore) {
    const std::string zeros(255, '0');
    // The first 9 is refused at the end of the full line. The second is refused in insert mode at
    // its start, where overwriting would have been accepted. Each refusal rings once, and the
    // value stays 0.
    EXPECT_EQ(Enter({zeros, "9", kHome, kInsert, "9", kEnter}, 2), 0.0f);
    EXPECT_EQ(platform.bells(), 2);
    const std::string shown = kPrompt + zeros;
    // Prompt and zeros make 260 characters: three full rows and 20 more on row 5, so the line end
    // leads to row 6.
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(Row(2 + i), shown.substr(80 * i, 80)) << "row " << 2 + i;
    }
    EXPECT_EQ(Cursor(), (CursorState{6, 1, false, CursorShape::Underline}));
}

// The screen rows a long entry covers, as the printing rules lay it out from column 1.
std::vector<std::string> Layout(const std::string& text) {
    std::vector<std::string> rows;
    for (std::size_t at = 0; at < text.size(); at += kColumns) {
        std::string row = text.substr(at, kColumns);
        // Cuts trailing blanks as the row texts do. For a row of blanks only, find_last_not_of
        // gives npos, and adding 1 wraps it to 0, so the row becomes empty.
        rows.push_back(row.substr(0, row.find_last_not_of(' ') + 1));
    }
    return rows;
}

TEST_F(NumberEntryTest, ALongEntryWrapsScrollsAndRedrawsAcrossRows) {
    con.MoveCursor(25, 1);
    // Printed without a line end, so that the cursor stays off the next row and nothing scrolls
    // yet.
    con.PrintText("row 25", LineEnd::No);
    con.MoveCursor(22, 1);
    // The line end puts the cursor at the start of row 23, where the entry then begins without
    // another move.
    con.PrintText("above", LineEnd::Yes);

    // 5 + 200 characters need three rows: from row 23 the third one scrolls the screen.
    const std::string entry = "0.5" + std::string(197, '0');
    std::vector<std::string> seen_rows;
    platform.TypeWhenIdle(entry);
    // The rows have to be copied at this point in the script, since the edits that follow and the
    // final scroll change them before InputNumber returns.
    platform.WhenIdle([&](const Screen& screen) {
        for (int row = 21; row <= 24; ++row)
            seen_rows.push_back(RowText(screen, row));
    });
    // Delete takes away the leading 0 and the inserted 3 replaces it, so the text first moves one
    // cell left and then one right across both row breaks.
    Script(platform, {kHome, kDelete, kInsert, "3", kEnd, kBackspace, kBackspace});
    std::vector<std::string> edited_rows;
    CursorState edit_cursor;
    platform.WhenIdle([&](const Screen& screen) {
        for (int row = 21; row <= 24; ++row)
            edited_rows.push_back(RowText(screen, row));
        edit_cursor = screen.cursor();
    });
    platform.KeyWhenIdle(kEnter);
    EXPECT_EQ(con.InputNumber(kPrompt), 3.5f);

    const std::vector<std::string> typed = Layout(kPrompt + entry);
    ASSERT_EQ(seen_rows.size(), 4u);
    // The 205 characters fill two rows and 45 cells of a third. Rows 1 to 24 scroll once to make
    // room, so the entry stands on rows 22 to 24.
    EXPECT_EQ(seen_rows[0], "above");  // scrolled up from row 22
    EXPECT_EQ(seen_rows[1], typed[0]);
    EXPECT_EQ(seen_rows[2], typed[1]);
    EXPECT_EQ(seen_rows[3], typed[2]);

    // The first character deleted, "3" inserted, two removed at the end: "3.5" and 195 zeros,
    // shifted back and forth across the rows, with blanks where the line was longer.
    const std::string edited = "3.5" + std::string(195, '0');
    const std::vector<std::string> after = Layout(kPrompt + edited);
    ASSERT_EQ(edited_rows.size(), 4u);
    EXPECT_EQ(edited_rows[1], after[0]);
    EXPECT_EQ(edited_rows[2], after[1]);
    EXPECT_EQ(edited_rows[3], after[2]);
    EXPECT_EQ(edit_cursor.row, 24);
    // 203 characters less the two full rows leave 43 on row 24, so the cursor stands behind them
    // in column 44.
    EXPECT_EQ(edit_cursor.column, static_cast<int>((kPrompt + edited).size()) - 160 + 1);

    // Enter's line end scrolls once more; row 25 never moves.
    EXPECT_EQ(Row(20), "above");
    EXPECT_EQ(Row(21), after[0]);
    EXPECT_EQ(Row(23), after[2]);
    EXPECT_EQ(Row(24), "");
    EXPECT_EQ(Row(25), "row 25");
    EXPECT_EQ(Cursor().row, 24);
    EXPECT_EQ(Cursor().column, 1);
}

TEST_F(NumberEntryTest, CtrlCInterruptsWaitsForAFreshKeyAndEnds) {
    // Keys typed before the message are thrown away: the "x" must not end the wait.
    for (const char* key : {"1", "2", "\x03", "x"})
        platform.KeyAt(Instant{0}, key);
    bool message_seen = false;
    // Runs once no key is left waiting. Finding the message on row 7 at that moment shows that the
    // "x" was dropped and the wait is still on.
    platform.WhenIdle([&](const Screen& screen) {
        message_seen = RowText(screen, 7) == kPressAnyKey;
        EXPECT_FALSE(screen.cursor().visible);
    });
    // The fresh key, sent after the message has been seen, is what lets the wait end.
    platform.KeyWhenIdle("y");
    con.MoveCursor(6, 1);
    // Ctrl+C gives no number back: the call is left by an exception, after the wait for a key.
    EXPECT_THROW(con.InputNumber(kPrompt), ProgramEnd);
    EXPECT_TRUE(message_seen);
    EXPECT_EQ(Row(6), kPrompt + "12*Unterbrochen*");
    EXPECT_EQ(Row(7), kPressAnyKey);
    EXPECT_EQ(Cursor().row, 8);
    EXPECT_EQ(Cursor().column, 1);
}

TEST_F(NumberEntryTest, CtrlCAfterAnEditInTheMiddleFollowsTheWholeEntry) {
    Script(platform, {"123", kHome, kCtrlC, "z"});
    con.MoveCursor(6, 1);
    EXPECT_THROW(con.InputNumber(kPrompt), ProgramEnd);
    // Home had put the cursor on the 1, yet the notice is printed behind the 3 instead of over the
    // digits.
    EXPECT_EQ(Row(6), kPrompt + "123*Unterbrochen*");
}

class GraphicsNumberEntryTest : public NumberEntryTest {
  protected:
    // Runs before each test body, once platform and console exist, so the inherited helpers work
    // on the graphics screen without change.
    void SetUp() override { con.SwitchToGraphics(); }
};

TEST_F(GraphicsNumberEntryTest, WorksOnTheGraphicsGrid) {
    // The refusal lays out its rows as in text mode: entry on 9, a blank row, the message on 11
    // and the new prompt on 12.
    EXPECT_EQ(Enter({"x", kEnter, "5", kEnter}, 9, kDuelPrompt), 5.0f);
    EXPECT_EQ(Row(9), kDuelPrompt + "x");
    EXPECT_EQ(Row(10), "");
    EXPECT_EQ(Row(11), kCorrect);
    EXPECT_EQ(Row(12), kDuelPrompt + "5");
    EXPECT_EQ(Cursor(), (CursorState{13, 1, false, CursorShape::Underline}));
    const std::optional<Cell> five =
        CellAt(con.screen(), 12, static_cast<int>(kDuelPrompt.size()) + 1);
    // The cell comes as an optional, so it has to be checked before the attribute is read through
    // it.
    ASSERT_TRUE(five.has_value());
    EXPECT_EQ(five->attribute, 15);
}

TEST_F(GraphicsNumberEntryTest, AskedAgainOnTheSameRowTheOldDigitsStayVisible) {
    EXPECT_EQ(Enter({"150", kEnter}, 9, kDuelPrompt), 150.0f);
    EXPECT_EQ(Enter({"7", kEnter}, 9, kDuelPrompt), 7.0f);
    // Only the 1 of "150" is covered. The prompt ends in a blank of its own, so the digits start
    // right behind it.
    EXPECT_EQ(Row(9), kDuelPrompt + "750");
}

TEST_F(GraphicsNumberEntryTest, ALongEntryScrollsRowsOneTo29) {
    // Marks the bottom row, which must stay in place when the rows above it scroll.
    con.MoveCursor(30, 1);
    con.PrintText("row 30", LineEnd::No);
    const std::string entry(100, '1');
    // Prompt and entry take 105 characters, two rows. Starting on row 29 they scroll the screen
    // once, which moves the prompt to row 28, and Enter then goes to row 29 without another
    // scroll.
    EXPECT_EQ(Enter({entry, kEsc, "6", kEnter}, 29), 6.0f);
    // The long entry scrolled once; Esc left blanks where it stood.
    EXPECT_EQ(Row(28), kPrompt + "6");
    EXPECT_EQ(Row(29), "");
    EXPECT_EQ(Row(30), "row 30");
    EXPECT_EQ(Cursor(), (CursorState{29, 1, false, CursorShape::Underline}));
}

}  // namespace

// The entry is a wait of its own: the first empty poll after it is not taken for an idle one,
// so a turn loop draws its first pass before the game waits for a key (the duel drains its
// keyboard just before its entry, so an empty poll comes right before it).
TEST(NumberEntryIdle, TheFirstPollAfterTheEntryDoesNotWait) {
    ScriptedPlatform platform;
    platform.TypeWhenIdle("5\r");
    std::string shown_when_idle;
    // The empty prompt and the 5 use up row 1, so the text printed after the entry is expected on
    // row 2.
    platform.WhenIdle([&](const Screen& screen) { shown_when_idle = RowText(screen, 2); });
    const GameRun run = RunGame(platform, [](Console& con) {
        // No key is due yet, as the script types only when the program waits. This is the empty
        // poll just before the entry.
        EXPECT_EQ(con.PollKey(), "");
        con.InputNumber("");
        // Were this poll taken for an idle one, the look queued above would run here, before the
        // text is printed, and would find row 2 empty.
        EXPECT_EQ(con.PollKey(), "");
        con.PrintText("erster Durchlauf", LineEnd::Yes);
        // The loop has no exit of its own; the run ends when the script has nothing more to give,
        // which RunGame reports as ScriptUsedUp.
        for (;;)
            con.PollKey();
    });
    EXPECT_EQ(run.ending, Ending::ScriptUsedUp);
    EXPECT_EQ(shown_when_idle, "erster Durchlauf");
}
