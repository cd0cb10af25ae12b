/*
 * Plots each panel's step intervals into one in-memory picture and hands it to the PNG writer.
 * WriteIntervalPlot sizes the canvas for the grid and gives DrawPanel each panel's top left
 * corner; DrawPanel turns deviations from the ideal step into pixel positions and draws through
 * Canvas. Later drawing covers earlier drawing, so the bands come first and the dots last. Canvas
 * clips only at the picture's edge, so a long title can run into the next panel.
 */
#include "interval_plot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "console/font.h"
#include "png_writer.h"

namespace {

constexpr int kPanelWidth = 600;
constexpr int kPanelHeight = 260;
constexpr int kMarginLeft = 72;  // for the scale
constexpr int kMarginTop = 32;   // for the title
constexpr int kMarginRight = 12;
constexpr int kMarginBottom = 16;
constexpr double kRangeMs = 1.0;  // above and below the ideal step

constexpr Rgb8 kBackground = 0xFFFFFF;
constexpr Rgb8 kText = 0x202020;
constexpr Rgb8 kIdeal = 0x808080;
constexpr Rgb8 kMedianBand = 0x2E8B57;  // 0.1 ms
constexpr Rgb8 kTailBand = 0xE08000;    // 0.5 ms
constexpr Rgb8 kStep = 0x1F4FBF;
constexpr Rgb8 kBeyond = 0xC00000;  // further off than the scale goes

class Canvas {
  public:
    Canvas(int width, int height) {
        picture_.width_px = width;
        picture_.height_px = height;
        picture_.pixels.assign(static_cast<std::size_t>(width * height), kBackground);
    }
    const Picture& picture() const { return picture_; }

    // Radius 2 gives a 5 x 5 square without its corners: the + 1 lets in (2, 1), where 4 + 1 = 5,
    // while (2, 2), with 8, stays out.
    void Dot(int x, int y, int radius, Rgb8 colour) {
        for (int dy = -radius; dy <= radius; ++dy) {
            for (int dx = -radius; dx <= radius; ++dx) {
                if (dx * dx + dy * dy <= radius * radius + 1)
                    Set(x + dx, y + dy, colour);
            }
        }
    }
    // A horizontal line; dashed when dash is not 0.
    void Line(int x0, int x1, int y, Rgb8 colour, int dash = 0) {
        // Both ends are drawn. The dashes count from the picture's left edge, not from x0: with
        // dash 4, columns 72-75 are drawn and 76-79 left out.
        for (int x = x0; x <= x1; ++x) {
            if (dash == 0 || (x / dash) % 2 == 0)
                Set(x, y, colour);
        }
    }
    void Text(int x, int y, const std::string& text, Rgb8 colour) {
        for (const char c : text) {
            const Glyph& glyph = Font8x16()[static_cast<unsigned char>(c)];
            for (int row = 0; row < 16; ++row) {
                for (int column = 0; column < 8; ++column) {
                    if (glyph[static_cast<std::size_t>(row)] & (0x80 >> column))
                        Set(x + column, y + row, colour);
                }
            }
            x += 8;
        }
    }

  private:
    void Set(int x, int y, Rgb8 colour) {
        if (x >= 0 && y >= 0 && x < picture_.width_px && y < picture_.height_px)
            picture_.pixels[static_cast<std::size_t>(y * picture_.width_px + x)] = colour;
    }

    Picture picture_;
};

std::string Milliseconds(double ms) {
    char text[16];
    std::snprintf(text, sizeof text, "%+.1f ms", ms);
    return text;
}

void DrawPanel(Canvas& canvas, int left, int top, const PlotPanel& panel) {
    const int plot_left = left + kMarginLeft;
    const int plot_right = left + kPanelWidth - kMarginRight;
    const int plot_top = top + kMarginTop;
    const int plot_bottom = top + kPanelHeight - kMarginBottom;
    // An offset of +1 ms lands on plot_top and -1 ms on plot_bottom. In the top row these are 32
    // and 244, so +0.5 ms gives a share of 0.25 and y = 32 + 53 = 85.
    const auto y_of = [&](double off_ms) {
        const double share = (kRangeMs - off_ms) / (2 * kRangeMs);
        return plot_top + static_cast<int>(std::lround(share * (plot_bottom - plot_top)));
    };
    char title[128];
    std::snprintf(title, sizeof title, "%s: %zu steps of %.3f ms", panel.title.c_str(),
                  panel.intervals_ms.size(), panel.ideal_ms);
    canvas.Text(left + 8, top + 4, title, kText);
    struct Band {
        double off_ms;
        Rgb8 colour;
        int dash;
    };
    const Band bands[] = {
        {1.0, kIdeal, 2},       {0.5, kTailBand, 6},  {0.1, kMedianBand, 4}, {0.0, kIdeal, 0},
        {-0.1, kMedianBand, 4}, {-0.5, kTailBand, 6}, {-1.0, kIdeal, 2},
    };
    for (const Band& band : bands)
        canvas.Line(plot_left, plot_right, y_of(band.off_ms), band.colour, band.dash);
    for (const double mark : {1.0, 0.5, 0.0, -0.5, -1.0})
        canvas.Text(left + 4, y_of(mark) - 8, mark == 0 ? "   0 ms" : Milliseconds(mark), kText);
    const std::size_t count = panel.intervals_ms.size();
    for (std::size_t i = 0; i < count; ++i) {
        const double off_ms = panel.intervals_ms[i] - panel.ideal_ms;
        const double shown = std::clamp(off_ms, -kRangeMs, kRangeMs);
        // Each dot sits in the middle of an equal share of the width: 4 intervals over 516 pixels
        // put the first at 72 + 64 = 136 in the leftmost panel.
        const int x =
            plot_left + static_cast<int>((plot_right - plot_left) * (i + 0.5) /
                                         static_cast<double>(std::max<std::size_t>(count, 1)));
        // The clamp returns a value within the range unchanged, so the exact comparison holds; a
        // step 1.4 ms too long is drawn at the +1 ms edge in kBeyond.
        canvas.Dot(x, y_of(shown), 2, shown == off_ms ? kStep : kBeyond);
    }
}

}  // namespace

bool WriteIntervalPlot(const std::vector<PlotPanel>& panels, int columns, const std::string& path,
                       std::string& error) {
    // Rounded up, so that a part-filled last row gets its space: 5 panels in 2 columns give 6 / 2
    // = 3 rows. The number of columns must be at least 1, since it divides here and below.
    const int rows = (static_cast<int>(panels.size()) + columns - 1) / columns;
    Canvas canvas(columns * kPanelWidth, rows * kPanelHeight);
    for (std::size_t i = 0; i < panels.size(); ++i) {
        const int column = static_cast<int>(i) % columns;
        const int row = static_cast<int>(i) / columns;
        DrawPanel(canvas, column * kPanelWidth, row * kPanelHeight, panels[i]);
    }
    return WritePng(canvas.picture(), path, error);
}
