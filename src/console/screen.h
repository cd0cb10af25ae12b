// The screen the console draws on: either the 80 x 25 text screen of character cells or the
// 640 x 480 graphics screen of 16-colour pixels, plus the cursor.
//
// Platforms read it to show it. Every write that really changes something bumps a change count,
// and each text cell (on the graphics screen: each 8 x 16 block of pixels under a text cell)
// remembers the count of its last change, so a platform redraws only what changed since it last
// looked. A write that leaves a cell as it was changes nothing, so the game's idle loops, which
// redraw the same score line again and again, cost a platform nothing.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

inline constexpr int kColumns = 80;
inline constexpr int kTextScreenRows = 25;
inline constexpr int kGraphicsScreenRows = 30;
inline constexpr int kMaxRows = 30;
inline constexpr int kWidthPx = 640;
inline constexpr int kHeightPx = 480;
inline constexpr int kCellWidthPx = 8;
inline constexpr int kCellHeightPx = 16;

enum class ScreenMode { Text, Graphics };
enum class CursorShape { Underline, Block };

// A text cell: a code page 437 character and a VGA attribute byte (bits 0-3 foreground,
// bits 4-6 background, bit 7 blink).
struct Cell {
    std::uint8_t character = ' ';
    std::uint8_t attribute = 0x07;
    friend bool operator==(const Cell&, const Cell&) = default;
};

// The attribute byte for a console foreground (0-31, 16-31 blinking) and background (0-7).
constexpr std::uint8_t TextAttribute(int foreground, int background) {
    return static_cast<std::uint8_t>((foreground & 15) | ((background & 7) << 4) |
                                     (foreground >= 16 ? 0x80 : 0));
}
constexpr int ForegroundOf(std::uint8_t attribute) {
    return attribute & 15;
}
constexpr int BackgroundOf(std::uint8_t attribute) {
    return (attribute >> 4) & 7;
}
constexpr bool BlinksOf(std::uint8_t attribute) {
    return (attribute & 0x80) != 0;
}

// A palette colour: red, green and blue of 0-63 each, as the VGA DAC holds them.
struct Rgb6 {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    friend bool operator==(const Rgb6&, const Rgb6&) = default;
};
using Palette = std::array<Rgb6, 16>;

// The standard 16 colours of the PC, used by the text screen and as the graphics screen's
// palette after it is entered.
const Palette& StandardPalette();

// A colour in 8 bits per part, as 0x00RRGGBB, the form in which windows, pictures and terminals
// take their colours.
using Rgb8 = std::uint32_t;

// A 6-bit DAC colour part in 8 bits: v * 255 / 63, rounded to the nearest, so 0 stays 0, 63
// becomes 255 and 42 becomes 170, the usual VGA values.
constexpr std::uint8_t Part8FromPart6(std::uint8_t v) {
    return static_cast<std::uint8_t>((v * 255 + 31) / 63);
}
constexpr Rgb8 Rgb8FromRgb6(Rgb6 c) {
    return (Rgb8{Part8FromPart6(c.red)} << 16) | (Rgb8{Part8FromPart6(c.green)} << 8) |
           Rgb8{Part8FromPart6(c.blue)};
}

// Where the console's cursor stands and how it is shown. The column runs 1-81; 81 is the
// pending-wrap state and is shown on column 80.
struct CursorState {
    int row = 1;
    int column = 1;
    bool visible = false;
    CursorShape shape = CursorShape::Underline;
    friend bool operator==(const CursorState&, const CursorState&) = default;
};

class Screen {
  public:
    Screen();

    ScreenMode mode() const { return mode_; }
    int rows() const { return mode_ == ScreenMode::Text ? kTextScreenRows : kGraphicsScreenRows; }

    // Text screen cells, rows and columns from 1.
    Cell cell(int row, int column) const { return cells_[CellIndex(row, column)]; }
    void SetCell(int row, int column, Cell cell);

    // Graphics screen pixels, attributes 0-15. Coordinates must lie on the screen.
    std::uint8_t pixel(int x, int y) const { return pixels_[y * kWidthPx + x]; }
    void SetPixel(int x, int y, std::uint8_t attribute);
    // Sets a horizontal run of pixels, x_first..x_last inclusive, all on the screen.
    void FillPixelRun(int y, int x_first, int x_last, std::uint8_t attribute);

    // The palette in force: the standard one on the text screen, settable on the graphics one.
    const Palette& palette() const { return palette_; }
    void SetPaletteEntry(int attribute, Rgb6 colour);

    // The seam of the printing rules, the same on both screens. On the graphics screen a glyph
    // paints its whole 8 x 16 cell: glyph pixels in the attribute's foreground, the rest 0.
    void PutGlyph(int row, int column, std::uint8_t character, std::uint8_t attribute);
    // Moves rows top_row+1..bottom_row up by one row; bottom_row becomes blank.
    void ScrollUp(int top_row, int bottom_row, std::uint8_t blank_attribute);
    // Every cell (every pixel) blank.
    void Clear(std::uint8_t blank_attribute);

    // Mode switches; each clears the new screen and resets the palette.
    void EnterText();
    void EnterGraphics();

    const CursorState& cursor() const { return cursor_; }
    void SetCursor(const CursorState& cursor);

    // Change tracking (see the top of this file).
    std::uint64_t change_count() const { return change_count_; }
    std::uint64_t cell_changed_at(int row, int column) const {
        return cell_stamps_[CellIndex(row, column)];
    }
    // The count at the last change that affects every cell: a mode switch or a palette change.
    std::uint64_t layout_changed_at() const { return layout_stamp_; }

  private:
    static int CellIndex(int row, int column) { return (row - 1) * kColumns + (column - 1); }
    void TouchCell(int row, int column);
    void TouchPixel(int x, int y) { TouchCell(y / kCellHeightPx + 1, x / kCellWidthPx + 1); }
    void TouchAll();
    // Sets the pixel row y to the kWidthPx attributes at source.
    void WritePixelRow(int y, const std::uint8_t* source);

    ScreenMode mode_ = ScreenMode::Text;
    std::array<Cell, kColumns * kMaxRows> cells_{};
    std::vector<std::uint8_t> pixels_;
    Palette palette_;
    CursorState cursor_;
    std::uint64_t change_count_ = 1;
    std::uint64_t layout_stamp_ = 1;
    std::array<std::uint64_t, kColumns * kMaxRows> cell_stamps_{};
};
