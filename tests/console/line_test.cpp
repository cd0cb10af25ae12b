/*
 * Checks line drawing against tables of worked cases. LinePixels turns two end points into the
 * ordered list of pixels between them, while ClipLine cuts a line to a screen of 640 by 480 and
 * gives back the visible piece, or nothing. The clip cases take real coordinates, which may lie
 * far off the screen, and expect whole pixels from 0 to 639 and 0 to 479. The printers ahead of
 * the tables make a failed comparison show coordinates.
 */
#include "console/line.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <optional>
#include <ostream>
#include <vector>

#include "console/errors.h"

// Readable failures: gtest finds these next to the types.
static void PrintTo(const PixelPoint& p, std::ostream* out) {
    *out << "(" << p.x << ", " << p.y << ")";
}

// Hands both ends to the point printer, which has to be declared above it. A piece then reads like
// "(0, 5) to (10, 5)".
static void PrintTo(const LineSegment& s, std::ostream* out) {
    PrintTo(s.from, out);
    *out << " to ";
    PrintTo(s.to, out);
}

namespace {

using Pixels = std::vector<PixelPoint>;

// The order of the pixels is part of the expectation, since the lists are compared element by
// element.
struct LineCase {
    const char* name;
    PixelPoint from;
    PixelPoint to;
    Pixels pixels;  // in drawing order
};

// Each pair of cases runs the same line both ways round: the pixels come out the same, because
// a line is always drawn from the end with the smaller x.
// clang-format off
const LineCase kLines[] = {
    {"shallow rising right",                   {0, 0},  {10, 3},
     {{0, 0}, {1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 2}, {6, 2}, {7, 2}, {8, 3}, {9, 3}, {10, 3}}},
    {"shallow rising right, given backwards",  {10, 3}, {0, 0},
     {{0, 0}, {1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 2}, {6, 2}, {7, 2}, {8, 3}, {9, 3}, {10, 3}}},
    {"shallow falling right",                  {0, 3},  {10, 0},
     {{0, 3}, {1, 2}, {2, 2}, {3, 2}, {4, 2}, {5, 1}, {6, 1}, {7, 1}, {8, 0}, {9, 0}, {10, 0}}},
    {"shallow falling right, given backwards", {10, 0}, {0, 3},
     {{0, 3}, {1, 2}, {2, 2}, {3, 2}, {4, 2}, {5, 1}, {6, 1}, {7, 1}, {8, 0}, {9, 0}, {10, 0}}},
    {"steep downwards",                        {0, 0},  {3, 10},
     {{0, 0}, {1, 1}, {1, 2}, {1, 3}, {1, 4}, {2, 5}, {2, 6}, {2, 7}, {3, 8}, {3, 9}, {3, 10}}},
    {"steep downwards, given backwards",       {3, 10}, {0, 0},
     {{0, 0}, {1, 1}, {1, 2}, {1, 3}, {1, 4}, {2, 5}, {2, 6}, {2, 7}, {3, 8}, {3, 9}, {3, 10}}},
    {"steep upwards",                          {0, 10}, {3, 0},
     {{0, 10}, {1, 9}, {1, 8}, {1, 7}, {1, 6}, {2, 5}, {2, 4}, {2, 3}, {3, 2}, {3, 1}, {3, 0}}},
    {"steep upwards, given backwards",         {3, 0},  {0, 10},
     {{0, 10}, {1, 9}, {1, 8}, {1, 7}, {1, 6}, {2, 5}, {2, 4}, {2, 3}, {3, 2}, {3, 1}, {3, 0}}},
    {"diagonal",                               {4, 4},  {0, 0},
     {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}}},
    {"anti-diagonal",                          {0, 4},  {4, 0},
     {{0, 4}, {1, 3}, {2, 2}, {3, 1}, {4, 0}}},
    // The 3/4 moves the other axis on early: one step of 1/7 already gives 0.89, two give 1.04.
    {"one step across in seven",               {0, 0},  {7, 1},
     {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 1}, {5, 1}, {6, 1}, {7, 1}}},
    // Exactly 1 at the first step: a * j / b + 3/4 = 1/4 + 3/4.
    {"exact whole step",                       {0, 0},  {4, 1},
     {{0, 0}, {1, 1}, {2, 1}, {3, 1}, {4, 1}}},
    {"horizontal",                             {5, 7},  {1, 7},
     {{1, 7}, {2, 7}, {3, 7}, {4, 7}, {5, 7}}},
    {"vertical",                               {2, 1},  {2, 4},
     {{2, 1}, {2, 2}, {2, 3}, {2, 4}}},
    {"single point",                           {5, 5},  {5, 5},
     {{5, 5}}},
    {"grass blade leaning left",               {632, 479}, {630, 470},
     {{630, 470}, {630, 471}, {631, 472}, {631, 473}, {631, 474}, {631, 475}, {632, 476},
      {632, 477}, {632, 478}, {632, 479}}},
};
// clang-format on

