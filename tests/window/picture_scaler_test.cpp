// The sharp scaling of the picture: whole factors, the text screen's stretched lines, and a change
// rescaled in place.
#include "platform/window/picture_scaler.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "platform/window/screen_painter.h"

namespace {

constexpr Rgb8 kBlack = 0x000000;

struct RescaleCase {
    const char* name;
    ScreenMode mode;
    int output_width_px;
    int output_height_px;
};

// A small change rescaled in place gives the picture scaled afresh, and everything the change
// alters lies in the rectangle it gives, which is all the window sends to the display.
TEST(PictureScaler, RescalingAChangeEqualsScalingAfresh) {
    const std::vector<RescaleCase> cases = {
        {"text, once", ScreenMode::Text, 720, 540},
        {"text, once with borders", ScreenMode::Text, 1024, 768},
        {"text, three times", ScreenMode::Text, 2160, 1620},
        {"text, smaller than once", ScreenMode::Text, 600, 451},
        {"graphics, twice", ScreenMode::Graphics, 1280, 960},
        {"graphics, smaller than once", ScreenMode::Graphics, 500, 500},
    };
    for (const RescaleCase& c : cases) {
        Screen screen;
        if (c.mode == ScreenMode::Graphics)
            screen.EnterGraphics();
        for (int column = 1; column <= kColumns; ++column)
            screen.PutGlyph(12, column, '#', TextAttribute(column % 16, column % 7));
        const PictureLayout layout = LayoutPicture(c.mode, c.output_width_px, c.output_height_px);
        const Picture before = PaintScreen(screen, {});
        PictureScaler scaler;
        scaler.Reset(before, layout);
        EXPECT_TRUE(scaler.Fits(before, layout)) << c.name;
        EXPECT_EQ(scaler.scaled().pixels, ScalePicture(before, layout).pixels) << c.name;

        // Cells in the corners, beside each other and alone, as the painter reports them.
        ScreenPainter painter;
        painter.Update(screen, {});
        for (const auto& [row, column] : {std::pair{1, 1}, std::pair{12, 40}, std::pair{13, 41},
                                          std::pair{screen.rows(), kColumns}}) {
            const Picture old_scaled = scaler.scaled();
            if (c.mode == ScreenMode::Graphics)
                screen.SetPixel((column - 1) * kCellWidthPx + 3, (row - 1) * kCellHeightPx, 12);
            else
                screen.SetCell(row, column, {219, TextAttribute(15, 1)});
            const PixelRect changed = painter.Update(screen, {});
            const PixelRect sent = scaler.Rescale(painter.picture(), changed);
            const Picture fresh = ScalePicture(painter.picture(), layout);
            ASSERT_EQ(scaler.scaled().pixels, fresh.pixels)
                << c.name << " " << row << ":" << column;
            for (int y = 0; y < fresh.height_px; ++y) {
                for (int x = 0; x < fresh.width_px; ++x) {
                    if (fresh.at(x, y) == old_scaled.at(x, y))
                        continue;
                    EXPECT_TRUE(x >= sent.x && x < sent.x + sent.width && y >= sent.y &&
                                y < sent.y + sent.height)
                        << c.name << ": " << x << ", " << y << " changed outside the rectangle";
                }
            }
        }
    }
}

// A window made huge and then small again gives the memory of the huge picture back.
TEST(PictureScaler, ShrinkingGivesTheLargePictureBack) {
    const Picture picture = PaintScreen(Screen{}, {});
    PictureScaler scaler;
    scaler.Reset(picture, LayoutPicture(ScreenMode::Text, 7680, 4320));
    const std::size_t huge = scaler.scaled().pixels.size();
    scaler.Reset(picture, LayoutPicture(ScreenMode::Text, 800, 600));
    const std::size_t small = scaler.scaled().pixels.size();
    ASSERT_LT(small * 16, huge);
    EXPECT_LT(scaler.scaled().pixels.capacity(), 2 * small);
    EXPECT_EQ(scaler.scaled().pixels, ScalePicture(picture, scaler.layout()).pixels);
}

TEST(ScalePicture, WholeFactorsGiveSharpSquares) {
    Screen screen;
    screen.EnterGraphics();
    screen.SetPixel(10, 20, 4);
    screen.SetPixel(11, 20, 14);
    const Picture picture = PaintScreen(screen, {});
    const PictureLayout layout = LayoutPicture(ScreenMode::Graphics, 1280, 960);
    const Picture scaled = ScalePicture(picture, layout);
    ASSERT_EQ(scaled.width_px, 1280);
    ASSERT_EQ(scaled.height_px, 960);
    for (int y = 38; y < 44; ++y) {
        for (int x = 18; x < 26; ++x) {
            EXPECT_EQ(scaled.at(x, y), picture.at(x / 2, y / 2)) << x << ", " << y;
        }
    }
}

TEST(ScalePicture, TextLinesStretchWithOneBlendedLinePerEdge) {
    Screen screen;
    screen.SetCell(1, 1, {219, TextAttribute(15, 0)});  // full block, white
    const Picture picture = PaintScreen(screen, {});
    const Picture scaled = ScalePicture(picture, LayoutPicture(ScreenMode::Text, 720, 540));
    ASSERT_EQ(scaled.width_px, 720);
    ASSERT_EQ(scaled.height_px, 540);
    // 16 lines become 21.6: lines 0-20 white, line 21 between, line 22 black.
    for (int y = 0; y <= 20; ++y)
        EXPECT_EQ(scaled.at(4, y), 0xFFFFFFu) << y;
    const Rgb8 between = scaled.at(4, 21);
    EXPECT_NE(between, 0xFFFFFFu);
    EXPECT_NE(between, kBlack);
    EXPECT_EQ(between & 0xFF, (between >> 8) & 0xFF);
    EXPECT_EQ(scaled.at(4, 22), kBlack);
    // Across, the nine dots stay exact.
    EXPECT_EQ(scaled.at(8, 10), 0xFFFFFFu);
    EXPECT_EQ(scaled.at(9, 10), kBlack);
}

}  // namespace
