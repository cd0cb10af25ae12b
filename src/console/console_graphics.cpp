// The graphics screen's own operations: entering and leaving it, the palette, lines, boxes,
// read-back, and capturing and putting back images. Text on the graphics screen goes through
// the printing rules shared with the text screen; only the pixels below them are handled here.
//
// Points arrive as reals and are rounded half to even. They are kept as whole doubles until
// they are cut to the screen, so a point far off the screen still gives the right slope.
#include <algorithm>
#include <cmath>

#include "console/console.h"
#include "console/line.h"

namespace {

// Turns drawing requests given as real points into pixel reads and writes on screen_. Points are
// checked and rounded to whole doubles, then either cut to the screen (lines, boxes) or refused
// when outside it (images). These checks come before the first write, so a refused call changes
// neither the screen nor the buffer. Lines, boxes and images set last_point_, where the next line
// may start; reading a pixel leaves it alone. CaptureImage and PutImage share one buffer layout:
// width and height, then each row as four bit planes.
constexpr Point kScreenMiddle{kWidthPx / 2, kHeightPx / 2};
constexpr int kCaptureHeaderBytes = 4;
constexpr int kBitPlanes = 4;

WholePoint RoundedPoint(Point point) {
    Require(std::isfinite(point.x) && std::isfinite(point.y));
    // Halves go to even only under the default floating-point rounding mode: 2.5 gives 2 and 3.5
    // gives 4.
    return WholePoint{std::nearbyint(double{point.x}), std::nearbyint(double{point.y})};
}

// Loses nothing for a point from RoundedPoint, because a float rounded to a whole number is still
// exactly a float.
Point AsPoint(WholePoint point) {
    return Point{static_cast<float>(point.x), static_cast<float>(point.y)};
}

// Compares as doubles, before any cast to int. A coordinate of -0.5 has already become negative
// zero, which counts as 0 and is on the screen.
bool OnScreen(WholePoint point) {
    return point.x >= 0 && point.x < kWidthPx && point.y >= 0 && point.y < kHeightPx;
}

// Only for points on the screen.
PixelPoint ToPixel(WholePoint point) {
    return PixelPoint{static_cast<int>(point.x), static_cast<int>(point.y)};
}

void RequireColour(int colour) {
    Require(colour >= 0 && colour <= 15);
}

int BytesPerPlaneRow(int width_px) {
    // Rounds up to whole bytes: 8 pixels take 1 byte, 9 take 2.
    return (width_px + 7) / 8;
}

std::size_t CaptureBytes(int width_px, int height_px) {
    // An image 10 wide and 3 high takes 4 + 3 * 4 * 2 = 28 bytes.
    return kCaptureHeaderBytes +
           static_cast<std::size_t>(height_px) * kBitPlanes * BytesPerPlaneRow(width_px);
}

std::uint8_t Combine(PutMode mode, std::uint8_t screen, std::uint8_t stored) {
    switch (mode) {
        case PutMode::Or:
            return screen | stored;
        case PutMode::And:
            return screen & stored;
        case PutMode::InvertedCopy:
            // Flips all four bits of an attribute, so 5 becomes 10; stored never exceeds 15
            // because it is built from four planes.
            return 15 - stored;
        case PutMode::Copy:
            return stored;
        case PutMode::Xor:
            // Putting the same image twice at the same place in this mode restores what was there.
            return screen ^ stored;
    }
    FailCall();  // a mode value outside the five
}

int ReadLittleEndian16(std::span<const std::uint8_t> bytes, std::size_t offset) {
    return bytes[offset] | (bytes[offset + 1] << 8);
}

void WriteLittleEndian16(std::span<std::uint8_t> bytes, std::size_t offset, int value) {
    // Low byte first: 640 is stored as 0x80, 0x02.
    bytes[offset] = static_cast<std::uint8_t>(value & 0xFF);
    bytes[offset + 1] = static_cast<std::uint8_t>(value >> 8);
}

}  // namespace

