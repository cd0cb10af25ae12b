#include "icon.h"

#include <algorithm>
#include <cstdio>
#include <map>

#include "console/font.h"
#include "console/screen.h"
#include "platform/window/screen_painter.h"

namespace {

constexpr std::uint8_t kStrikerGlyph = 2;  // ☻
constexpr std::uint8_t kBallGlyph = 'o';
constexpr int kStrikerColour = 1;  // blue
constexpr int kBallColour = 7;     // light grey
constexpr int kRow = 2;            // any row with one above it: the square reaches into it

// The first pixel row of the square, relative to the top of the cells: the rows the two glyphs
// light lie in its middle (rows 2-11 of the cells make 3 blank rows above and 3 below).
int SquareTopRow() {
    int first = kCellHeightPx;
    int last = -1;
    for (const std::uint8_t glyph : {kStrikerGlyph, kBallGlyph}) {
        for (int row = 0; row < kCellHeightPx; ++row) {
            if (Font8x16()[glyph][row] != 0) {
                first = std::min(first, row);
                last = std::max(last, row);
            }
        }
    }
    return (first + last + 1 - kIconSizePx) / 2;
}

// The 16 x 16 pixels, cut from the graphics screen as the window paints it.
Picture IconPixels() {
    Screen screen;
    screen.EnterGraphics();
    screen.PutGlyph(kRow, 1, kStrikerGlyph, TextAttribute(kStrikerColour, 0));
    screen.PutGlyph(kRow, 2, kBallGlyph, TextAttribute(kBallColour, 0));
    const Picture whole = PaintScreen(screen, BlinkState{});
    const int top = (kRow - 1) * kCellHeightPx + SquareTopRow();
    Picture icon{kIconSizePx, kIconSizePx, {}};
    for (int y = 0; y < kIconSizePx; ++y) {
        for (int x = 0; x < kIconSizePx; ++x)
            icon.pixels.push_back(whole.at(x, top + y));
    }
    return icon;
}

std::string HexColour(Rgb8 colour) {
    char text[8];
    std::snprintf(text, sizeof text, "#%06x", static_cast<unsigned>(colour & 0xFFFFFF));
    return text;
}

}  // namespace

std::optional<Picture> IconPicture(int size_px) {
    if (size_px < kIconSizePx || size_px % kIconSizePx != 0)
        return std::nullopt;
    const int factor = size_px / kIconSizePx;
    const Picture pixels = IconPixels();
    Picture icon{size_px, size_px, {}};
    icon.pixels.reserve(static_cast<std::size_t>(size_px) * size_px);
    for (int y = 0; y < size_px; ++y) {
        for (int x = 0; x < size_px; ++x)
            icon.pixels.push_back(pixels.at(x / factor, y / factor));
    }
    return icon;
}

std::string IconSvg() {
    const Picture pixels = IconPixels();
    const Rgb8 field = pixels.at(0, 0);
    // Runs of one colour along each row, by colour, so each colour is one group.
    std::map<Rgb8, std::string> runs;
    for (int y = 0; y < kIconSizePx; ++y) {
        for (int x = 0; x < kIconSizePx;) {
            const Rgb8 colour = pixels.at(x, y);
            int end = x + 1;
            while (end < kIconSizePx && pixels.at(end, y) == colour)
                ++end;
            if (colour != field) {
                runs[colour] += "    <rect x=\"" + std::to_string(x) + "\" y=\"" +
                                std::to_string(y) + "\" width=\"" + std::to_string(end - x) +
                                "\" height=\"1\"/>\n";
            }
            x = end;
        }
    }
    const std::string size = std::to_string(kIconSizePx);
    std::string svg =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" +
        size + "\" height=\"" + size + "\" viewBox=\"0 0 " + size + " " + size +
        "\" shape-rendering=\"crispEdges\">\n"
        "  <rect width=\"" +
        size + "\" height=\"" + size + "\" fill=\"" + HexColour(field) + "\"/>\n";
    for (const auto& [colour, rects] : runs)
        svg += "  <g fill=\"" + HexColour(colour) + "\">\n" + rects + "  </g>\n";
    return svg + "</svg>\n";
}
