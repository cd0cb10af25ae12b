// One text cell of the graphics screen is 8 x 16 pixels; a terminal cell can show a character in
// one colour on another. The rule, in order:
//
// 1. Text. A cell whose pixels are exactly one glyph of the font in one attribute, on attribute
//    0, is shown as that character in the attribute's palette colour on the colour of attribute 0.
//    An all-zero cell is a blank. So printed text stays text. Text in an attribute whose palette
//    colour is the background's, as the duel's hidden score digits, is shown as a blank.
// 2. Two attributes (a drawing on black, or two colours alone). The cell is cut into four
//    quadrants of 4 x 8 pixels. A quadrant shows the higher of the two attributes when it holds
//    at least half of the quadrant's pixels, else the lower one; the quadrant block character of
//    that pattern is shown with the higher attribute in front. Thin grass blades that stand close
//    together make a green quadrant, the 11 x 11 dots of the enlarged score keep their gaps.
// 3. Three or more attributes. The cell is cut into an upper and a lower half of 8 x 8 pixels,
//    shown as an upper half block. A half is attribute 0 when fewer than half of its pixels are
//    drawn (not 0). Otherwise it shows the drawn attribute that is most concentrated in it: the
//    one with the largest part of its pixels in the cell lying in this half, among those covering
//    at least a sixteenth of the half (ties: more pixels in the half, then the lower attribute).
//    A thin strip of one colour along an edge then shows there even where another colour covers
//    more of the half: the ground strip under the grass shows as the lower half of the bottom row.
#include "platform/terminal/graphics_cells.h"

#include <array>
#include <cstdint>

#include "console/cp437.h"
#include "console/glyph_recognition.h"

namespace {

using Counts = std::array<int, 16>;

constexpr int kQuadrantWidthPx = kCellWidthPx / 2;
constexpr int kHalfHeightPx = kCellHeightPx / 2;

// The quadrant block characters by pattern: bit 0 upper left, 1 upper right, 2 lower left,
// 3 lower right.
constexpr std::array<std::string_view, 16> kQuadrantBlocks = {
    " ",      "\u2598", "\u259D", "\u2580", "\u2596", "\u258C", "\u259E", "\u259B",
    "\u2597", "\u259A", "\u2590", "\u259C", "\u2584", "\u2599", "\u259F", "\u2588",
};
constexpr std::string_view kUpperHalfBlock = "\u2580";

struct CellPixels {
    const Screen& screen;
    int left;
    int top;
    std::uint8_t at(int dx, int dy) const { return screen.pixel(left + dx, top + dy); }
};

Counts CountArea(const CellPixels& cell, int dx0, int dy0, int width_px, int height_px) {
    Counts counts{};
    for (int dy = dy0; dy < dy0 + height_px; ++dy) {
        for (int dx = dx0; dx < dx0 + width_px; ++dx)
            ++counts[cell.at(dx, dy)];
    }
    return counts;
}

CellPicture TwoAttributePicture(const CellPixels& cell, const Palette& palette, int low, int high) {
    int pattern = 0;
    for (int quadrant = 0; quadrant < 4; ++quadrant) {
        const int dx0 = (quadrant % 2) * kQuadrantWidthPx;
        const int dy0 = (quadrant / 2) * kHalfHeightPx;
        const Counts counts = CountArea(cell, dx0, dy0, kQuadrantWidthPx, kHalfHeightPx);
        if (2 * counts[high] >= kQuadrantWidthPx * kHalfHeightPx)
            pattern |= 1 << quadrant;
    }
    return CellPicture{kQuadrantBlocks[pattern], palette[high], palette[low]};
}

int HalfAttribute(const Counts& half, const Counts& cell) {
    constexpr int kHalfPx = kCellWidthPx * kHalfHeightPx;
    if (2 * (kHalfPx - half[0]) < kHalfPx)
        return 0;
    const auto eligible = [&](int attribute) { return 16 * half[attribute] >= kHalfPx; };
    // Whether attribute a beats attribute b; the shares half / cell compared in whole numbers.
    const auto beats = [&](int a, int b) {
        if (eligible(a) != eligible(b))
            return eligible(a);
        const std::int64_t share_a = std::int64_t{half[a]} * cell[b];
        const std::int64_t share_b = std::int64_t{half[b]} * cell[a];
        if (share_a != share_b)
            return share_a > share_b;
        return half[a] > half[b];
    };
    int best = 0;
    for (int attribute = 1; attribute < 16; ++attribute) {
        if (half[attribute] == 0)
            continue;
        if (best == 0 || beats(attribute, best))
            best = attribute;
    }
    return best;
}

CellPicture HalvesPicture(const CellPixels& cell, const Palette& palette, const Counts& all) {
    const Counts upper = CountArea(cell, 0, 0, kCellWidthPx, kHalfHeightPx);
    const Counts lower = CountArea(cell, 0, kHalfHeightPx, kCellWidthPx, kHalfHeightPx);
    return CellPicture{kUpperHalfBlock, palette[HalfAttribute(upper, all)],
                       palette[HalfAttribute(lower, all)]};
}

}  // namespace

CellPicture PictureOfGraphicsCell(const Screen& screen, int row, int column) {
    const Palette& palette = screen.palette();
    if (const auto glyph = RecogniseGlyph(screen, row, column)) {
        // Text whose colour the palette has made the background's is invisible on the screen;
        // a blank keeps it out of the terminal's text too, where it could be selected.
        const bool hidden = palette[glyph->attribute] == palette[0];
        return CellPicture{hidden ? Cp437ToUtf8(' ') : Cp437ToUtf8(glyph->character),
                           palette[glyph->attribute], palette[0]};
    }
    const CellPixels cell{screen, (column - 1) * kCellWidthPx, (row - 1) * kCellHeightPx};
    const Counts all = CountArea(cell, 0, 0, kCellWidthPx, kCellHeightPx);
    int present = 0;
    int low = -1;
    int high = -1;
    for (int attribute = 0; attribute < 16; ++attribute) {
        if (all[attribute] == 0)
            continue;
        ++present;
        if (low < 0)
            low = attribute;
        high = attribute;
    }
    if (present == 2)
        return TwoAttributePicture(cell, palette, low, high);
    return HalvesPicture(cell, palette, all);
}
