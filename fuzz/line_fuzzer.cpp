// Fuzzes drawing lines on the graphics screen with end points anywhere single-precision reals
// reach, and checks what was drawn against the true line through the two rounded end points.
//
// The visible part of the line is the part of the segment on the screen, from pixel 0 to 639 and
// from 0 to 479. What must hold:
// - Something is drawn exactly when the visible part is not empty; only in the line's colour.
// - The drawn pixels are one straight piece: one pixel in every column of its width (or every
//   row of its height), each one step at most from the one before, all steps the same way.
// - Its two ends are within half a pixel of the visible part's: the drawn piece spans the same
//   columns and rows as the visible part, each end to within half a pixel. An end point that
//   lies on the screen is drawn itself.
// - Every pixel lies near the visible part: within half a pixel along the piece, and within 5/4
//   of a pixel across it. Across, the step rule alone puts a pixel up to 3/4 on towards the end
//   point, and a cut end point rounded to its pixel moves the piece by up to half a pixel more.
// - The piece the cut gives lies on the screen, so no pixel is written outside it.
// All of it is decided exactly: the sides of the line that points lie on are signs of sums of
// products, which are computed without loss (see ExactSign).
//
// An input is a form byte and six 32-bit little-endian words w0 to w5 (missing bytes are 0).
// A word is read as a place near the screen, -64 to 703.75 in quarter pixels (Near), or as the
// bits of a single-precision real, the largest one for infinities and NaNs (AnyReal). By the
// form byte (modulo 8) the line runs
//     0  from near (w0, w1) to near (w2, w3)
//     1  from near (w0, w1) to any (w2, w3)
//     2  from any (w0, w1) to near (w2, w3)
//     3  from any (w0, w1) to any (w2, w3)
//     4  from any (w0, w1) to its opposite, through the screen's top left corner
//     5  from (-|any w0|, near w2) to (|any w1|, near w3): far left to far right
//     6  from (near w2, -|any w0|) to (near w3, |any w1|): far above to far below
//     7  from any (w0, w1) to its mirror image through near (w2, w3)
// and w4 gives the colour (1 to 15).
#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <vector>

#include "console/console.h"
#include "console/line.h"
#include "platform/scripted/scripted_platform.h"

namespace {

[[noreturn]] void Fail(const char* what, Point from, Point to) {
    std::fprintf(stderr, "line broken: %s (from %.9g, %.9g to %.9g, %.9g)\n", what, from.x, from.y,
                 to.x, to.y);
    std::abort();
}

float Near(std::uint32_t word) {
    return static_cast<float>(static_cast<int>(word % 3072) - 256) / 4;
}

float AnyReal(std::uint32_t word) {
    const float value = std::bit_cast<float>(word);
    if (std::isfinite(value))
        return value;
    return std::signbit(value) ? -std::numeric_limits<float>::max()
                               : std::numeric_limits<float>::max();
}

struct LineInput {
    Point from;
    Point to;
    int colour;
};

LineInput ReadLine(const std::uint8_t* data, std::size_t size) {
    std::array<std::uint32_t, 6> w{};
    for (std::size_t i = 1; i < size && i <= 4 * w.size(); ++i)
        w[(i - 1) / 4] |= std::uint32_t{data[i]} << (8 * ((i - 1) % 4));
    const int form = size > 0 ? data[0] % 8 : 0;
    const Point near_a{Near(w[0]), Near(w[1])};
    const Point near_b{Near(w[2]), Near(w[3])};
    const Point any_a{AnyReal(w[0]), AnyReal(w[1])};
    const Point any_b{AnyReal(w[2]), AnyReal(w[3])};
    const float far_a = std::fabs(AnyReal(w[0]));
    const float far_b = std::fabs(AnyReal(w[1]));
    LineInput line{};
    switch (form) {
        case 0:
            line = {near_a, near_b, 0};
            break;
        case 1:
            line = {near_a, any_b, 0};
            break;
        case 2:
            line = {any_a, near_b, 0};
            break;
        case 3:
            line = {any_a, any_b, 0};
            break;
        case 4:
            line = {any_a, {-any_a.x, -any_a.y}, 0};
            break;
        case 5:
            line = {{-far_a, near_b.x}, {far_b, near_b.y}, 0};
            break;
        case 6:
            line = {{near_b.x, -far_a}, {near_b.y, far_b}, 0};
            break;
        default:  // rounded to the nearest real, the mirror image is always finite
            line = {any_a, {2 * near_b.x - any_a.x, 2 * near_b.y - any_a.y}, 0};
            break;
    }
    line.colour = 1 + static_cast<int>(w[4] % 15);
    return line;
}

// Coordinates are held in units of 1/1024 pixel, so that the half and quarter pixels of the
// checks (and a margin of one unit) are whole numbers too. The largest single-precision real is
// below 2^128, so every coordinate stays below 2^138 and every product below 2^277: far inside
// the range of a double, and never near its smallest values.
constexpr double kUnit = 1024;

// The exact sign of a sum of products of whole doubles. Each product is split into its rounded
// value and its rounding error, both doubles (the error by a fused multiply-add); the terms are
// gathered into an expansion, a sum of doubles whose binary digits do not overlap, kept in
// increasing order of magnitude (Shewchuk's "grow expansion", with Knuth's two-sum). The largest
// part of such an expansion decides its sign.
class ExactSign {
  public:
    void AddProduct(double a, double b) {
        const double product = a * b;
        Add(product);
        Add(std::fma(a, b, -product));
    }