TEST(LinePixels, FollowsTheStepRule) {
    // The axis with the longer span moves one pixel per step; the other moves by the whole part of
    // a * j / b + 3/4, with a the shorter span, b the longer and j the step. From (0, 0) to (10,
    // 3), step 4 gives 1.2 + 0.75 = 1.95, so 1, and step 5 gives 1.5 + 0.75 = 2.25, so 2.
    for (const LineCase& c : kLines) {
        EXPECT_EQ(LinePixels(c.from, c.to), c.pixels) << c.name;
    }
}

// With equal x there is no smaller end to start from, so the line runs in the direction given. The
// second list therefore goes from (2, 4) up to (2, 1) and has to be reversed before the
// comparison.
TEST(LinePixels, VerticalLineOfEitherDirectionHasTheSamePixels) {
    Pixels down = LinePixels({2, 1}, {2, 4});
    Pixels up = LinePixels({2, 4}, {2, 1});
    std::reverse(up.begin(), up.end());
    EXPECT_EQ(down, up);
}

// One pixel for each column from 0 to 639 makes 640. At the last step the offset is 479 + 3/4,
// whose whole part is 479, so the added 3/4 does not carry the line past row 0.
TEST(LinePixels, LongLineEndsExactlyOnItsEndPoint) {
    const Pixels pixels = LinePixels({0, 479}, {639, 0});
    ASSERT_EQ(pixels.size(), 640u);
    EXPECT_EQ(pixels.front(), (PixelPoint{0, 479}));
    EXPECT_EQ(pixels.back(), (PixelPoint{639, 0}));
}

// The piece keeps the direction from the first point to the second; an empty optional means that
// no part of the line is on the screen.
struct ClipCase {
    const char* name;
    WholePoint from;
    WholePoint to;
    std::optional<LineSegment> piece;
};

// clang-format off
const ClipCase kClips[] = {
    {"wholly on the screen",
     {10, 20},    {30, 40},    LineSegment{{10, 20}, {30, 40}}},
    {"grass blade past the right edge leaves its foot",
     {639, 479},  {641, 415},  LineSegment{{639, 479}, {639, 479}}},
    {"grass blade wholly right of the screen",
     {640, 479},  {642, 435},  std::nullopt},
    {"from the left edge",
     {-10, 5},    {10, 5},     LineSegment{{0, 5}, {10, 5}}},
    {"from above",
     {320, -100}, {320, 100},  LineSegment{{320, 0}, {320, 100}}},
    {"both ends off, crossing the screen",
     {-10, -10},  {700, 700},  LineSegment{{0, 0}, {479, 479}}},
    {"both ends off, passing the corner",
     {630, -20},  {660, 10},   std::nullopt},
    {"wholly below",
     {0, 480},    {639, 500},  std::nullopt},
    {"wholly left",
     {-1, 0},     {-1, 479},   std::nullopt},
    {"end moved to the right edge and rounded",
     {600, 470},  {700, 481},  LineSegment{{600, 470}, {639, 474}}},
    {"half pixel rounded to the even row below",
     {-2, 0},     {2, 1},      LineSegment{{0, 0}, {2, 1}}},
    {"half pixel rounded to the even row above",
     {-2, 1},     {2, 2},      LineSegment{{0, 2}, {2, 2}}},
    {"far off the screen, still the right slope",
     {-1e9, 240}, {1e9, 240},  LineSegment{{0, 240}, {639, 240}}},
    {"touching the corner only from outside",
     {639, 481},  {641, 479},  std::nullopt},
    {"through the corner pixel",
     {638, 480},  {640, 478},  LineSegment{{639, 479}, {639, 479}}},
};

