#include "console/line.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <utility>

#include "console/rounding.h"

std::vector<PixelPoint> LinePixels(PixelPoint from, PixelPoint to) {
    if (to.x < from.x)
        std::swap(from, to);
    const std::int64_t dx = std::int64_t{to.x} - from.x;
    const std::int64_t dy = std::int64_t{to.y} - from.y;
    const int y_step = dy < 0 ? -1 : 1;
    const bool along_x = dx > std::llabs(dy);
    const std::int64_t b = along_x ? dx : std::llabs(dy);
    const std::int64_t a = along_x ? std::llabs(dy) : dx;

    std::vector<PixelPoint> pixels;
    pixels.reserve(static_cast<std::size_t>(b) + 1);
    for (std::int64_t j = 0; j <= b; ++j) {
        // floor(a * j / b + 3/4) in whole numbers; b = 0 is the single pixel of a point.
        const std::int64_t across = b == 0 ? 0 : (4 * a * j + 3 * b) / (4 * b);
        const auto along = static_cast<int>(j);
        const auto side = static_cast<int>(across);
        pixels.push_back(along_x ? PixelPoint{from.x + along, from.y + y_step * side}
                                 : PixelPoint{from.x + side, from.y + y_step * along});
    }
    return pixels;
}

namespace {

// One side of the screen in the form p * t <= q, t running from 0 at one end to 1 at the other.
struct Side {
    double p;
    double q;
};

PixelPoint OnScreen(double x, double y, int width_px, int height_px) {
    return PixelPoint{std::clamp(RoundHalfEven(x), 0, width_px - 1),
                      std::clamp(RoundHalfEven(y), 0, height_px - 1)};
}

}  // namespace

// Liang and Barsky's cut: the part of the line with every side's inequality true is the piece
// between t_first and t_last.
std::optional<LineSegment> ClipLine(WholePoint from, WholePoint to, int width_px, int height_px) {
    const double dx = to.x - from.x;
    const double dy = to.y - from.y;
    const double right = width_px - 1;
    const double bottom = height_px - 1;
    const Side sides[] = {
        {-dx, from.x}, {dx, right - from.x}, {-dy, from.y}, {dy, bottom - from.y}};
    double t_first = 0;
    double t_last = 1;
    for (const Side& side : sides) {
        if (side.p == 0) {
            if (side.q < 0)
                return std::nullopt;  // parallel to this side and outside it
            continue;
        }
        const double t = side.q / side.p;
        if (side.p < 0) {
            t_first = std::max(t_first, t);
        } else {
            t_last = std::min(t_last, t);
        }
    }
    if (t_first > t_last)
        return std::nullopt;
    const auto at = [&](double t) {
        if (t == 0)
            return OnScreen(from.x, from.y, width_px, height_px);
        if (t == 1)
            return OnScreen(to.x, to.y, width_px, height_px);
        return OnScreen(from.x + t * dx, from.y + t * dy, width_px, height_px);
    };
    return LineSegment{at(t_first), at(t_last)};
}
