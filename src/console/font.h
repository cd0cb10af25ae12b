// The 8 x 16 code page 437 glyphs of the graphics screen, converted at build time from the Linux
// console font. Row 0 is the top; the most significant bit of a row is the leftmost pixel.
#pragma once

#include <array>
#include <cstdint>

using Glyph = std::array<std::uint8_t, 16>;

const std::array<Glyph, 256>& Font8x16();
