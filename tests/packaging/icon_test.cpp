// The icon: the striker and the ball from the font, centred, enlarged by whole factors, and the
// scalable form the same pixels as squares.
#include "icon.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>

#include "console/font.h"
#include "console/screen.h"

namespace {

constexpr Rgb8 kBlack = 0x000000;
constexpr Rgb8 kBlue = 0x0000AA;
constexpr Rgb8 kLightGrey = 0xAAAAAA;

bool GlyphLit(std::uint8_t glyph, int row, int x) {
    return row >= 0 && row < kCellHeightPx && ((Font8x16()[glyph][row] >> (7 - x)) & 1) != 0;
}

// The rows of the icon that hold a lit pixel.
std::vector<int> LitRows(const Picture& icon) {
    std::vector<int> rows;
    for (int y = 0; y < icon.height_px; ++y) {
        for (int x = 0; x < icon.width_px; ++x) {
            if (icon.at(x, y) != kBlack) {
                rows.push_back(y);
                break;
            }
        }
    }
    return rows;
}

TEST(IconPicture, TheStrikerAndTheBallFromTheFontInTheirColours) {
    const auto icon = IconPicture(16);
    ASSERT_TRUE(icon);
    ASSERT_EQ(icon->width_px, 16);
    ASSERT_EQ(icon->height_px, 16);
    const std::vector<int> rows = LitRows(*icon);
    ASSERT_FALSE(rows.empty());
    // As many blank rows above the glyphs as below them (one more below for an odd count).
    const int above = rows.front();
    const int below = 15 - rows.back();
    EXPECT_TRUE(below == above || below == above + 1) << above << " above, " << below << " below";
    // Each pixel is its glyph's: the glyphs' first lit row lands on the icon's first lit row.
    int first_glyph_row = 0;
    while (!GlyphLit(2, first_glyph_row, 1) && first_glyph_row < kCellHeightPx)
        ++first_glyph_row;
    const int shift = first_glyph_row - above;
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            const bool striker = x < 8;
            const std::uint8_t glyph = striker ? 2 : 'o';
            const Rgb8 lit = striker ? kBlue : kLightGrey;
            EXPECT_EQ(icon->at(x, y), GlyphLit(glyph, y + shift, x % 8) ? lit : kBlack)
                << "x " << x << ", y " << y;
        }
    }
}

TEST(IconPicture, LargerSizesMakeEachPixelABlock) {
    const auto small = IconPicture(16);
    ASSERT_TRUE(small);
    for (const int size : {32, 48, 64, 128, 256}) {
        const auto icon = IconPicture(size);
        ASSERT_TRUE(icon) << size;
        ASSERT_EQ(icon->width_px, size);
        ASSERT_EQ(icon->height_px, size);
        const int factor = size / 16;
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x)
                ASSERT_EQ(icon->at(x, y), small->at(x / factor, y / factor)) << size;
        }
    }
}

TEST(IconPicture, OnlyWholeMultiplesOf16) {
    for (const int size : {-16, 0, 8, 15, 17, 24, 100})
        EXPECT_FALSE(IconPicture(size)) << size;
}

// The SVG's rectangles painted onto a black 16 x 16 picture, in the colour of their group. The
// document has one element per line.
Picture PaintSvg(const std::string& svg) {
    Picture picture{16, 16, std::vector<Rgb8>(256, kBlack)};
    std::istringstream lines(svg);
    std::string line;
    unsigned colour = kBlack;
    while (std::getline(lines, line)) {
        int x = 0, y = 0, width = 0, height = 0;
        if (std::sscanf(line.c_str(), " <g fill=\"#%6x\">", &colour) == 1)
            continue;
        if (std::sscanf(line.c_str(), " <rect x=\"%d\" y=\"%d\" width=\"%d\" height=\"%d\"/>", &x,
                        &y, &width, &height) != 4)
            continue;
        for (int dy = 0; dy < height; ++dy) {
            for (int dx = 0; dx < width; ++dx)
                picture.pixels.at(static_cast<std::size_t>((y + dy) * 16 + x + dx)) = colour;
        }
    }
    return picture;
}

TEST(IconSvg, ItsSquaresAreThePixelsOfTheIcon) {
    const std::string svg = IconSvg();
    EXPECT_NE(svg.find(R"(viewBox="0 0 16 16")"), std::string::npos);
    EXPECT_NE(svg.find(R"(<rect width="16" height="16" fill="#000000"/>)"), std::string::npos);
    EXPECT_NE(svg.find("</svg>"), std::string::npos);
    const auto icon = IconPicture(16);
    ASSERT_TRUE(icon);
    EXPECT_EQ(PaintSvg(svg).pixels, icon->pixels);
}

}  // namespace
