// A cell is read back by turning its lit pixels into a glyph-shaped bit pattern and looking the
// pattern up in the font. Some glyphs share a shape (the blanks 0, 32 and 255, for one); the
// lookup prefers printable ASCII, then the rest of the upper half, then the control-code glyphs,
// so a shape reads back as the character a person would have typed for it.
#include "console/glyph_recognition.h"

#include <map>

#include "console/font.h"

namespace {

const std::map<Glyph, std::uint8_t>& CharacterOfShape() {
    static const std::map<Glyph, std::uint8_t> table = [] {
        std::map<Glyph, std::uint8_t> shapes;
        const auto add = [&](int first, int last) {
            for (int code = first; code <= last; ++code) {
                shapes.emplace(Font8x16()[code], static_cast<std::uint8_t>(code));
            }
        };
        add(32, 126);   // printable ASCII first
        add(128, 255);  // then the upper half
        add(0, 31);     // then the glyphs of the control codes
        add(127, 127);
        return shapes;
    }();
    return table;
}

}  // namespace

std::optional<RecognisedGlyph> RecogniseGlyph(const Screen& screen, int row, int column) {
    // The text screen has no pixels to read.
    if (screen.mode() != ScreenMode::Graphics)
        return std::nullopt;
    const int left = (column - 1) * kCellWidthPx;
    const int top = (row - 1) * kCellHeightPx;
    Glyph shape{};
    std::uint8_t ink = 0;
    for (int dy = 0; dy < kCellHeightPx; ++dy) {
        for (int dx = 0; dx < kCellWidthPx; ++dx) {
            const std::uint8_t attribute = screen.pixel(left + dx, top + dy);
            if (attribute == 0)
                continue;
            if (ink != 0 && attribute != ink)
                return std::nullopt;  // two colours: no glyph
            ink = attribute;
            shape[dy] |= static_cast<std::uint8_t>(0x80 >> dx);
        }
    }
    if (ink == 0)
        return RecognisedGlyph{' ', 0};
    const auto& shapes = CharacterOfShape();
    const auto found = shapes.find(shape);
    if (found == shapes.end())
        return std::nullopt;
    return RecognisedGlyph{found->second, ink};
}
