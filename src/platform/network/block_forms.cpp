/*
 * Turns blocks of a graphics screen into bytes and back. BlockOf copies a cell's pixels out,
 * WriteBlock counts their colours and writes the form that fits, ReadBlock rebuilds the pixels
 * from the bytes and SetBlock paints them. ShortestFormOf makes the same choice as WriteBlock
 * without writing, so the two must change together. The glyph form carries a character code and no
 * pixels, so both ends must hold the same font.
 */
#include "platform/network/block_forms.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "console/font.h"

namespace {

constexpr int kFormShift = 6;
constexpr std::uint8_t kReservedBits = 0x30;

// The colour must be 0-15, or it would run into the reserved bits. The glyph form in colour 7
// gives 1 << 6 | 7 = 0x47.
std::uint8_t FirstByte(BlockForm form, std::uint8_t colour) {
    return static_cast<std::uint8_t>((static_cast<int>(form) << kFormShift) | colour);
}

// The block's mask for one colour: a bit per pixel, rows of 8 with the leftmost pixel in the top
// bit, as the font holds its glyphs.
Glyph MaskOf(const BlockPixels& pixels, std::uint8_t colour) {
    Glyph mask{};
    for (int y = 0; y < kCellHeightPx; ++y) {
        for (int x = 0; x < kCellWidthPx; ++x) {
            if (pixels[y * kCellWidthPx + x] == colour)
                mask[y] = static_cast<std::uint8_t>(mask[y] | (0x80 >> x));
        }
    }
    return mask;
}

// The inverse of MaskOf: the shift by 7 - x brings down the bit that MaskOf sets with 0x80 >> x,
// so x = 2 tests 0x20 in both.
BlockPixels PixelsOfMask(const Glyph& mask, std::uint8_t lit, std::uint8_t unlit) {
    BlockPixels pixels{};
    for (int y = 0; y < kCellHeightPx; ++y) {
        for (int x = 0; x < kCellWidthPx; ++x)
            pixels[y * kCellWidthPx + x] = (mask[y] >> (7 - x)) & 1 ? lit : unlit;
    }
    return pixels;
}

// The font's glyphs sorted by their masks, to find the character that a mask shows. Where two
// characters look alike the lower one is kept; either paints the same pixels.
const std::vector<std::pair<Glyph, std::uint8_t>>& GlyphsByMask() {
    // Built on the first call and shared by the later ones.
    static const std::vector<std::pair<Glyph, std::uint8_t>> glyphs = [] {
        std::vector<std::pair<Glyph, std::uint8_t>> sorted;
        for (int c = 0; c < 256; ++c)
            sorted.emplace_back(Font8x16()[c], static_cast<std::uint8_t>(c));
        // The sort must be stable: the entries go in by rising code and the comparison sees only
        // the masks, so of equal glyphs the lower code stays in front, where lower_bound finds it.
        std::stable_sort(sorted.begin(), sorted.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        return sorted;
    }();
    return glyphs;
}

std::optional<std::uint8_t> CharacterOf(const Glyph& mask) {
    const auto& glyphs = GlyphsByMask();
    const auto found =
        std::lower_bound(glyphs.begin(), glyphs.end(), mask,
                         [](const auto& entry, const Glyph& m) { return entry.first < m; });
    // lower_bound gives the first entry not below the mask, which may be another glyph or the end,
    // so the masks are compared before the code is used.
    if (found == glyphs.end() || found->first != mask)
        return std::nullopt;
    return found->second;
}

struct Colours {
    int count = 0;  // 1, 2, or 3 for more than two
    std::uint8_t first = 0;
    std::uint8_t second = 0;
};

// The top left pixel gives the first colour and the next different one the second: 7, 7, 0, 7
// counts 2 with first 7 and second 0. A third colour ends the scan at once.
Colours ColoursOf(const BlockPixels& pixels) {
    Colours colours{1, pixels[0], pixels[0]};
    for (const std::uint8_t p : pixels) {
        if (p == colours.first || (colours.count == 2 && p == colours.second))
            continue;
        if (colours.count == 2)
            return Colours{3, colours.first, colours.second};
        colours.count = 2;
        colours.second = p;
    }
    return colours;
}

// Two colours: the glyph form when one is black and the other's pixels are a glyph.
std::optional<std::uint8_t> GlyphCharacterOf(const BlockPixels& pixels, const Colours& colours) {
    // The glyph form has room for one colour and paints the rest 0, so a block of 2 and 7 cannot
    // use it.
    if (colours.first != 0 && colours.second != 0)
        return std::nullopt;
    // The black one may come first, when the top left pixel is background. The two differ, so just
    // one of them is not 0.
    const std::uint8_t lit = colours.first != 0 ? colours.first : colours.second;
    return CharacterOf(MaskOf(pixels, lit));
}

}  // namespace

BlockPixels BlockOf(const Screen& screen, int row, int column) {
    BlockPixels pixels{};
    // Rows and columns count from 1, pixels from 0: cell (2, 4) starts at x = 24, y = 16.
    const int left = (column - 1) * kCellWidthPx;
    const int top = (row - 1) * kCellHeightPx;
    for (int y = 0; y < kCellHeightPx; ++y) {
        for (int x = 0; x < kCellWidthPx; ++x)
            pixels[y * kCellWidthPx + x] = screen.pixel(left + x, top + y);
    }
    return pixels;
}

void SetBlock(Screen& screen, int row, int column, const BlockPixels& pixels) {
    const int left = (column - 1) * kCellWidthPx;
    const int top = (row - 1) * kCellHeightPx;
    for (int y = 0; y < kCellHeightPx; ++y) {
        for (int x = 0; x < kCellWidthPx; ++x)
            screen.SetPixel(left + x, top + y, pixels[y * kCellWidthPx + x]);
    }
}

BlockForm ShortestFormOf(const BlockPixels& pixels) {
    const Colours colours = ColoursOf(pixels);
    if (colours.count == 1)
        return BlockForm::Solid;
    if (colours.count == 3)
        return BlockForm::Raw;
    return GlyphCharacterOf(pixels, colours) ? BlockForm::Glyph : BlockForm::TwoColours;
}

void WriteBlock(const BlockPixels& pixels, WireWriter& out) {
    const Colours colours = ColoursOf(pixels);
    if (colours.count == 1) {
        out.U8(FirstByte(BlockForm::Solid, colours.first));
        return;
    }
    if (colours.count == 2) {
        // Tried before the mask, as it takes 2 bytes instead of 18.
        if (const auto character = GlyphCharacterOf(pixels, colours)) {
            const std::uint8_t lit = colours.first != 0 ? colours.first : colours.second;
            out.U8(FirstByte(BlockForm::Glyph, lit));
            out.U8(*character);
            return;
        }
        out.U8(FirstByte(BlockForm::TwoColours, 0));
        // The high four bits hold the colour of the mask's set bits, so the mask below must be
        // that of the first colour. Colours 7 and 4 give 0x74.
        out.U8(static_cast<std::uint8_t>(colours.first << 4 | colours.second));
        out.Bytes(MaskOf(pixels, colours.first));
        return;
    }
    out.U8(FirstByte(BlockForm::Raw, 0));
    // The left pixel of each pair goes in the high four bits. A block has 128 pixels, an even
    // count, so i + 1 stays inside it.
    for (int i = 0; i < kBlockPixels; i += 2)
        out.U8(static_cast<std::uint8_t>(pixels[i] << 4 | pixels[i + 1]));
}

bool ReadBlock(WireReader& in, BlockPixels& pixels) {
    const std::uint8_t first = in.U8();
    const auto form = static_cast<BlockForm>(first >> kFormShift);
    const auto colour = static_cast<std::uint8_t>(first & 0x0F);
    // The shift leaves 0-3, each of them a form, so only the other bits need a check. The two
    // forms that carry their colours in later bytes, or in none of the first, must have 0 here.
    if ((first & kReservedBits) != 0 ||
        ((form == BlockForm::TwoColours || form == BlockForm::Raw) && colour != 0)) {
        in.Fail();
        return false;
    }
    switch (form) {
        case BlockForm::Solid:
            pixels.fill(colour);
            break;
        case BlockForm::Glyph:
            pixels = PixelsOfMask(Font8x16()[in.U8()], colour, 0);
            break;
        case BlockForm::TwoColours: {
            const std::uint8_t both = in.U8();
            Glyph mask{};
            const auto bytes = in.Bytes(mask.size());
            std::copy(bytes.begin(), bytes.end(), mask.begin());
            pixels = PixelsOfMask(mask, static_cast<std::uint8_t>(both >> 4),
                                  static_cast<std::uint8_t>(both & 0x0F));
            break;
        }
        case BlockForm::Raw: {
            const auto bytes = in.Bytes(kBlockPixels / 2);
            for (std::size_t i = 0; i < bytes.size(); ++i) {
                pixels[2 * i] = static_cast<std::uint8_t>(bytes[i] >> 4);
                pixels[2 * i + 1] = static_cast<std::uint8_t>(bytes[i] & 0x0F);
            }
            break;
        }
    }
    // Reads that failed in the switch show only here, so after false the pixels may already be
    // overwritten and must not be used.
    return !in.failed();
}