    int sign() const {
        for (int i = count_ - 1; i >= 0; --i) {
            if (parts_[i] != 0)
                return parts_[i] > 0 ? 1 : -1;
        }
        return 0;
    }

  private:
    void Add(double value) {
        std::array<double, kCapacity> grown{};
        int grown_count = 0;
        double carried = value;
        for (int i = 0; i < count_; ++i) {
            const double sum = carried + parts_[i];
            const double from_part = sum - carried;
            const double error = (carried - (sum - from_part)) + (parts_[i] - from_part);
            if (error != 0)
                grown[grown_count++] = error;
            carried = sum;
        }
        if (carried != 0)
            grown[grown_count++] = carried;
        parts_ = grown;
        count_ = grown_count;
    }

    static constexpr int kCapacity = 16;  // one part per term at most: six products, two each
    std::array<double, kCapacity> parts_{};
    int count_ = 0;
};

struct ExactPoint {
    double x;
    double y;
};

// A closed box, left <= x <= right and top <= y <= bottom; empty when the bounds cross.
struct Box {
    double left;
    double right;
    double top;
    double bottom;
};

Box Intersection(const Box& a, const Box& b) {
    return {std::fmax(a.left, b.left), std::fmin(a.right, b.right), std::fmax(a.top, b.top),
            std::fmin(a.bottom, b.bottom)};
}

struct Segment {
    ExactPoint a;
    ExactPoint b;

    // Which side of the line from a to b the point q lies on (0: on the line):
    // (b - a) x (q - a), multiplied out so that no difference of two coordinates is rounded.
    int Side(ExactPoint q) const {
        ExactSign s;
        s.AddProduct(b.x, q.y);
        s.AddProduct(-b.x, a.y);
        s.AddProduct(-a.x, q.y);
        s.AddProduct(-b.y, q.x);
        s.AddProduct(b.y, a.x);
        s.AddProduct(a.y, q.x);
        return s.sign();
    }

