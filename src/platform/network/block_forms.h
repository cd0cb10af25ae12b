// An 8 x 16 block of the graphics screen (the pixels under one text cell) in the shortest of four
// forms: one solid colour (1 byte); a glyph of the font in one colour on black, as printing
// leaves it (2 bytes); two colours and a mask of which pixel has the first (18 bytes); or raw,
// two pixels a byte (65 bytes). The first byte holds the form in its top two bits and, for the
// solid and glyph forms, the colour in its low four; bits 4 and 5 are always 0.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "console/screen.h"
#include "platform/network/wire_bytes.h"

inline constexpr int kBlockPixels = kCellWidthPx * kCellHeightPx;
// Row by row from the top left, one attribute (0-15) each.
using BlockPixels = std::array<std::uint8_t, kBlockPixels>;

enum class BlockForm : std::uint8_t { Solid = 0, Glyph = 1, TwoColours = 2, Raw = 3 };

inline constexpr int kLongestBlockBytes = 1 + kBlockPixels / 2;

// The pixels of the block under the text cell (row, column) of a graphics screen.
BlockPixels BlockOf(const Screen& screen, int row, int column);
void SetBlock(Screen& screen, int row, int column, const BlockPixels& pixels);

// The form WriteBlock picks for the pixels.
BlockForm ShortestFormOf(const BlockPixels& pixels);
void WriteBlock(const BlockPixels& pixels, WireWriter& out);
// False (and the reader failed) for a block that breaks the rules above.
bool ReadBlock(WireReader& in, BlockPixels& pixels);
