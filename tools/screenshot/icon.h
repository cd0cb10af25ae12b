// The game's icon, painted from its own glyphs: the striker ☻ with the ball "o" before him, two
// cells of the graphics screen as the duel shows them, in their colours on the black field.
//
// The picture is 16 x 16 pixels. It is enlarged by whole factors to the usual icon sizes, so
// every pixel of a glyph stays a sharp square, and the scalable form is the same grid with one
// square per lit pixel.
#pragma once

#include <optional>
#include <string>

#include "platform/window/window_picture.h"

inline constexpr int kIconSizePx = 16;

// The icon at a size in pixels, a whole multiple of 16; nothing for any other size.
std::optional<Picture> IconPicture(int size_px);

// The icon as an SVG document: the black field of 16 x 16 units, and for each colour one
// rectangle per run of lit pixels along a row.
std::string IconSvg();