    // Whether the segment meets the closed box. Two convex shapes are apart exactly when an
    // axis separates them: here the x axis, the y axis or the line's own normal.
    bool Meets(const Box& box) const {
        if (box.left > box.right || box.top > box.bottom)
            return false;
        if (std::fmax(a.x, b.x) < box.left || std::fmin(a.x, b.x) > box.right ||
            std::fmax(a.y, b.y) < box.top || std::fmin(a.y, b.y) > box.bottom)
            return false;
        const int sides[] = {Side({box.left, box.top}), Side({box.right, box.top}),
                             Side({box.left, box.bottom}), Side({box.right, box.bottom})};
        bool all_left = true;
        bool all_right = true;
        for (const int side : sides) {
            all_left = all_left && side > 0;
            all_right = all_right && side < 0;
        }
        return !all_left && !all_right;
    }
};

constexpr Box kScreenBox{0, (kWidthPx - 1) * kUnit, 0, (kHeightPx - 1) * kUnit};
constexpr double kHalf = kUnit / 2;

struct Drawn {
    std::vector<PixelPoint> pixels;  // by row, then column
    int left = kWidthPx;
    int right = -1;
    int top = kHeightPx;
    int bottom = -1;
};

Drawn ReadDrawn(const Screen& screen, const LineInput& line) {
    Drawn drawn;
    for (int y = 0; y < kHeightPx; ++y) {
        for (int x = 0; x < kWidthPx; ++x) {
            const int attribute = screen.pixel(x, y);
            if (attribute == 0)
                continue;
            if (attribute != line.colour)
                Fail("a pixel in another colour", line.from, line.to);
            drawn.pixels.push_back({x, y});
            drawn.left = std::min(drawn.left, x);
            drawn.right = std::max(drawn.right, x);
            drawn.top = std::min(drawn.top, y);
            drawn.bottom = std::max(drawn.bottom, y);
        }
    }
    return drawn;
}

// Whether the pixels make one straight piece with one pixel in each place along the axis given
// (x when along_x): each one step at most across from the one before, all steps the same way.
bool OnePieceAlong(const Drawn& drawn, bool along_x) {
    const int first = along_x ? drawn.left : drawn.top;
    const int last = along_x ? drawn.right : drawn.bottom;
    std::vector<int> across(static_cast<std::size_t>(last - first + 1), -1);
    for (const PixelPoint& p : drawn.pixels) {
        int& slot = across[static_cast<std::size_t>((along_x ? p.x : p.y) - first)];
        if (slot != -1)
            return false;  // two pixels in one place
        slot = along_x ? p.y : p.x;
    }
    int direction = 0;
    for (std::size_t i = 1; i < across.size(); ++i) {
        const int step = across[i] - across[i - 1];
        if (across[i - 1] == -1 || across[i] == -1 || std::abs(step) > 1)
            return false;
        if (step != 0 && direction != 0 && step != direction)
            return false;
        direction = step != 0 ? step : direction;
    }
    return true;
}

// The visible part's extent along one axis against the drawn piece's, first to last: each end
// within half a pixel (by a margin of one unit on the outer side, which only widens the check).
void CheckExtent(const Segment& line, bool along_x, int first, int last, const LineInput& in) {
    const auto up_to = [&](double bound) {  // the screen where the coordinate is <= bound
        Box box = kScreenBox;
        (along_x ? box.right : box.bottom) = std::fmin(along_x ? box.right : box.bottom, bound);
        return box;
    };
    const auto from = [&](double bound) {  // the screen where the coordinate is >= bound
        Box box = kScreenBox;
        (along_x ? box.left : box.top) = std::fmax(along_x ? box.left : box.top, bound);
        return box;
    };
    if (!line.Meets(up_to(first * kUnit + kHalf)))
        Fail("the visible part begins more than half a pixel after the drawn piece", in.from,
             in.to);
    if (line.Meets(up_to(first * kUnit - kHalf - 1)))
        Fail("the visible part begins more than half a pixel before the drawn piece", in.from,
             in.to);
    if (!line.Meets(from(last * kUnit - kHalf)))
        Fail("the visible part ends more than half a pixel before the drawn piece", in.from, in.to);
    if (line.Meets(from(last * kUnit + kHalf + 1)))
        Fail("the visible part ends more than half a pixel after the drawn piece", in.from, in.to);
}

// Near the visible part: within half a pixel along the piece and 5/4 of a pixel across it.
void CheckNearTheLine(const Segment& line, const Drawn& drawn, bool along_x, const LineInput& in) {
    const double along = kHalf;
    const double across = kUnit * 5 / 4;
    const double half_width = along_x ? along : across;
    const double half_height = along_x ? across : along;
    for (const PixelPoint& p : drawn.pixels) {
        const Box around{p.x * kUnit - half_width, p.x * kUnit + half_width,
                         p.y * kUnit - half_height, p.y * kUnit + half_height};
        if (!line.Meets(Intersection(kScreenBox, around)))
            Fail("a pixel lies too far from the visible part of the line", in.from, in.to);
    }
}

bool OnScreen(double x, double y) {
    return x >= 0 && x < kWidthPx && y >= 0 && y < kHeightPx;
}

bool IsDrawn(const Screen& screen, double x, double y) {
    return screen.pixel(static_cast<int>(x), static_cast<int>(y)) != 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const LineInput in = ReadLine(data, size);
    // Points are rounded to whole pixels, halves to the even one, before anything else.
    const WholePoint from{std::nearbyint(double{in.from.x}), std::nearbyint(double{in.from.y})};
    const WholePoint to{std::nearbyint(double{in.to.x}), std::nearbyint(double{in.to.y})};

    if (const auto piece = ClipLine(from, to, kWidthPx, kHeightPx)) {
        for (const PixelPoint& end : {piece->from, piece->to}) {
            if (end.x < 0 || end.x >= kWidthPx || end.y < 0 || end.y >= kHeightPx)
                Fail("the cut piece leaves the screen", in.from, in.to);
        }
    }

    ScriptedPlatform platform;
    Console con(platform);
    con.SwitchToGraphics();
    con.DrawLine(in.from, in.to, in.colour);
    const Screen& screen = con.screen();
    const Drawn drawn = ReadDrawn(screen, in);

    const Segment line{{from.x * kUnit, from.y * kUnit}, {to.x * kUnit, to.y * kUnit}};
    const bool visible = line.Meets(kScreenBox);
    if (drawn.pixels.empty()) {
        if (visible)
            Fail("nothing drawn of a line that crosses the screen", in.from, in.to);
        return 0;
    }
    if (!visible)
        Fail("pixels drawn of a line that misses the screen", in.from, in.to);

    const bool along_x = OnePieceAlong(drawn, true);
    if (!along_x && !OnePieceAlong(drawn, false))
        Fail("the drawn pixels are not one straight piece", in.from, in.to);
    CheckExtent(line, true, drawn.left, drawn.right, in);
    CheckExtent(line, false, drawn.top, drawn.bottom, in);
    CheckNearTheLine(line, drawn, along_x, in);
    for (const WholePoint& end : {from, to}) {
        if (OnScreen(end.x, end.y) && !IsDrawn(screen, end.x, end.y))
            Fail("an end point on the screen is not drawn", in.from, in.to);
    }
    return 0;
}
