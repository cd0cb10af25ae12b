#include "console/line.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <utility>

#include "console/errors.h"
#include "console/wide_integer.h"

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

// A place on the line as the fraction num / den (den > 0) of the way from its start to its end.
struct Fraction {
    WideInteger num;
    WideInteger den;
};

bool Before(const Fraction& a, const Fraction& b) {
    return a.num * b.den < b.num * a.den;
}

// One side of the screen: the line lies on its inner side where p * t <= q, and meets it where
// the coordinate across the side equals edge (x for the left and right sides, y for the others).
struct Side {
    WideInteger p;
    WideInteger q;
    bool fixes_x;
    int edge;
};

// An end of the visible piece: where along the line it lies, and the side it crosses there;
// none when it is an end point of the line itself.
struct Cut {
    Fraction t;
    const Side* side = nullptr;
};

// The whole number nearest to num / den (den > 0), halves to the even one, for a quotient that
// lies between 0 and limit.
int RoundedQuotient(const WideInteger& num, const WideInteger& den, int limit) {
    // The largest whole number k with k * den <= num, by halving the range.
    int low = 0;
    int high = limit;
    while (low < high) {
        const int middle = low + (high - low + 1) / 2;
        if (WideInteger{middle} * den <= num) {
            low = middle;
        } else {
            high = middle - 1;
        }
    }
    const WideInteger twice_rest = (num - WideInteger{low} * den) * WideInteger{2};
    const bool up = twice_rest > den || (twice_rest == den && low % 2 == 1);
    return up ? low + 1 : low;
}

bool WithinSinglePrecision(WholePoint point) {
    constexpr double kLargest = std::numeric_limits<float>::max();
    return std::fabs(point.x) <= kLargest && std::fabs(point.y) <= kLargest;
}

}  // namespace

// Liang and Barsky's cut, in exact fractions: the part of the line with every side's inequality
// true is the piece between the first and the last cut. Each cut on a side lies exactly on that
// side's edge; only its other coordinate is rounded, once, from its exact value. The same cut in
// floating point loses whole pixels, or all but one, once an end point lies some 10^16 pixels
// away.
std::optional<LineSegment> ClipLine(WholePoint from, WholePoint to, int width_px, int height_px) {
    Require(WithinSinglePrecision(from) && WithinSinglePrecision(to));
    const WideInteger x0 = WideInteger::FromWhole(from.x);
    const WideInteger y0 = WideInteger::FromWhole(from.y);
    const WideInteger dx = WideInteger::FromWhole(to.x) - x0;
    const WideInteger dy = WideInteger::FromWhole(to.y) - y0;
    const int right = width_px - 1;
    const int bottom = height_px - 1;
    const Side sides[] = {{-dx, x0, true, 0},
                          {dx, WideInteger{right} - x0, true, right},
                          {-dy, y0, false, 0},
                          {dy, WideInteger{bottom} - y0, false, bottom}};

    Cut first{{0, 1}};
    Cut last{{1, 1}};
    for (const Side& side : sides) {
        if (side.p == 0) {
            if (side.q < 0)
                return std::nullopt;  // parallel to this side and outside it
            continue;
        }
        if (side.p < 0) {
            const Fraction t{-side.q, -side.p};  // where the line comes in over this side
            if (Before(first.t, t))
                first = {t, &side};
        } else {
            const Fraction t{side.q, side.p};  // where it goes out
            if (Before(t, last.t))
                last = {t, &side};
        }
    }
    if (Before(last.t, first.t))
        return std::nullopt;

    const auto at = [&](const Cut& cut, WholePoint end) {
        if (!cut.side)
            return PixelPoint{static_cast<int>(end.x), static_cast<int>(end.y)};  // on the screen
        const Fraction& t = cut.t;
        if (cut.side->fixes_x)
            return PixelPoint{cut.side->edge,
                              RoundedQuotient(y0 * t.den + t.num * dy, t.den, bottom)};
        return PixelPoint{RoundedQuotient(x0 * t.den + t.num * dx, t.den, right), cut.side->edge};
    };
    return LineSegment{at(first, from), at(last, to)};
}
