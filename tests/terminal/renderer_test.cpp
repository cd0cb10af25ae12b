// The terminal renderer, checked by playing its frames into a small terminal model and comparing
// what that terminal then shows with the screen.
#include "platform/terminal/renderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <random>
#include <string>
#include <vector>

#include "console/cp437.h"
#include "terminal_model.h"

void PrintTo(const TerminalCell& cell, std::ostream* out) {
    *out << '"' << cell.glyph << "\" fg " << cell.foreground << " bg " << cell.background
         << (cell.blink ? " blink" : "");
}

void PrintTo(const SizeRequest& size, std::ostream* out) {
    *out << size.columns << " x " << size.rows;
}

namespace {

// A terminal as wide and tall as any screen needs, that understands what a renderer may send.
// Glyphs of uncertain width are taken as two cells wide, the worst a real terminal may do, so a
// frame that forgets to re-position after one shows up as a wrong picture.
constexpr int kModelRows = 40;
constexpr int kModelColumns = 100;

int WorstWidth(std::string_view glyph) {
    return WidthIsUncertain(glyph) ? 2 : 1;
}

class ModelTerminal : public TerminalModel {
  public:
    explicit ModelTerminal(Erasing erasing = Erasing::InBackgroundColour)
        : TerminalModel(kModelRows, kModelColumns, WorstWidth) {
        if (erasing == Erasing::ToDefaultColour)
            EraseToTheDefaultBackground();
    }

    // Plays a frame, which must be whole and keep to a renderer's plain vocabulary: absolute
    // positions, colours, blinking, erasing characters, scrolling a region, the cursor, autowrap
    // off while drawing, no raw control bytes but the bell and a region's line feed.
    void Apply(std::string_view frame) {
        Feed(frame);
        EXPECT_FALSE(InSequence()) << "a sequence cut short";
        for (const std::string& what : unusual())
            ADD_FAILURE() << "unexpected in a frame: " << what;
        ForgetUnusual();
    }

