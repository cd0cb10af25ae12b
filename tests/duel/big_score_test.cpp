// The enlarged score on a bare graphics screen, pixel by pixel against the font: the number
// printed invisibly in row 1, one 11 x 11 grey dot per lit pixel of the scan.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/console.h"
#include "console/font.h"
#include "console/number_text.h"
#include "duel/duel_state.h"
#include "platform/scripted/scripted_platform.h"

namespace {

using namespace duel;

using Pixels = std::vector<std::uint8_t>;

Pixels PixelsOf(const Screen& screen) {
    Pixels pixels;
    for (int y = 0; y < kHeightPx; ++y) {
        for (int x = 0; x < kWidthPx; ++x)
            pixels.push_back(screen.pixel(x, y));
    }
    return pixels;
}

void Paint(Pixels& pixels, int x1, int y1, int x2, int y2, std::uint8_t attribute) {
    for (int y = y1; y <= y2 && y < kHeightPx; ++y) {
        for (int x = x1; x <= x2 && x < kWidthPx; ++x)
            pixels[y * kWidthPx + x] = attribute;
    }
}

// What BigScore leaves on a blank screen: the text " n" and three blanks in colour 15 on row 1,
// and a dot for every lit glyph pixel with x and y from the scan start on.
Pixels Expected(float n, int scan_start) {
    Pixels pixels(kWidthPx * kHeightPx, 0);
    const std::string text = NumberText(n) + "   ";
    for (std::size_t i = 0; i < text.size(); ++i) {
        const Glyph& glyph = Font8x16()[static_cast<unsigned char>(text[i])];
        for (int gy = 0; gy < 16; ++gy) {
            for (int gx = 0; gx < 8; ++gx) {
                if (!((glyph[gy] >> (7 - gx)) & 1))
                    continue;
                const int x = 8 * static_cast<int>(i) + gx;
                pixels[gy * kWidthPx + x] = 15;
                if (x >= scan_start && gy >= scan_start) {
                    Paint(pixels, 20 * x + 30, 20 * gy + 100, 20 * x + 40, 20 * gy + 110, 7);
                }
            }
        }
    }
    return pixels;
}

void ExpectPixels(const Pixels& actual, const Pixels& expected) {
    int mismatches = 0;
    for (std::size_t i = 0; i < actual.size(); ++i) {
        if (actual[i] != expected[i] && ++mismatches <= 10) {
            ADD_FAILURE() << "pixel " << i % kWidthPx << "," << i / kWidthPx << " is "
                          << int(actual[i]) << ", not " << int(expected[i]);
        }
    }
    EXPECT_EQ(mismatches, 0);
}

class BigScoreTest : public testing::Test {
  protected:
    void SetUp() override {
        con.SwitchToGraphics();
        con.SetPaletteEntry(15, 0);
    }
    ScriptedPlatform platform;
    Console con{platform};
};

struct DigitsCase {
    float n;
    int scan_start;
};

class Digits : public BigScoreTest, public testing::WithParamInterface<DigitsCase> {};

// The glyph's top pixel row counts only in player 1's scan, which starts at 0.
TEST_P(Digits, DotsFollowTheFontPixelByPixel) {
    BigScore(con, GetParam().n, GetParam().scan_start);
    ExpectPixels(PixelsOf(con.screen()), Expected(GetParam().n, GetParam().scan_start));
    // The number itself is there, in the colour that shows black.
    EXPECT_EQ(con.screen().palette()[15], (Rgb6{0, 0, 0}));
}

INSTANTIATE_TEST_SUITE_P(Numbers, Digits,
                         testing::Values(DigitsCase{1, 0}, DigitsCase{1, 1}, DigitsCase{12, 0},
                                         DigitsCase{12, 1}, DigitsCase{7, 0}, DigitsCase{99, 1}));

TEST_F(BigScoreTest, DigitOneSitsInColumns190To340) {
    BigScore(con, 1, 0);
    int lit = 0;
    for (int y = 0; y < kHeightPx; ++y) {
        for (int x = 0; x < kWidthPx; ++x) {
            if (con.screen().pixel(x, y) != 7)
                continue;
            ++lit;
            EXPECT_GE(x, 190);
            EXPECT_LE(x, 340);
            EXPECT_GE(y, 100);
            EXPECT_LE(y, 410);
        }
    }
    EXPECT_GT(lit, 0);
}

// PrintNumber's trailing blank and the two blanks after it cover up to column 5, so a 3 leaves
// no trace of any longer number before it, even one of four digits (columns 2 to 5).
class ShorterAfterLonger : public BigScoreTest, public testing::WithParamInterface<float> {};

TEST_P(ShorterAfterLonger, LeavesNoTraceOfTheLongerNumber) {
    BigScore(con, GetParam(), 0);
    con.FillBox({0, 100}, {639, 479}, 0);  // the dots gone, as after the put-back
    BigScore(con, 3, 1);
    ExpectPixels(PixelsOf(con.screen()), Expected(3, 1));
}

INSTANTIATE_TEST_SUITE_P(Longer, ShorterAfterLonger, testing::Values(12.0f, 100.0f, 1000.0f));

// The put-back of the blank patch covers (130,130)-(480,331): a third digit's dots lie to the
// right of it and stay.
TEST_F(BigScoreTest, ThirdDigitStaysAfterThePutBack) {
    std::vector<std::uint8_t> blank(91 * 98 * 4);
    con.CaptureImage({0, 0}, {350, 201}, blank);
    BigScore(con, 100, 0);
    con.PutImage({130, 130}, blank, PutMode::Copy);

    Pixels expected = Expected(100, 0);
    Paint(expected, 130, 130, 480, 331, 0);
    ExpectPixels(PixelsOf(con.screen()), expected);
    // Something of the third digit is left, all of it beyond the put-back.
    bool third_left = false;
    for (int y = 0; y < kHeightPx; ++y) {
        for (int x = 0; x < kWidthPx; ++x) {
            if (con.screen().pixel(x, y) == 7) {
                third_left = third_left || x >= 510;
                EXPECT_TRUE(x > 480 || y < 130 || y > 331) << x << "," << y;
            }
        }
    }
    EXPECT_TRUE(third_left);
}

}  // namespace
