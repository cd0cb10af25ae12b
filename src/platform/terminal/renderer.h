// The terminal renderer: from the console's screen to the bytes that make a terminal show it.
//
// The renderer remembers what the terminal shows, cell by cell, and each frame writes only the
// cells that differ from it. The screen's change stamps name the candidates, so a frame with
// nothing new costs almost nothing and writes nothing at all. Every run of changed cells starts
// with an absolute cursor position, and after a glyph whose width terminals disagree on the
// position is given again, so one odd glyph cannot shift the rest of its row. A frame is one
// string, meant for one write. One that draws on more than one row, or is too long to be sure of
// going out in one piece, is put inside synchronized output, so that the terminal never shows
// half of it; a small change within one row (a ball's step, a typed digit) cannot be seen half
// drawn and goes without it.
//
// It is pure: no I/O. The platform gives it the terminal's size and writes what it returns.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "console/screen.h"
#include "platform/terminal/background_colour_erase.h"
#include "platform/terminal/graphics_cells.h"

enum class ColourDepth { Ansi16, TrueColour };

// 24-bit colour where the terminal announces it in COLORTERM (null when unset), else 16 colours.
ColourDepth ColourDepthOf(const char* colorterm);

struct TerminalSize {
    int rows = 0;  // 0 when the terminal does not say
    int columns = 0;
    friend bool operator==(const TerminalSize&, const TerminalSize&) = default;
};

// How the graphics screen's cells look in a terminal; the platform passes
// PictureOfGraphicsCell, tests may pass their own.
using GraphicsCellPicture = CellPicture (*)(const Screen& screen, int row, int column);

// What one terminal cell shows: a glyph of one code point in UTF-8, its colours, blinking.
struct ShownCell {
    std::array<char, 4> glyph{};
    std::uint8_t glyph_bytes = 0;  // 0: not known
    Rgb6 foreground;
    Rgb6 background;
    bool blink = false;
    std::string_view Glyph() const { return {glyph.data(), glyph_bytes}; }
    bool IsBlank() const { return glyph_bytes == 1 && glyph[0] == ' '; }
    friend bool operator==(const ShownCell&, const ShownCell&) = default;
};

// The SGR parameters that select a colour, e.g. "38;2;170;85;0" or "33" (no CSI, no "m").
std::string ForegroundParameters(Rgb6 colour, ColourDepth depth);
std::string BackgroundParameters(Rgb6 colour, ColourDepth depth);

// The nearest of the 16 standard PC colours (0-15).
int NearestStandardColour(Rgb6 colour);

// True for glyphs that some terminals draw two cells wide (emoji-like symbols and the like).
bool WidthIsUncertain(std::string_view glyph_utf8);

class Renderer {
  public:
    // A terminal that erases to its default background gets its blanks as spaces in their
    // colour; one that erases in the colour in force gets long runs of them erased.
    Renderer(ColourDepth depth, GraphicsCellPicture graphics_picture, Erasing erasing)
        : depth_(depth), graphics_picture_(graphics_picture), erasing_(erasing) {}

    // The bytes that bring the terminal up to date with the screen; empty when it already is.
    // A terminal smaller than the screen gets a short message instead, wrapped to its width, and
    // the full picture once it is large enough; it is asked once to grow to the needed size.
    std::string Frame(const Screen& screen, TerminalSize size);

    // The terminal may have been changed behind our back (resized, or used by the shell while
    // the game was stopped): the next frame clears it and draws everything.
    void Invalidate() {
        valid_ = false;
        message_shown_ = false;
    }

    // The terminal's size changed since the latest frame (the way back asks a terminal back to
    // its own size only while it still has the size it was asked for).
    void NoteSize(TerminalSize size) { size_ = size; }

    // The bytes that give the terminal back: synchronized output ended, colours reset, the
    // scroll region the whole terminal, the cursor where the console's cursor stands, in its
    // normal shape, visible, autowrap on, and a terminal that grew when asked asked back to its
    // own size, unless someone has resized it since. They are sound after any prefix of a frame,
    // too: they begin by cancelling a sequence the frame may have left open.
    std::string Finish() const;

  private:
    // A cell whose picture differs from what the terminal shows.
    struct Change {
        int row = 0;
        int column = 0;
        ShownCell cell;
    };
    // Changes from this many on are worth a look for a scroll, which costs about kScrollBytes.
    static constexpr std::size_t kScrollWorthLooking = 32;
    static constexpr std::size_t kScrollBytes = 20;
    static constexpr int kLongestScroll = 4;
    // A frame up to this long within one row goes out in one write and is read by the terminal in
    // one read, so it needs no synchronized output.
    static constexpr std::size_t kSurelyInOnePiece = 256;

    static std::size_t IndexOf(int row, int column) {
        return static_cast<std::size_t>((row - 1) * kColumns + (column - 1));
    }
    ShownCell PictureAt(const Screen& screen, int row, int column) const;
    void CollectChanges(const Screen& screen, bool all_candidates);
    std::size_t EstimatedBytes(const std::vector<Change>& changes) const;
    void ChangesAfterScroll(int rows, int lines, std::vector<Change>& changes) const;
    bool ScrollIfItPays(std::string& out, int rows);
    bool ChangesOnOneRow() const;
    bool Erases(const ShownCell& first, int length, std::size_t position_after) const;
    void DrawChanges(std::string& out);
    void EraseRun(std::string& out, int row, int column, int length, const ShownCell& blank);
    std::string TooSmallFrame(const Screen& screen, TerminalSize size);
    void AskToGrow(std::string& out, int needed_rows, TerminalSize size);
    void DrawCell(std::string& out, int row, int column, const ShownCell& cell);
    void SetColours(std::string& out, const ShownCell& cell);
    void PlaceCursor(std::string& out, const Screen& screen, bool cells_drawn);

    ColourDepth depth_;
    GraphicsCellPicture graphics_picture_;
    Erasing erasing_;

    bool valid_ = false;  // shown_ is what the terminal shows
    ScreenMode shown_mode_ = ScreenMode::Text;
    std::uint64_t seen_count_ = 0;  // the screen's change count at the last frame
    std::array<ShownCell, kColumns * kMaxRows> shown_{};
    std::array<ShownCell, kColumns * kMaxRows> next_{};  // the picture to come, while scrolling
    std::vector<Change> changes_;
    std::vector<Change> scrolled_changes_;

    // The terminal's state as the frames left it.
    bool colours_known_ = false;
    ShownCell colours_;  // the colours and blinking in force
    int next_row_ = 0;   // where the next glyph lands without a cursor move; 0 when not known
    int next_column_ = 0;
    bool cursor_shown_ = false;
    bool cursor_shape_known_ = false;
    CursorShape cursor_shape_ = CursorShape::Underline;
    CursorState console_cursor_;
    enum class Showing { Nothing, Picture, Message };
    Showing showing_ = Showing::Nothing;

    TerminalSize size_;  // the terminal's size at the latest frame
    // A terminal too small for a screen is asked to grow: its own size before the first request
    // (rows 0 while there was none), the largest size asked for, and the size of the latest
    // request.
    TerminalSize own_size_;
    TerminalSize asked_size_;
    TerminalSize last_request_;

    // The message of a terminal too small for the screen; shown and up to date.
    bool message_shown_ = false;
    TerminalSize message_size_;
    ScreenMode message_mode_ = ScreenMode::Text;
    int message_rows_ = 0;
};