void Console::SwitchToGraphics() {
    Require(screen_.mode() == ScreenMode::Text);
    screen_.EnterGraphics();
    SetCursorPosition(1, 1);
    foreground_ = 15;
    background_ = 0;
    // A first line drawn without a start point begins here.
    last_point_ = kScreenMiddle;
}

void Console::SwitchToText() {
    RequireGraphics();
    screen_.EnterText();
    SetCursorPosition(1, 1);
    foreground_ = 7;
    background_ = 0;
    last_point_ = kScreenMiddle;
}

void Console::SetPaletteEntry(int attribute, std::uint32_t colour_value) {
    RequireGraphics();
    RequireColour(attribute);
    // Red sits in the lowest byte, then green, then blue: 8255 is 32 * 256 + 63, so red 63, green
    // 32, blue 0.
    const auto red = static_cast<std::uint8_t>(colour_value & 0xFF);
    const auto green = static_cast<std::uint8_t>((colour_value >> 8) & 0xFF);
    const auto blue = static_cast<std::uint8_t>((colour_value >> 16) & 0xFF);
    Require((colour_value >> 24) == 0 && red <= 63 && green <= 63 && blue <= 63);
    screen_.SetPaletteEntry(attribute, Rgb6{red, green, blue});
}

void Console::DrawLine(Point to) {
    DrawLine(last_point_, to, foreground_);
}

void Console::DrawLine(Point from, Point to) {
    DrawLine(from, to, foreground_);
}

void Console::DrawLine(Point from, Point to, int colour) {
    RequireGraphics();
    RequireColour(colour);
    const WholePoint start = RoundedPoint(from);
    const WholePoint end = RoundedPoint(to);
    // A line that misses the screen gives no piece and draws nothing, yet last_point_ still moves
    // below.
    if (const auto piece = ClipLine(start, end, kWidthPx, kHeightPx)) {
        const auto attribute = static_cast<std::uint8_t>(colour);
        for (const PixelPoint& p : LinePixels(piece->from, piece->to)) {
            screen_.SetPixel(p.x, p.y, attribute);
        }
    }
    // Keeps the uncut end, so a following line from a point off the screen has its true slope.
    last_point_ = AsPoint(end);
}

void Console::FillBox(Point corner1, Point corner2, int colour) {
    RequireGraphics();
    RequireColour(colour);
    const WholePoint a = RoundedPoint(corner1);
    const WholePoint b = RoundedPoint(corner2);
    // The corners may come in any order. Cutting happens in doubles because casting a far-off
    // coordinate straight to int would be undefined.
    const double left = std::max(std::min(a.x, b.x), 0.0);
    const double right = std::min(std::max(a.x, b.x), double{kWidthPx - 1});
    const double top = std::max(std::min(a.y, b.y), 0.0);
    const double bottom = std::min(std::max(a.y, b.y), double{kHeightPx - 1});
    // A box wholly off one side ends up reversed: x from -50 to -10 gives left 0 and right -10, so
    // nothing is filled.
    if (left <= right && top <= bottom) {
        const auto attribute = static_cast<std::uint8_t>(colour);
        for (int y = static_cast<int>(top); y <= static_cast<int>(bottom); ++y) {
            screen_.FillPixelRun(y, static_cast<int>(left), static_cast<int>(right), attribute);
        }
    }
    last_point_ = AsPoint(b);
}

int Console::ReadPixel(float x, float y) const {
    RequireGraphics();
    const WholePoint point = RoundedPoint(Point{x, y});
    if (!OnScreen(point))
        return -1;
    const PixelPoint pixel = ToPixel(point);
    return screen_.pixel(pixel.x, pixel.y);
}