// End points as far off as single-precision reals go: the cut is exact however far they lie.
constexpr float kLargest = std::numeric_limits<float>::max();
// With the end at (-1e20, -1e20) the slope is practically 1, so going up 470 rows from (600, 470)
// also goes 470 columns left, to x = 130. In the rounding case a double cannot hold 2.5 + 3.5e-27
// apart from 2.5, so a cut first stored as a double would land on row 2 instead of 3.
const ClipCase kFarClips[] = {
    {"far off both ways, level",
     {-1e19f, 100},           {1e19f, 100},         LineSegment{{0, 100}, {639, 100}}},
    {"far above and below, steep",
     {300, -3e38f},           {340, 3e38f},         LineSegment{{320, 0}, {320, 479}}},
    {"from the most negative reals to the largest",
     {-kLargest, -kLargest},  {kLargest, kLargest}, LineSegment{{0, 0}, {479, 479}}},
    // At x = 0 the line is exactly at y = 2.5, which goes to the even row; at x = 639 it is
    // a hair beyond, 2.5 + 3.5e-27, which goes to row 3.
    {"far off, a half rounded to the even row",
     {-1e30f, -3},            {1e30f, 8},           LineSegment{{0, 2}, {639, 3}}},
    {"one end far below, cut at the bottom edge",
     {-24, 3e21f},            {235, 458},           LineSegment{{235, 479}, {235, 458}}},
    {"one end far right, cut at the right edge",
     {2e35f, 2e19f},          {331, 111},           LineSegment{{639, 111}, {331, 111}}},
    {"coming in over the top edge from far off",
     {-1e20f, -1e20f},        {600, 470},           LineSegment{{130, 0}, {600, 470}}},
    {"passing far below the screen",
     {-6.41e34f, -1.57e37f},  {4097144, 3.43e20f},  std::nullopt},
    {"wholly above the screen, one end far off",
     {-3e10f, -3e35f},        {400, -3e7f},         std::nullopt},
};
// clang-format on

TEST(ClipLine, CutsAtTheEdgeItCrosses) {
    // The cut end is worked out on the line and then rounded. From (600, 470) to (700, 481) the
    // edge x = 639 is met at 470 + 39 * 11 / 100 = 474.29, so row 474. A half goes to the even
    // row: 0.5 becomes 0 and 1.5 becomes 2. The line from (630, -20) to (660, 10) reaches row 0
    // only at x = 650, so nothing is left.
    for (const ClipCase& c : kClips) {
        EXPECT_EQ(ClipLine(c.from, c.to, 640, 480), c.piece) << c.name;
    }
}

TEST(ClipLine, CutsExactlyWhereverTheEndPointsLie) {
    for (const ClipCase& c : kFarClips) {
        EXPECT_EQ(ClipLine(c.from, c.to, 640, 480), c.piece) << c.name;
        // Given backwards, the same piece comes out with its ends swapped.
        const auto backwards = ClipLine(c.to, c.from, 640, 480);
        // Swapping the ends must not change the rounding, so the expected piece is the same two
        // pixels exchanged. A line that misses the screen has to miss it both ways.
        EXPECT_EQ(backwards,
                  c.piece ? std::optional(LineSegment{c.piece->to, c.piece->from}) : std::nullopt)
            << c.name << ", given backwards";
    }
}

// The limit is the largest single-precision value, about 3.4e38, which the far cases above still
// accept. Either end, in either axis and with either sign, can break it, even when the other end
// is on the screen.
TEST(ClipLine, EndPointsBeyondSinglePrecisionAreProgrammingErrors) {
    EXPECT_THROW(ClipLine({0, 0}, {1e39, 0}, 640, 480), ProgramError);
    EXPECT_THROW(ClipLine({0, -1e39}, {0, 0}, 640, 480), ProgramError);
}

}  // namespace
