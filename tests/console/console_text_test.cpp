/*
 * Drives a Console on a ScriptedPlatform, whose clock is virtual, and after each call reads back
 * the screen, the cursor and the platform's counters. The text tests cover printing, wrapping,
 * scrolling, tabs and argument limits; the graphics tests repeat the points where that mode
 * differs, and the last group covers key polling and its waits. Each test gets a new platform and
 * console, so it starts from a blank screen with the cursor at row 1, column 1. Expected cursors
 * use column 81 for a full row whose wrap has not happened yet.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "console/console.h"
#include "support/support.h"

namespace {

using namespace std::chrono_literals;

// The colour a new console prints in, as the test of refused calls shows by printing without
// having set one.
constexpr std::uint8_t kLightGrey = TextAttribute(7, 0);

// The platform is declared before the console because members are built in that order and the
// console is constructed from it.
class TextScreenTest : public ::testing::Test {
  protected:
    RowColumn Cursor() const { return CursorAt(con.screen()); }
    // Blanks at the end of the row are dropped, so a blank row reads as "", while leading blanks
    // stay.
    std::string Row(int row) const { return RowText(con.screen(), row); }
    // Labels every row of the screen with its number, "row 1" to "row 25".
    void LabelRows() {
        // Each row is addressed directly and printed without a line end, so labelling rows 24 and
        // 25 scrolls nothing. The cursor is left behind "row 25", at row 25, column 7.
        for (int row = 1; row <= kTextScreenRows; ++row) {
            con.MoveCursor(row, 1);
            con.PrintText("row " + std::to_string(row), LineEnd::No);
        }
    }

    ScriptedPlatform platform;
    Console con{platform};
};

TEST_F(TextScreenTest, AGlyphTakesTheForegroundAndTheCursorMovesOn) {
    // Foregrounds from 16 up are the colours 0 to 15 blinking: 30 is 16 + 14, which gives
    // attribute 0x80 + 0x0E = 0x8E on background 0.
    con.SetForeground(30);
    con.MoveCursor(3, 5);
    con.PrintText("AB", LineEnd::No);
    EXPECT_EQ(CellAt(con.screen(), 3, 5), (Cell{'A', TextAttribute(30, 0)}));
    EXPECT_EQ(CellAt(con.screen(), 3, 6), (Cell{'B', 0x8E}));  // yellow, blinking
    EXPECT_EQ(Cursor(), (RowColumn{3, 7}));
    con.SetForeground(4);
    con.PrintText("C", LineEnd::Yes);
    EXPECT_EQ(CellAt(con.screen(), 3, 7), (Cell{'C', TextAttribute(4, 0)}));
    EXPECT_EQ(Cursor(), (RowColumn{4, 1}));
}

TEST_F(TextScreenTest, EveryByteButTheControlBytesShowsItsGlyph) {
    // The length is passed because the first byte is 0, which would otherwise end the literal and
    // leave an empty string.
    const std::string bytes("\x00\x01\x02\x08\x0E\x1B\x7F\xB0\xDB\xDC\xDF\xE1\xFF", 13);
    con.PrintText(bytes, LineEnd::No);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        EXPECT_EQ(con.screen().cell(1, static_cast<int>(i) + 1).character,
                  static_cast<std::uint8_t>(bytes[i]));
    }
    EXPECT_EQ(Cursor(), (RowColumn{1, 14}));
}

TEST_F(TextScreenTest, ControlBytesActInsteadOfShowing) {
    con.MoveCursor(5, 10);
    // A carriage return goes to the start of the next row just as a line feed does, so "b" lands
    // on row 6 and does not overwrite "a".
    con.PrintText("a\rb\nc", LineEnd::No);
    EXPECT_EQ(Row(5), std::string(9, ' ') + "a");
    EXPECT_EQ(Row(6), "b");
    EXPECT_EQ(Row(7), "c");
    con.PrintText("\x07", LineEnd::No);
    EXPECT_EQ(platform.bells(), 1);
    con.PrintText("\x09x", LineEnd::No);  // the next tab stop after column 2 is column 9
    EXPECT_EQ(Row(7), "c       x");
    con.PrintText("\x0B", LineEnd::No);
    EXPECT_EQ(Cursor(), (RowColumn{1, 1}));
}

TEST_F(TextScreenTest, EightyGlyphsWithALineEndLeaveNoEmptyRow) {
    con.MoveCursor(5, 1);
    con.PrintText(std::string(80, 'x'), LineEnd::No);
    EXPECT_EQ(Cursor(), (RowColumn{5, 81}));  // the pending wrap
    // The line end uses up the pending wrap. If the wrap were carried out first, the cursor would
    // end on row 7 and row 6 would be left empty.
    con.PrintText("", LineEnd::Yes);
    EXPECT_EQ(Cursor(), (RowColumn{6, 1}));
    EXPECT_EQ(Row(5), std::string(80, 'x'));
    EXPECT_EQ(Row(6), "");
}

TEST_F(TextScreenTest, AGlyphIntoColumn80ThenALineEndGoesOneRowDown) {
    con.MoveCursor(5, 80);
    con.PrintText("x", LineEnd::Yes);
    EXPECT_EQ(Cursor(), (RowColumn{6, 1}));
    EXPECT_EQ(con.screen().cell(5, 80).character, 'x');
}

TEST_F(TextScreenTest, ALongItemWrapsAtColumn80) {
    con.MoveCursor(5, 1);
    con.PrintText(std::string(80, 'x') + "yz", LineEnd::No);
    EXPECT_EQ(Row(5), std::string(80, 'x'));
    EXPECT_EQ(Row(6), "yz");
    EXPECT_EQ(Cursor(), (RowColumn{6, 3}));
}

// The fit rule: an item that does not fit in the rest of the row starts on the next one.
TEST_F(TextScreenTest, AnItemThatDoesNotFitStartsOnTheNextRow) {
    // An item fits when column - 1 + length is at most 80. With {2, 80} that is 81, so the item
    // moves to row 11 and fills it, leaving the cursor at 81. With {1, 82} no row could hold it,
    // so 80 bytes stay on row 10 and two go to row 11.
    const struct {
        int column;
        int length;
        RowColumn first_byte;
        RowColumn cursor_after;
    } cases[] = {
        {75, 10, {11, 1}, {11, 11}},  // 74 + 10 > 80
        {75, 6, {10, 75}, {10, 81}},  // ends exactly in column 80
        {75, 7, {11, 1}, {11, 8}},   {80, 1, {10, 80}, {10, 81}},
        {2, 80, {11, 1}, {11, 81}},  {1, 82, {10, 1}, {11, 3}},  // from column 1 it wraps instead
        {75, 0, {10, 75}, {10, 75}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "column " << c.column << ", length " << c.length);
        // Without this, row 10 could still hold the previous case's glyphs and the check for an
        // empty row would fail.
        con.ClearScreen();
        con.MoveCursor(10, c.column);
        con.PrintText(std::string(c.length, '#'), LineEnd::No);
        EXPECT_EQ(Cursor(), c.cursor_after);
        // An empty item has no first byte to look for; its case checks only that the cursor stays.
        if (c.length > 0) {
            EXPECT_EQ(con.screen().cell(c.first_byte.row, c.first_byte.column).character, '#');
        }
        // An item that moves on must move whole, with no part of it left on row 10.
        if (c.first_byte.row == 11) {
            EXPECT_EQ(Row(10), "");
        }
    }
}

TEST_F(TextScreenTest, AnEmptyTextWithALineEndIsJustTheLineEnd) {
    con.MoveCursor(8, 30);
    con.PrintText("", LineEnd::Yes);
    EXPECT_EQ(Cursor(), (RowColumn{9, 1}));
    // ScreenText ends each row with a newline, so a blank text screen is 25 newlines.
    EXPECT_EQ(ScreenText(con.screen()), std::string(25, '\n'));
}

TEST_F(TextScreenTest, MoveCursorToARowAloneKeepsTheColumn) {
    con.PrintText("line", LineEnd::Yes);
    con.MoveCursor(12);
    EXPECT_EQ(Cursor(), (RowColumn{12, 1}));
    con.MoveCursor(12, 40);
    con.MoveCursor(3);
    EXPECT_EQ(Cursor(), (RowColumn{3, 40}));
}

TEST_F(TextScreenTest, MoveCursorToARowAloneKeepsThePendingWrap) {
    con.MoveCursor(5, 1);
    con.PrintText(std::string(80, '='), LineEnd::No);
    // The pending wrap is kept as column 81, so it travels to row 12 and the next glyph goes to
    // row 13, column 1.
    con.MoveCursor(12);
    EXPECT_EQ(Cursor(), (RowColumn{12, 81}));
    con.PrintText("o", LineEnd::No);
    EXPECT_EQ(Row(12), "");
    EXPECT_EQ(Row(13), "o");
    EXPECT_EQ(Cursor(), (RowColumn{13, 2}));
}

TEST_F(TextScreenTest, ALineEndOnRow24ScrollsRows1To24) {
    LabelRows();
    con.MoveCursor(24, 10);
    con.PrintText("", LineEnd::Yes);
    EXPECT_EQ(Cursor(), (RowColumn{24, 1}));
    // Row 25 lies outside the scrolled area: rows 1 to 23 take the label from below, row 24 turns
    // blank and row 25 stays.
    for (int row = 1; row <= 23; ++row)
        EXPECT_EQ(Row(row), "row " + std::to_string(row + 1));
    EXPECT_EQ(Row(24), "");
    EXPECT_EQ(Row(25), "row 25");
}

TEST_F(TextScreenTest, ALineEndOnRow25GoesToRow24AndScrolls) {
    LabelRows();
    con.MoveCursor(25, 3);
    // The "x" replaces the third letter of "row 25", which shows that the glyph was written before
    // the scroll and that row 25 did not move with it.
    con.PrintText("x", LineEnd::Yes);
    EXPECT_EQ(Cursor(), (RowColumn{24, 1}));
    EXPECT_EQ(Row(1), "row 2");
    EXPECT_EQ(Row(23), "row 24");
    EXPECT_EQ(Row(24), "");
    EXPECT_EQ(Row(25), "rox 25");
}

TEST_F(TextScreenTest, ScrollingBlanksTheBottomRowInTheCurrentColours) {
    LabelRows();
    con.SetForeground(4);
    con.MoveCursor(24);
    con.PrintText("", LineEnd::Yes);
    for (int column = 1; column <= kColumns; ++column) {
        EXPECT_EQ(CellAt(con.screen(), 24, column), (Cell{' ', TextAttribute(4, 0)}));
    }
}

TEST_F(TextScreenTest, SixLinesThenThirtyEmptyLinesScrollTheSixAway) {
    con.ClearScreen();
    for (int line = 1; line <= 6; ++line) {
        con.PrintText("Zeile " + std::to_string(line), LineEnd::Yes);
    }
    EXPECT_EQ(Cursor(), (RowColumn{7, 1}));
    for (int empty = 1; empty <= 30; ++empty) {
        con.PrintText("", LineEnd::Yes);
        // The cursor starts on row 7, so 17 line ends bring it to row 24 without scrolling. The
        // 18th is the first to scroll, and after the 22nd, five scrolls in, row 1 shows the sixth
        // line.
        if (empty < 17) {
            EXPECT_EQ(Cursor(), (RowColumn{7 + empty, 1}));
        }
        if (empty == 17) {
            EXPECT_EQ(Cursor(), (RowColumn{24, 1}));
            EXPECT_EQ(Row(1), "Zeile 1");
        }
        if (empty == 18) {
            EXPECT_EQ(Row(1), "Zeile 2");
        }
        if (empty == 22) {
            EXPECT_EQ(Row(1), "Zeile 6");
        }
    }
    EXPECT_EQ(Cursor(), (RowColumn{24, 1}));
    EXPECT_EQ(ScreenText(con.screen()), std::string(25, '\n'));
}

TEST_F(TextScreenTest, TabTo80AfterAGlyphInColumn1Prints78Blanks) {
    con.MoveCursor(6, 1);
    con.PrintText(std::string(80, '#'), LineEnd::No);
    con.MoveCursor(6, 1);
    con.SetForeground(4);
    con.PrintText("A", LineEnd::No);
    // The blanks run from column 2 to column 79 in the current colour and overwrite what was
    // there; column 80, the target, keeps its "#".
    con.TabTo(80);
    EXPECT_EQ(Cursor(), (RowColumn{6, 80}));
    EXPECT_EQ(Row(6), "A" + std::string(78, ' ') + "#");
    EXPECT_EQ(CellAt(con.screen(), 6, 79), (Cell{' ', TextAttribute(4, 0)}));
}

TEST_F(TextScreenTest, TabToAColumnAlreadyPassedEndsTheLineFirst) {
    con.MoveCursor(6, 50);
    con.TabTo(10);
    EXPECT_EQ(Cursor(), (RowColumn{7, 10}));
    // Being on the target column already does not count as having passed it, so no line is ended.
    con.TabTo(10);
    EXPECT_EQ(Cursor(), (RowColumn{7, 10}));
    con.MoveCursor(8, 1);
    con.PrintText(std::string(80, '#'), LineEnd::No);
    con.TabTo(80);  // from the pending wrap
    EXPECT_EQ(Cursor(), (RowColumn{9, 80}));
}

TEST_F(TextScreenTest, PrintNumberPrintsTheNumberTextAndABlankAsOneItem) {
    con.MoveCursor(4, 1);
    // A number takes a leading blank or a minus sign, its digits and a trailing blank: " 1 " moves
    // the cursor from column 1 to 4, and "-3 " has no blank in front.
    con.PrintNumber(1);
    EXPECT_EQ(Cursor(), (RowColumn{4, 4}));
    con.PrintText("Tore:", LineEnd::No);
    con.PrintNumber(-3);
    con.PrintText("|", LineEnd::Yes);
    EXPECT_EQ(Row(4), " 1 Tore:-3 |");
    // " 10 " does not fit after column 77: the number moves to the next row whole.
    con.MoveCursor(10, 78);
    con.PrintNumber(10);
    EXPECT_EQ(Row(11), " 10");
    // Row() drops the trailing blank, so only the cursor shows that all four bytes of " 10 " were
    // printed.
    EXPECT_EQ(Cursor(), (RowColumn{11, 5}));
}

TEST_F(TextScreenTest, ClearScreenBlanksEveryRowAndHomesTheCursor) {
    LabelRows();
    con.SetForeground(7);
    con.ClearScreen();
    EXPECT_EQ(Cursor(), (RowColumn{1, 1}));
    for (int row = 1; row <= kTextScreenRows; ++row) {
        for (int column = 1; column <= kColumns; ++column) {
            ASSERT_EQ(CellAt(con.screen(), row, column), (Cell{' ', kLightGrey}));
        }
    }
}

TEST_F(TextScreenTest, OutOfRangeArgumentsAreProgrammingErrors) {
    EXPECT_THROW(con.SetForeground(-1), ProgramError);
    EXPECT_THROW(con.SetForeground(32), ProgramError);
    EXPECT_THROW(con.MoveCursor(0), ProgramError);
    EXPECT_THROW(con.MoveCursor(26), ProgramError);
    EXPECT_THROW(con.MoveCursor(0, 1), ProgramError);
    EXPECT_THROW(con.MoveCursor(26, 1), ProgramError);
    EXPECT_THROW(con.MoveCursor(1, 0), ProgramError);
    EXPECT_THROW(con.MoveCursor(1, 81), ProgramError);
    EXPECT_THROW(con.TabTo(0), ProgramError);
    EXPECT_THROW(con.TabTo(81), ProgramError);
    // A refused call changes nothing.
    EXPECT_EQ(Cursor(), (RowColumn{1, 1}));
    // Printing shows that the refused colours left the foreground as it was, which the cursor
    // alone cannot tell.
    con.PrintText("x", LineEnd::No);
    EXPECT_EQ(CellAt(con.screen(), 1, 1), (Cell{'x', kLightGrey}));
}

TEST_F(TextScreenTest, TheLimitsOfTheRangesAreTaken) {
    EXPECT_NO_THROW(con.SetForeground(0));
    EXPECT_NO_THROW(con.SetForeground(31));
    EXPECT_NO_THROW(con.MoveCursor(25, 80));
    EXPECT_NO_THROW(con.MoveCursor(1, 1));
    EXPECT_NO_THROW(con.TabTo(1));
    EXPECT_NO_THROW(con.TabTo(80));
}

TEST_F(TextScreenTest, EndProgramKeepsTheTextScreenAndTheCursor) {
    con.MoveCursor(7, 1);
    con.PrintText("bye", LineEnd::No);
    // EndProgram leaves by throwing ProgramEnd, so the console is still there to be examined
    // afterwards.
    EXPECT_THROW(con.EndProgram(), ProgramEnd);
    EXPECT_EQ(con.screen().mode(), ScreenMode::Text);
    EXPECT_EQ(Row(7), "bye");
    EXPECT_EQ(Cursor(), (RowColumn{7, 4}));
}

class GraphicsScreenTest : public TextScreenTest {
  protected:
    // Runs before each test body, so these tests start in graphics mode with the inherited
    // helpers.
    void SetUp() override { con.SwitchToGraphics(); }
};

TEST_F(GraphicsScreenTest, ColoursAre0To15AndRowsGoTo30) {
    EXPECT_NO_THROW(con.SetForeground(15));
    // The blinking colours 16 to 31 exist in text mode only.
    EXPECT_THROW(con.SetForeground(16), ProgramError);
    EXPECT_THROW(con.SetForeground(30), ProgramError);
    EXPECT_NO_THROW(con.MoveCursor(30, 80));
    EXPECT_THROW(con.MoveCursor(31), ProgramError);
}

TEST_F(GraphicsScreenTest, ALineEndOnRow30GoesToRow29AndScrollsRows1To29) {
    con.SetForeground(7);
    con.MoveCursor(1, 1);
    con.PrintText("A", LineEnd::No);
    con.MoveCursor(2, 1);
    con.PrintText("B", LineEnd::No);
    con.MoveCursor(30, 1);
    con.PrintText("C", LineEnd::Yes);
    EXPECT_EQ(Cursor(), (RowColumn{29, 1}));
    // Row 1 now shows what row 2 showed; row 30 keeps its glyph.
    Screen expected;
    // The expected picture is drawn straight onto a second screen, without the console, and
    // compared pixel by pixel. "A" is missing from it because the scroll pushed it off the top.
    expected.EnterGraphics();
    expected.PutGlyph(1, 1, 'B', TextAttribute(7, 0));
    expected.PutGlyph(30, 1, 'C', TextAttribute(7, 0));
    for (int y = 0; y < kHeightPx; ++y) {
        for (int x = 0; x < kWidthPx; ++x) {
            ASSERT_EQ(con.screen().pixel(x, y), expected.pixel(x, y)) << x << "," << y;
        }
    }
}

TEST_F(GraphicsScreenTest, EndProgramGoesBackToAClearedTextScreen) {
    con.PrintText("DAXO", LineEnd::Yes);
    EXPECT_THROW(con.EndProgram(), ProgramEnd);
    EXPECT_EQ(con.screen().mode(), ScreenMode::Text);
    EXPECT_EQ(ScreenText(con.screen()), std::string(25, '\n'));
}

class PollKeyTest : public ::testing::Test {
  protected:
    ScriptedPlatform platform;
    Console con{platform};
};

TEST_F(PollKeyTest, GivesTheEmptyValueAtOnceWhenNoKeyWaits) {
    // The key is due later than the poll, so a poll that waited would return it and move the clock
    // to 1 s.
    platform.KeyAt(1s, "x");
    EXPECT_EQ(con.PollKey(), "");
    EXPECT_EQ(platform.Now(), 0s);
}

TEST_F(PollKeyTest, GivesWaitingKeysInOrder) {
    platform.KeyAt(0s, ExtendedKey(ScanCode::kUp));
    platform.KeyAt(0s, CharacterKey(27));
    platform.KeyAt(0s, "j");
    // An extended key is a zero byte followed by its scan code, so the length must be given here
    // too.
    EXPECT_EQ(con.PollKey(), std::string("\0\x48", 2));
    EXPECT_EQ(con.PollKey(), "\x1b");
    EXPECT_EQ(con.PollKey(), "j");
    EXPECT_EQ(con.PollKey(), "");
}

TEST_F(PollKeyTest, ShowsTheScreenAtEveryPoll) {
    platform.KeyAt(0s, "a");
    con.PollKey();
    con.PollKey();
    EXPECT_EQ(platform.shows(), 2);
}

// An idle loop lets the platform wait for input, and the key is taken the moment it arrives.
TEST_F(PollKeyTest, AnIdleLoopGetsAKeyTheMomentItArrives) {
    platform.KeyAt(250ms, "k");
    KeyValue key;
    int polls = 0;
    // The limit of 100 polls makes the test fail instead of running forever if the key never
    // comes.
    for (; polls < 100 && key.empty(); ++polls)
        key = con.PollKey();
    EXPECT_EQ(key, "k");
    EXPECT_EQ(platform.Now(), 250ms);
    EXPECT_EQ(polls, 4);  // at 0 ms, then after idle waits to 100, 200 and 250 ms
}

// The platform says how long an idle wait may last; the key still ends it the moment it comes.
TEST_F(PollKeyTest, AnIdleLoopWaitsAsLongAsThePlatformAllows) {
    platform.AllowIdleWaits(1s);
    platform.KeyAt(2500ms, "k");
    KeyValue key;
    int polls = 0;
    for (; polls < 100 && key.empty(); ++polls)
        key = con.PollKey();
    EXPECT_EQ(key, "k");
    EXPECT_EQ(platform.Now(), 2500ms);
    EXPECT_EQ(polls, 4);  // at 0 s, then after idle waits to 1, 2 and 2.5 s
}

TEST_F(PollKeyTest, OnlyASecondEmptyPollInARowWaits) {
    EXPECT_EQ(con.PollKey(), "");  // the script is empty, yet nothing waits here
    // The second empty poll does wait, and with nothing left in the script the platform throws
    // instead of hanging.
    EXPECT_THROW(con.PollKey(), ScriptedPlatform::ScriptUsedUp);
}

// A key that arrives while 256 keys wait is dropped; the waiting keys keep their order.
TEST_F(PollKeyTest, AFullKeyQueueDropsTheKeysThatArrive) {
    // All 300 keys are due at 0 s, so they arrive before the first poll takes one out. Keys 0 to
    // 255 fill the queue and the last 44 are lost.
    for (int n = 0; n < 300; ++n)
        platform.KeyAt(0s, std::to_string(n));
    for (int n = 0; n < 256; ++n)
        ASSERT_EQ(con.PollKey(), std::to_string(n));
    EXPECT_EQ(con.PollKey(), "");
}

}  // namespace