void Console::CaptureImage(Point corner1, Point corner2, std::span<std::uint8_t> buffer) {
    RequireGraphics();
    const WholePoint a = RoundedPoint(corner1);
    const WholePoint b = RoundedPoint(corner2);
    Require(OnScreen(a) && OnScreen(b));  // there are no pixels to capture off the screen
    const PixelPoint p = ToPixel(a);
    const PixelPoint q = ToPixel(b);
    const int left = std::min(p.x, q.x);
    const int top = std::min(p.y, q.y);
    // Both corners belong to the image: x from 5 to 12 is 8 pixels wide.
    const int width_px = std::abs(q.x - p.x) + 1;
    const int height_px = std::abs(q.y - p.y) + 1;
    Require(buffer.size() >= CaptureBytes(width_px, height_px));

    WriteLittleEndian16(buffer, 0, width_px);
    WriteLittleEndian16(buffer, 2, height_px);
    const int row_bytes = BytesPerPlaneRow(width_px);
    std::size_t offset = kCaptureHeaderBytes;
    for (int y = top; y < top + height_px; ++y) {
        for (int plane = 0; plane < kBitPlanes; ++plane) {
            // The bits below are only ever OR-ed in, so old buffer contents must go first; this
            // also leaves the padding bits of the last byte zero.
            std::fill_n(buffer.begin() + static_cast<std::ptrdiff_t>(offset), row_bytes, 0);
            for (int dx = 0; dx < width_px; ++dx) {
                if ((screen_.pixel(left + dx, y) >> plane) & 1) {
                    // The leftmost pixel takes the top bit: dx 10 sets 0x20 in the second byte of
                    // the plane row.
                    buffer[offset + dx / 8] |= static_cast<std::uint8_t>(0x80 >> (dx % 8));
                }
            }
            offset += row_bytes;
        }
    }
    // The second corner as given, even when it is not the bottom right one.
    last_point_ = AsPoint(b);
}

void Console::PutImage(Point top_left, std::span<const std::uint8_t> buffer, PutMode mode) {
    RequireGraphics();
    Require(mode >= PutMode::Or && mode <= PutMode::Xor);
    // The header must be present before its two sizes can be read; the full length is checked once
    // they are known.
    Require(buffer.size() >= kCaptureHeaderBytes);
    const int width_px = ReadLittleEndian16(buffer, 0);
    const int height_px = ReadLittleEndian16(buffer, 2);
    Require(width_px >= 1 && height_px >= 1);
    Require(buffer.size() >= CaptureBytes(width_px, height_px));
    const WholePoint corner = RoundedPoint(top_left);
    Require(OnScreen(corner));
    const PixelPoint origin = ToPixel(corner);
    // An image is never cut at the edge: one that would stick out by a single pixel is refused
    // whole.
    Require(origin.x + width_px - 1 < kWidthPx && origin.y + height_px - 1 < kHeightPx);

    const int row_bytes = BytesPerPlaneRow(width_px);
    std::size_t offset = kCaptureHeaderBytes;
    for (int dy = 0; dy < height_px; ++dy) {
        for (int dx = 0; dx < width_px; ++dx) {
            std::uint8_t stored = 0;
            for (int plane = 0; plane < kBitPlanes; ++plane) {
                // The four plane rows of one image row lie one after another, so the same pixel's
                // bits are row_bytes apart. Bits set in planes 1 and 3 give attribute 10.
                const std::uint8_t byte = buffer[offset + plane * row_bytes + dx / 8];
                if ((byte << (dx % 8)) & 0x80)
                    stored |= static_cast<std::uint8_t>(1 << plane);
            }
            const int x = origin.x + dx;
            const int y = origin.y + dy;
            screen_.SetPixel(x, y, Combine(mode, screen_.pixel(x, y), stored));
        }
        // Skips all four plane rows at once, since the loop above reads them together for each
        // pixel.
        offset += static_cast<std::size_t>(kBitPlanes) * row_bytes;
    }
    last_point_ = AsPoint(corner);
}