    // Plays the way back, which may follow a frame cut off anywhere: it may cancel a sequence
    // and end a glyph cut short, and it goes to the next line as the shell expects.
    void ApplyFinish(std::string_view finish) {
        Feed(finish);
        EXPECT_FALSE(InSequence()) << "a sequence cut short";
        for (const std::string& what : unusual()) {
            const bool allowed = what == "control byte 24" || what == "control byte 13" ||
                                 what == "control byte 10" || what == "a glyph cut short";
            EXPECT_TRUE(allowed) << "unexpected on the way back: " << what;
        }
        ForgetUnusual();
    }
};

TerminalCell Expected(const Screen& screen, int row, int column, ColourDepth depth) {
    const Cell cell = screen.cell(row, column);
    const Palette& palette = screen.palette();
    return TerminalCell{Cp437ToUtf8(cell.character),
                        ForegroundParameters(palette[ForegroundOf(cell.attribute)], depth),
                        BackgroundParameters(palette[BackgroundOf(cell.attribute)], depth),
                        BlinksOf(cell.attribute)};
}

// What a cell looks like: a blank shows neither its foreground nor its blinking.
TerminalCell Look(TerminalCell cell) {
    if (cell.glyph == " ") {
        cell.foreground.clear();
        cell.blink = false;
    }
    return cell;
}

TerminalCell ExpectedLook(const Screen& screen, int row, int column, ColourDepth depth) {
    return Look(Expected(screen, row, column, depth));
}

void ExpectShows(const ModelTerminal& terminal, const Screen& screen, ColourDepth depth) {
    for (int row = 1; row <= screen.rows(); ++row) {
        for (int column = 1; column <= kColumns; ++column) {
            ASSERT_EQ(Look(terminal.at(row, column)), ExpectedLook(screen, row, column, depth))
                << "row " << row << " column " << column;
        }
    }
}

// Every cell of the screen, each written or erased once.
int CellsWritten(const ModelTerminal& terminal) {
    return terminal.glyphs_written() + terminal.cells_erased();
}

CellPicture NoGraphics(const Screen&, int, int) {
    return {};
}

constexpr TerminalSize kLarge{kModelRows, kModelColumns};

// Every frame in both colour depths, and for terminals that erase in the background in force and
// for those that erase to their default background.
struct RendererCase {
    ColourDepth depth;
    Erasing erasing;
};

void PrintTo(const RendererCase& c, std::ostream* out) {
    *out << (c.depth == ColourDepth::Ansi16 ? "16 colours" : "24-bit colours")
         << (c.erasing == Erasing::InBackgroundColour ? ", erasing in colour"
                                                      : ", erasing to the default");
}

class RendererTest : public ::testing::TestWithParam<RendererCase> {
  protected:
    ColourDepth Depth() const { return GetParam().depth; }
    Erasing TerminalErasing() const { return GetParam().erasing; }
    bool ErasesInColour() const { return TerminalErasing() == Erasing::InBackgroundColour; }
};

TEST_P(RendererTest, FirstFrameClearsTheTerminalAndDrawsTheScreen) {
    Screen screen;
    screen.SetCell(1, 38, Cell{'D', TextAttribute(30, 0)});
    Renderer renderer(Depth(), NoGraphics, TerminalErasing());
    ModelTerminal terminal(TerminalErasing());
    const std::string frame = renderer.Frame(screen, kLarge);
    EXPECT_TRUE(frame.starts_with("\x1b[?2026h"));
    EXPECT_TRUE(frame.ends_with("\x1b[?2026l"));
    terminal.Apply(frame);
    EXPECT_EQ(terminal.clears(), 1);
    EXPECT_EQ(terminal.synchronized(), 0);
    EXPECT_FALSE(terminal.cursor_visible());
    EXPECT_FALSE(terminal.autowrap());
    ExpectShows(terminal, screen, Depth());
    EXPECT_EQ(terminal.at(26, 1), (TerminalCell{" ", "", "", false}));  // cleared, not drawn
    EXPECT_EQ(terminal.at(1, 81), (TerminalCell{" ", "", "", false}));
    EXPECT_EQ(CellsWritten(terminal), kColumns * kTextScreenRows);
    // The blanks are erased in their background where the terminal can, else written.
    EXPECT_EQ(terminal.glyphs_written(), ErasesInColour() ? 1 : kColumns * kTextScreenRows);
}

TEST_P(RendererTest, NothingChangedWritesNothing) {
    Screen screen;
    Renderer renderer(Depth(), NoGraphics, TerminalErasing());
    ASSERT_FALSE(renderer.Frame(screen, kLarge).empty());
    EXPECT_EQ(renderer.Frame(screen, kLarge), "");
    screen.SetCell(3, 3, screen.cell(3, 3));  // the same again
    EXPECT_EQ(renderer.Frame(screen, kLarge), "");
    screen.SetCell(3, 3, Cell{'x', 7});  // changed and changed back between two frames
    screen.SetCell(3, 3, Cell{' ', 7});
    EXPECT_EQ(renderer.Frame(screen, kLarge), "");
    screen.SetCursor(CursorState{12, 40, false, CursorShape::Underline});  // hidden cursor moved
    EXPECT_EQ(renderer.Frame(screen, kLarge), "");
}

TEST_P(RendererTest, WritesOnlyTheChangedCells) {
    Screen screen;
    Renderer renderer(Depth(), NoGraphics, TerminalErasing());
    ModelTerminal terminal(TerminalErasing());
    terminal.Apply(renderer.Frame(screen, kLarge));
    terminal.ResetWritten();
    screen.SetCell(5, 10, Cell{'A', TextAttribute(4, 0)});
    screen.SetCell(5, 11, Cell{'B', TextAttribute(4, 0)});
    screen.SetCell(25, 80, Cell{219, TextAttribute(14, 1)});
    const std::string frame = renderer.Frame(screen, kLarge);
    terminal.Apply(frame);
    EXPECT_EQ(terminal.glyphs_written(), 3);
    EXPECT_EQ(terminal.clears(), 1);
    ExpectShows(terminal, screen, Depth());
    EXPECT_NE(frame.find("\x1b[5;10H"), std::string::npos);
    EXPECT_EQ(frame.find("\x1b[5;11H"), std::string::npos);  // B follows A without a move
    EXPECT_NE(frame.find("\x1b[25;80H"), std::string::npos);
}

TEST_P(RendererTest, RandomChangesKeepTheTerminalEqualToTheScreen) {
    Screen screen;
    Renderer renderer(Depth(), NoGraphics, TerminalErasing());
    ModelTerminal terminal(TerminalErasing());
    terminal.Apply(renderer.Frame(screen, kLarge));
    std::mt19937 random(2024);
    for (int round = 0; round < 200; ++round) {
        Screen before = screen;
        const int changes = static_cast<int>(random() % 40);
        for (int i = 0; i < changes; ++i) {
            const int row = 1 + static_cast<int>(random() % kTextScreenRows);
            const int column = 1 + static_cast<int>(random() % kColumns);
            screen.SetCell(row, column,
                           Cell{static_cast<std::uint8_t>(random() % 256),
                                static_cast<std::uint8_t>(random() % 256)});
        }
        // A long run of blanks, long enough to be erased, whose background changes once in it,
        // and which may end at the row's end.
        const int row = 1 + static_cast<int>(random() % kTextScreenRows);
        const int first = 1 + static_cast<int>(random() % kColumns);
        const int last = std::min(kColumns, first + 8 + static_cast<int>(random() % kColumns));
        const int split = first + static_cast<int>(random() % (last - first + 1));
        const auto backgrounds = std::array{random() % 8, random() % 8};
        for (int column = first; column <= last; ++column) {
            const auto background = backgrounds[column < split ? 0 : 1];
            screen.SetCell(row, column,
                           Cell{static_cast<std::uint8_t>(random() % 2 == 0 ? ' ' : 0),
                                static_cast<std::uint8_t>(background << 4 | random() % 16)});
        }
        // Bytes 0 and 32 look the same, and so do two blanks in one background, so changing one
        // into the other writes nothing.
        int differing = 0;
        for (int row = 1; row <= kTextScreenRows; ++row) {
            for (int column = 1; column <= kColumns; ++column) {
                differing += !(ExpectedLook(before, row, column, Depth()) ==
                               ExpectedLook(screen, row, column, Depth()));
            }
        }
        terminal.ResetWritten();
        terminal.Apply(renderer.Frame(screen, kLarge));
        ASSERT_EQ(CellsWritten(terminal), differing) << "round " << round;
        ExpectShows(terminal, screen, Depth());
        if (HasFatalFailure())
            return;
    }
}

TEST_P(RendererTest, EveryCodePageByteIsShownAsItsGlyph) {
    Screen screen;
    for (int code = 0; code < 256; ++code) {
        screen.SetCell(1 + code / kColumns, 1 + code % kColumns,
                       Cell{static_cast<std::uint8_t>(code), 7});
    }
    Renderer renderer(Depth(), NoGraphics, TerminalErasing());
    ModelTerminal terminal(TerminalErasing());
    terminal.Apply(renderer.Frame(screen, kLarge));  // flags any raw control byte
    ExpectShows(terminal, screen, Depth());
    EXPECT_EQ(terminal.at(1, 2).glyph, "\u263A");
    EXPECT_EQ(terminal.at(1, 1).glyph, " ");
}

TEST_P(RendererTest, RepositionsAfterAGlyphOfUncertainWidth) {
    Screen screen;
    Renderer renderer(Depth(), NoGraphics, TerminalErasing());
    renderer.Frame(screen, kLarge);
    screen.SetCell(5, 10, Cell{1, 7});  // the smiley
    screen.SetCell(5, 11, Cell{'A', 7});
    screen.SetCell(5, 12, Cell{176, 7});  // a shade: one cell everywhere
    screen.SetCell(5, 13, Cell{'B', 7});
    const std::string frame = renderer.Frame(screen, kLarge);
    EXPECT_NE(frame.find("\u263A\x1b[5;11HA\u2591B"), std::string::npos) << frame;
}

// Where erasing would take the default background, every blank is written, in its colour.
TEST_P(RendererTest, ALongRunOfBlanksIsErasedAShortOneWritten) {
    Screen screen;
    for (int column = 1; column <= kColumns; ++column)
        screen.SetCell(5, column, Cell{'x', TextAttribute(14, 0)});
    Renderer renderer(Depth(), NoGraphics, TerminalErasing());
    ModelTerminal terminal(TerminalErasing());
    terminal.Apply(renderer.Frame(screen, kLarge));
    for (int column = 1; column <= kColumns; ++column)
        screen.SetCell(5, column, Cell{' ', TextAttribute(7, 1)});
    screen.SetCell(5, 40, Cell{'o', TextAttribute(7, 1)});
    screen.SetCell(5, 43, Cell{'o', TextAttribute(7, 1)});
    terminal.ResetWritten();
    const std::string frame = renderer.Frame(screen, kLarge);
    terminal.Apply(frame);
    ExpectShows(terminal, screen, Depth());
    EXPECT_NE(frame.find("o  o"), std::string::npos) << frame;  // 41-42 written
    if (!ErasesInColour()) {
        EXPECT_EQ(frame.find('X'), std::string::npos) << frame;
        EXPECT_EQ(terminal.cells_erased(), 0);
        EXPECT_EQ(terminal.glyphs_written(), kColumns);
        return;
    }
    EXPECT_NE(frame.find("\x1b[39X"), std::string::npos) << frame;  // columns 1-39
    EXPECT_NE(frame.find("\x1b[37X"), std::string::npos) << frame;  // columns 44-80
    EXPECT_EQ(terminal.cells_erased(), 39 + 37);
    EXPECT_EQ(terminal.glyphs_written(), 4);
}

TEST_P(RendererTest, AScreenMovedUpIsSentAsAScrollOfItsRows) {
    Screen screen;
    for (int row = 1; row <= kTextScreenRows; ++row) {
        for (int column = 1; column <= 60; ++column)
            screen.SetCell(row, column,
                           Cell{static_cast<std::uint8_t>('A' + (row + column) % 26), 7});
    }
    Renderer renderer(Depth(), NoGraphics, TerminalErasing());
    ModelTerminal terminal(TerminalErasing());
    terminal.Apply(renderer.Frame(screen, kLarge));
    for (int lines = 1; lines <= 2; ++lines) {
        for (int line = 0; line < lines; ++line) {
            screen.ScrollUp(1, kTextScreenRows, 7);
            screen.SetCell(kTextScreenRows, 1, Cell{'z', TextAttribute(2, 0)});
        }
        const std::string frame = renderer.Frame(screen, kLarge);
        terminal.Apply(frame);
        ExpectShows(terminal, screen, Depth());
        EXPECT_NE(frame.find("\x1b[1;25r"), std::string::npos) << frame;
        // Without erasing in colour, the blanks of the lines scrolled in are written.
        const std::size_t scrolled_in = ErasesInColour() ? 0 : lines * kColumns;
        EXPECT_LT(frame.size(), 200U + scrolled_in) << "redrawn instead of scrolled: " << frame;
        // Only the screen's rows scroll: the terminal's rows below stay as they were.
        EXPECT_EQ(terminal.at(kTextScreenRows + 1, 1), (TerminalCell{" ", "", "", false}));
    }
    // The scroll region is the whole terminal again: what follows lands where it should.
    screen.SetCell(1, 1, Cell{'#', 7});
    screen.SetCell(25, 80, Cell{'#', 7});
    terminal.Apply(renderer.Frame(screen, kLarge));
    ExpectShows(terminal, screen, Depth());
}

// Synchronized output costs 16 bytes a frame. It goes around the frames that a terminal could show
// half drawn: those that draw on more than one row, clear, scroll, or are long enough to be
// taken in pieces. A change within one row, or of the cursor alone, shows whole or not at all.
TEST_P(RendererTest, SynchronizedOutputOnlyAroundFramesThatCouldShowHalfDrawn) {
    struct Case {
        const char* what;
        std::vector<std::pair<int, int>> cells;  // changed to 'o', or to a blank where taken
        bool synchronized;
    };
    const Case kCases[] = {
        {"a ball's step", {{12, 5}, {12, 6}}, false},
        {"two cells far apart in one row", {{3, 2}, {3, 79}}, false},
        {"a step to the next row", {{12, 5}, {13, 6}}, true},
        {"a cell in the first and the last row", {{1, 1}, {25, 80}}, true},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        Screen screen;
        screen.SetCell(12, 5, Cell{'o', 7});
        Renderer renderer(Depth(), NoGraphics, TerminalErasing());
        ModelTerminal terminal(TerminalErasing());
        terminal.Apply(renderer.Frame(screen, kLarge));
        for (const auto& [row, column] : c.cells) {
            const bool was_ball = screen.cell(row, column).character == 'o';
            screen.SetCell(row, column, Cell{static_cast<std::uint8_t>(was_ball ? ' ' : 'o'), 7});
        }
        const std::string frame = renderer.Frame(screen, kLarge);
        terminal.Apply(frame);
        ExpectShows(terminal, screen, Depth());
        EXPECT_EQ(terminal.synchronized(), 0);
        EXPECT_EQ(frame.starts_with("\x1b[?2026h"), c.synchronized) << frame;
        EXPECT_EQ(frame.ends_with("\x1b[?2026l"), c.synchronized) << frame;
        if (!c.synchronized) {
            EXPECT_EQ(frame.find("\x1b[?2026"), std::string::npos) << frame;
        }
    }
}

// A ball's step is a blank where it was and the ball beside it: a position and two bytes.
TEST_P(RendererTest, ABallStepInOneRowTakesTenBytes) {
    Screen screen;
    screen.SetCell(12, 5, Cell{'o', 7});
    Renderer renderer(Depth(), NoGraphics, TerminalErasing());
    renderer.Frame(screen, kLarge);
    screen.SetCell(12, 5, Cell{' ', 7});
    screen.SetCell(12, 6, Cell{'o', 7});
    EXPECT_EQ(renderer.Frame(screen, kLarge), "\x1b[12;5H o");
}

// One row, but too long to be sure that the terminal takes it in one piece: every cell of the row
// in another colour.
TEST_P(RendererTest, ALongFrameInOneRowIsSynchronized) {
    Screen screen;
    Renderer renderer(Depth(), NoGraphics, TerminalErasing());
    ModelTerminal terminal(TerminalErasing());
    terminal.Apply(renderer.Frame(screen, kLarge));
    for (int column = 1; column <= kColumns; ++column) {
        screen.SetCell(7, column,
                       Cell{'#', TextAttribute(column % 16, static_cast<int>(column / 16) % 8)});
    }
    const std::string frame = renderer.Frame(screen, kLarge);
    terminal.Apply(frame);
    ExpectShows(terminal, screen, Depth());
    ASSERT_GT(frame.size(), 256u);
    EXPECT_TRUE(frame.starts_with("\x1b[?2026h")) << frame;
    EXPECT_TRUE(frame.ends_with("\x1b[?2026l")) << frame;
}

TEST_P(RendererTest, ShowsTheCursorOnlyWhenTheConsoleShowsIt) {
    Screen screen;
    Renderer renderer(Depth(), NoGraphics, TerminalErasing());
    ModelTerminal terminal(TerminalErasing());
    terminal.Apply(renderer.Frame(screen, kLarge));
    EXPECT_FALSE(terminal.cursor_visible());

    screen.SetCursor(CursorState{3, 81, true, CursorShape::Underline});
    terminal.Apply(renderer.Frame(screen, kLarge));
    EXPECT_TRUE(terminal.cursor_visible());
    EXPECT_EQ(terminal.cursor_shape(), 4);
    EXPECT_EQ(terminal.row(), 3);
    EXPECT_EQ(terminal.column(), 80);  // the pending-wrap column shows on the last one

    screen.SetCell(10, 10, Cell{'x', 7});
    screen.SetCursor(CursorState{3, 5, true, CursorShape::Block});
    terminal.Apply(renderer.Frame(screen, kLarge));
    EXPECT_TRUE(terminal.cursor_visible());
    EXPECT_EQ(terminal.cursor_shape(), 2);
    EXPECT_EQ(terminal.row(), 3);
    EXPECT_EQ(terminal.column(), 5);

    screen.SetCursor(CursorState{3, 5, false, CursorShape::Block});
    terminal.Apply(renderer.Frame(screen, kLarge));
    EXPECT_FALSE(terminal.cursor_visible());
    EXPECT_EQ(terminal.synchronized(), 0);
}

TEST_P(RendererTest, FinishGivesTheTerminalBackAtTheConsoleCursor) {
    Screen screen;
    screen.SetCell(1, 1, Cell{'x', TextAttribute(30, 0)});
    screen.SetCursor(CursorState{7, 1, false, CursorShape::Underline});
    Renderer renderer(Depth(), NoGraphics, TerminalErasing());
    ModelTerminal terminal(TerminalErasing());
    terminal.Apply(renderer.Frame(screen, kLarge));
    terminal.ApplyFinish(renderer.Finish());
    EXPECT_EQ(terminal.row(), 7);
    EXPECT_EQ(terminal.column(), 1);
    EXPECT_TRUE(terminal.cursor_visible());
    EXPECT_TRUE(terminal.autowrap());
    EXPECT_EQ(terminal.cursor_shape(), 0);
    EXPECT_EQ(terminal.synchronized(), -1);  // ended even if a frame was cut off before it
    EXPECT_NE(renderer.Finish().find("\x1b[0m"), std::string::npos);
    EXPECT_EQ(terminal.at(1, 1).glyph, "x");  // the picture stays
}

// The way back may follow a frame that the terminal took only in part (a signal while it was slow
// to read). After any part of a frame it leaves the terminal outside every sequence, in the
// normal colours, with the cursor shown where the console's cursor stands and autowrap on.
TEST_P(RendererTest, TheWayBackIsSoundAfterAnyPartOfAFrame) {
    Screen screen;
    Renderer renderer(Depth(), NoGraphics, TerminalErasing());
    ModelTerminal drawn(TerminalErasing());
    drawn.Apply(renderer.Frame(screen, kLarge));
    screen.SetCell(3, 10, Cell{'A', TextAttribute(30, 0)});
    screen.SetCell(3, 11, Cell{225, TextAttribute(4, 0)});  // two bytes in UTF-8
    screen.SetCell(3, 12, Cell{1, TextAttribute(6, 0)});    // three bytes, of uncertain width
    screen.SetCell(9, 70, Cell{219, TextAttribute(14, 1)});
    screen.SetCursor(CursorState{6, 20, true, CursorShape::Block});
    const std::string frame = renderer.Frame(screen, kLarge);
    const std::string finish = renderer.Finish();
    for (std::size_t cut = 0; cut <= frame.size(); ++cut) {
        SCOPED_TRACE("the frame cut after " + std::to_string(cut) + " bytes");
        ModelTerminal terminal = drawn;
        terminal.Feed(std::string_view(frame).substr(0, cut));
        terminal.ApplyFinish(finish);
        ASSERT_TRUE(terminal.cursor_visible());
        ASSERT_TRUE(terminal.autowrap());
        ASSERT_LE(terminal.synchronized(), 0);
        ASSERT_EQ(terminal.pen(), (TerminalCell{"", "", "", false}));
        ASSERT_EQ(terminal.row(), 6);
        ASSERT_EQ(terminal.column(), 20);
        ASSERT_EQ(terminal.cursor_shape(), 0);
    }
}

// A frame cut inside a scroll leaves the terminal with a scroll region of the screen's rows; the
// way back makes it the whole terminal again, or the shell would scroll only those rows.
TEST_P(RendererTest, TheWayBackResetsTheScrollRegionAfterAnyPartOfAScroll) {
    Screen screen;
    for (int row = 1; row <= kTextScreenRows; ++row) {
        for (int column = 1; column <= 60; ++column)
            screen.SetCell(row, column, Cell{static_cast<std::uint8_t>('a' + row % 26), 7});
    }
    Renderer renderer(Depth(), NoGraphics, TerminalErasing());
    ModelTerminal drawn(TerminalErasing());
    drawn.Apply(renderer.Frame(screen, kLarge));
    screen.ScrollUp(1, kTextScreenRows, 7);
    const std::string frame = renderer.Frame(screen, kLarge);
    ASSERT_NE(frame.find("\x1b[1;25r"), std::string::npos) << "no scroll: " << frame;
    const std::string finish = renderer.Finish();
    for (std::size_t cut = 0; cut <= frame.size(); ++cut) {
        SCOPED_TRACE("the frame cut after " + std::to_string(cut) + " bytes");
        ModelTerminal terminal = drawn;
        terminal.Feed(std::string_view(frame).substr(0, cut));
        terminal.ApplyFinish(finish);
        ASSERT_EQ(terminal.scroll_top(), 1);
        ASSERT_EQ(terminal.scroll_bottom(), kModelRows);
        ASSERT_EQ(terminal.row(), 1);  // the console's cursor, after the reset moved it home
        ASSERT_TRUE(terminal.cursor_visible());
    }
}

TEST_P(RendererTest, ATerminalTooSmallGetsAMessageAndLaterTheWholePicture) {
    Screen screen;
    screen.SetCell(2, 2, Cell{'m', 7});
    Renderer renderer(Depth(), NoGraphics, TerminalErasing());
    ModelTerminal terminal(TerminalErasing());
    const std::string message = renderer.Frame(screen, TerminalSize{24, 80});
    terminal.Apply(message);
    EXPECT_NE(message.find("Das Terminal ist zu klein."), std::string::npos);
    EXPECT_NE(message.find("80 x 25"), std::string::npos);
    EXPECT_NE(message.find("es hat 80 x 24."), std::string::npos);
    EXPECT_EQ(renderer.Frame(screen, TerminalSize{24, 80}), "");
    const std::string narrower = renderer.Frame(screen, TerminalSize{25, 79});
    EXPECT_NE(narrower.find("es hat 79 x 25."), std::string::npos);  // the message follows
    terminal.Apply(narrower);

    terminal.Apply(renderer.Frame(screen, TerminalSize{25, 80}));
    EXPECT_EQ(terminal.clears(), 3);
    ExpectShows(terminal, screen, Depth());
    EXPECT_EQ(renderer.Frame(screen, TerminalSize{25, 80}), "");
}

// 20 x 5: the message wraps at the terminal's width instead of being cut off there, and the
// shell goes on on a line of its own below it.
TEST_P(RendererTest, TheMessageWrapsAtTheTerminalsWidth) {
    Screen screen;
    Renderer renderer(Depth(), NoGraphics, TerminalErasing());
    ModelTerminal terminal(TerminalErasing());
    terminal.Apply(renderer.Frame(screen, TerminalSize{5, 20}));
    const std::vector<std::string> expected = {"Das Terminal ist zu", "klein. DAXO braucht",
                                               "80 x 25 Zeichen, es", "hat 20 x 5. Bitte",
                                               "vergr\u00f6\u00dfern."};
    for (int row = 1; row <= 5; ++row) {
        std::string shown;
        for (int column = 1; column <= 20; ++column)
            shown += terminal.at(row, column).glyph;
        EXPECT_EQ(shown.substr(0, shown.find_last_not_of(' ') + 1), expected[row - 1]);
    }
    terminal.ApplyFinish(renderer.Finish());
    EXPECT_EQ(terminal.row(), 6);
    EXPECT_EQ(terminal.column(), 1);
}

TEST_P(RendererTest, InvalidateRedrawsEverything) {
    Screen screen;
    Renderer renderer(Depth(), NoGraphics, TerminalErasing());
    ModelTerminal terminal(TerminalErasing());
    terminal.Apply(renderer.Frame(screen, kLarge));
    renderer.Invalidate();
    terminal.ResetWritten();
    terminal.Apply(renderer.Frame(screen, kLarge));
    EXPECT_EQ(terminal.clears(), 2);
    EXPECT_EQ(CellsWritten(terminal), kColumns * kTextScreenRows);
}

INSTANTIATE_TEST_SUITE_P(
    DepthsAndErasing, RendererTest,
    ::testing::Values(RendererCase{ColourDepth::Ansi16, Erasing::InBackgroundColour},
                      RendererCase{ColourDepth::TrueColour, Erasing::InBackgroundColour},
                      RendererCase{ColourDepth::Ansi16, Erasing::ToDefaultColour},
                      RendererCase{ColourDepth::TrueColour, Erasing::ToDefaultColour}),
    [](const auto& info) {
        return std::string(info.param.depth == ColourDepth::Ansi16 ? "Ansi16" : "TrueColour") +
               (info.param.erasing == Erasing::InBackgroundColour ? "" : "WithoutBce");
    });

TEST(RendererColours, SixteenColoursInTheTerminalsOrder) {
    struct Row {
        int pc;
        const char* foreground;
        const char* background;
    };
    // clang-format off
    const Row kRows[] = {
        { 0, "30",  "40"}, { 1, "34",  "44"}, { 2, "32",  "42"}, { 3, "36",  "46"},
        { 4, "31",  "41"}, { 5, "35",  "45"}, { 6, "33",  "43"}, { 7, "37",  "47"},
        { 8, "90", "100"}, { 9, "94", "104"}, {10, "92", "102"}, {11, "96", "106"},
        {12, "91", "101"}, {13, "95", "105"}, {14, "93", "103"}, {15, "97", "107"},
    };
    // clang-format on
    for (const Row& row : kRows) {
        const Rgb6 colour = StandardPalette()[row.pc];
        EXPECT_EQ(ForegroundParameters(colour, ColourDepth::Ansi16), row.foreground) << row.pc;
        EXPECT_EQ(BackgroundParameters(colour, ColourDepth::Ansi16), row.background) << row.pc;
    }
}

TEST(RendererColours, TrueColourIsThePaletteScaledToEightBits) {
    EXPECT_EQ(ForegroundParameters(StandardPalette()[6], ColourDepth::TrueColour), "38;2;170;85;0");
    EXPECT_EQ(ForegroundParameters(StandardPalette()[15], ColourDepth::TrueColour),
              "38;2;255;255;255");
    EXPECT_EQ(BackgroundParameters(StandardPalette()[1], ColourDepth::TrueColour), "48;2;0;0;170");
}

TEST(RendererColours, NearestColourOfAnyPaletteValue) {
    EXPECT_EQ(NearestStandardColour(Rgb6{0, 0, 0}), 0);
    EXPECT_EQ(NearestStandardColour(Rgb6{0, 40, 2}), 2);
    EXPECT_EQ(NearestStandardColour(Rgb6{60, 60, 10}), 14);
    EXPECT_EQ(NearestStandardColour(Rgb6{63, 63, 63}), 15);
}

TEST(RendererColours, DepthFromColorterm) {
    EXPECT_EQ(ColourDepthOf("truecolor"), ColourDepth::TrueColour);
    EXPECT_EQ(ColourDepthOf("24bit"), ColourDepth::TrueColour);
    EXPECT_EQ(ColourDepthOf(nullptr), ColourDepth::Ansi16);
    EXPECT_EQ(ColourDepthOf(""), ColourDepth::Ansi16);
    EXPECT_EQ(ColourDepthOf("256color"), ColourDepth::Ansi16);
}

TEST(RendererColours, BlinkingIsSgr5) {
    Screen screen;
    screen.SetCell(1, 38, Cell{'D', TextAttribute(30, 0)});
    Renderer renderer(ColourDepth::Ansi16, NoGraphics, Erasing::InBackgroundColour);
    ModelTerminal terminal;
    terminal.Apply(renderer.Frame(screen, kLarge));
    EXPECT_TRUE(terminal.at(1, 38).blink);
    EXPECT_EQ(terminal.at(1, 38).foreground, "93");
    EXPECT_FALSE(terminal.at(1, 39).blink);
}

// A stand-in picture of a graphics cell: a half block in the colours of the cell's top-left
// and bottom-left pixels.
CellPicture HalfBlocks(const Screen& screen, int row, int column) {
    const int x = (column - 1) * kCellWidthPx;
    const int y = (row - 1) * kCellHeightPx;
    return CellPicture{"\u2580", screen.palette()[screen.pixel(x, y)],
                       screen.palette()[screen.pixel(x, y + kCellHeightPx - 1)]};
}

TEST(RendererGraphics, DrawsThePicturesOfTheGraphicsCells) {
    Screen screen;
    Renderer renderer(ColourDepth::TrueColour, HalfBlocks, Erasing::InBackgroundColour);
    ModelTerminal terminal;
    terminal.Apply(renderer.Frame(screen, kLarge));
    screen.EnterGraphics();
    terminal.ResetWritten();
    terminal.Apply(renderer.Frame(screen, kLarge));
    EXPECT_EQ(terminal.clears(), 2);
    EXPECT_EQ(terminal.glyphs_written(), kColumns * kGraphicsScreenRows);
    EXPECT_EQ(terminal.at(30, 80).glyph, "\u2580");

    // One pixel that the picture shows: one cell; one it does not show: nothing.
    screen.SetPixel(8, 16, 4);
    screen.SetPixel(12, 20, 4);
    terminal.ResetWritten();
    terminal.Apply(renderer.Frame(screen, kLarge));
    EXPECT_EQ(terminal.glyphs_written(), 1);
    EXPECT_EQ(terminal.at(2, 2).foreground, "38;2;170;0;0");

    // A palette change reaches every cell, but only those in that colour are written again.
    screen.SetPaletteEntry(4, Rgb6{0, 0, 0});
    terminal.ResetWritten();
    terminal.Apply(renderer.Frame(screen, kLarge));
    EXPECT_EQ(terminal.glyphs_written(), 1);
    EXPECT_EQ(terminal.at(2, 2).foreground, "38;2;0;0;0");

    // Back on the text screen, the rows below it are cleared.
    screen.EnterText();
    terminal.Apply(renderer.Frame(screen, kLarge));
    EXPECT_EQ(terminal.clears(), 3);
    EXPECT_EQ(terminal.at(30, 1).glyph, " ");
    ExpectShows(terminal, screen, ColourDepth::TrueColour);
}

TEST(RendererGraphics, TheGraphicsScreenNeedsThirtyRows) {
    Screen screen;
    screen.EnterGraphics();
    Renderer renderer(ColourDepth::Ansi16, HalfBlocks, Erasing::InBackgroundColour);
    const std::string frame = renderer.Frame(screen, TerminalSize{25, 80});
    EXPECT_NE(frame.find("80 x 30"), std::string::npos);
    EXPECT_NE(renderer.Frame(screen, TerminalSize{30, 80}).find("\x1b[2J"), std::string::npos);
}

TEST(RendererGraphics, APictureNeverSendsAControlByte) {
    Screen screen;
    screen.EnterGraphics();
    Renderer renderer(
        ColourDepth::Ansi16,
        [](const Screen&, int, int) {
            return CellPicture{"\x1b", Rgb6{}, Rgb6{}};
        },
        Erasing::InBackgroundColour);
    ModelTerminal terminal;
    terminal.Apply(renderer.Frame(screen, kLarge));
    EXPECT_EQ(terminal.at(1, 1).glyph, " ");
}

// Most terminals open at 80 x 24, one row short of the text screen. A terminal too small is asked
// once to grow to what the screen needs (never narrower than it is); one that grew is asked back
// to its own size at the end, one that did not is left alone.
TEST(RendererWindowSize, ATerminalTooSmallIsAskedToGrowAndAskedBackAtTheEnd) {
    Screen screen;
    Renderer renderer(ColourDepth::Ansi16, HalfBlocks, Erasing::InBackgroundColour);
    ModelTerminal terminal;
    terminal.Apply(renderer.Frame(screen, TerminalSize{24, 80}));
    EXPECT_EQ(terminal.size_requests(), (std::vector<SizeRequest>{{25, 80}}));
    terminal.Apply(renderer.Frame(screen, TerminalSize{24, 80}));
    renderer.Invalidate();
    terminal.Apply(renderer.Frame(screen, TerminalSize{24, 80}));
    EXPECT_EQ(terminal.size_requests().size(), 1u) << "asked once";
    ModelTerminal given_back = terminal;
    given_back.ApplyFinish(renderer.Finish());
    EXPECT_EQ(given_back.size_requests().size(), 1u) << "it did not grow: not asked back";

    terminal.Apply(renderer.Frame(screen, TerminalSize{25, 80}));  // it grew
    EXPECT_EQ(terminal.clears(), 3);
    terminal.Apply(renderer.Frame(screen, TerminalSize{24, 80}));  // made small again by hand
    EXPECT_EQ(terminal.size_requests().size(), 1u) << "not asked again for the same size";

    screen.EnterGraphics();  // the duel needs 30 rows
    terminal.Apply(renderer.Frame(screen, TerminalSize{25, 80}));
    EXPECT_EQ(terminal.size_requests().back(), (SizeRequest{30, 80}));
    terminal.Apply(renderer.Frame(screen, TerminalSize{30, 80}));
    screen.EnterText();
    terminal.Apply(renderer.Frame(screen, TerminalSize{30, 80}));
    const std::string finish = renderer.Finish();
    EXPECT_TRUE(finish.ends_with("\x1b[8;24;80t")) << "asked back, last";
    terminal.ApplyFinish(finish);
    EXPECT_EQ(terminal.size_requests().size(), 3u);
}

TEST(RendererWindowSize, AWideTerminalIsNotAskedToNarrow) {
    Screen screen;
    Renderer renderer(ColourDepth::Ansi16, NoGraphics, Erasing::InBackgroundColour);
    ModelTerminal terminal;
    terminal.Apply(renderer.Frame(screen, TerminalSize{24, 132}));
    EXPECT_EQ(terminal.size_requests(), (std::vector<SizeRequest>{{25, 132}}));
    terminal.Apply(renderer.Frame(screen, TerminalSize{25, 132}));
    EXPECT_EQ(terminal.size_requests().size(), 1u) << "a terminal large enough is not asked";
    terminal.ApplyFinish(renderer.Finish());
    EXPECT_EQ(terminal.size_requests().back(), (SizeRequest{24, 132}));
}

// A terminal that grew when asked is asked back at the end only while it still has the size it
// was asked for: one that its user resized since keeps the user's size, whether the resize came
// before the latest frame or after it.
TEST(RendererWindowSize, ATerminalResizedByHandKeepsItsSize) {
    struct Case {
        TerminalSize at_the_last_frame;
        TerminalSize after_it;  // rows 0: no resize after the last frame
        bool asked_back;
    };
    const Case kCases[] = {
        {{25, 80}, {}, true},  {{40, 100}, {}, false},       {{25, 81}, {}, false},
        {{24, 80}, {}, false}, {{25, 80}, {40, 100}, false}, {{40, 100}, {25, 80}, true},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::Message()
                     << c.at_the_last_frame.columns << " x " << c.at_the_last_frame.rows << " then "
                     << c.after_it.columns << " x " << c.after_it.rows);
        Screen screen;
        Renderer renderer(ColourDepth::Ansi16, NoGraphics, Erasing::InBackgroundColour);
        ModelTerminal terminal;
        terminal.Apply(renderer.Frame(screen, TerminalSize{24, 80}));
        terminal.Apply(renderer.Frame(screen, TerminalSize{25, 80}));  // it grew
        terminal.Apply(renderer.Frame(screen, c.at_the_last_frame));
        if (c.after_it.rows > 0)
            renderer.NoteSize(c.after_it);
        terminal.ApplyFinish(renderer.Finish());
        const std::vector<SizeRequest> asked_back = {{25, 80}, {24, 80}};
        const std::vector<SizeRequest> kept = {{25, 80}};
        EXPECT_EQ(terminal.size_requests(), c.asked_back ? asked_back : kept);
    }
}

}  // namespace
