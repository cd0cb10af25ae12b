// A console on the graphics screen for the tests of its drawing, on the scripted platform with an
// empty script, and ways to look at the pixels as sets.
#pragma once

#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

#include "console/console.h"
#include "console/line.h"
#include "platform/scripted/scripted_platform.h"

using PixelSet = std::set<std::pair<int, int>>;

inline PixelSet Rectangle(int left, int top, int right, int bottom) {
    PixelSet pixels;
    for (int y = top; y <= bottom; ++y) {
        for (int x = left; x <= right; ++x)
            pixels.insert({x, y});
    }
    return pixels;
}

inline PixelSet AsSet(const std::vector<PixelPoint>& points) {
    PixelSet pixels;
    for (const PixelPoint& p : points)
        pixels.insert({p.x, p.y});
    return pixels;
}

inline void ExpectLastPoint(const Console& con, float x, float y) {
    EXPECT_EQ(con.LastPoint().x, x);
    EXPECT_EQ(con.LastPoint().y, y);
}

class GraphicsScreenTest : public ::testing::Test {
  protected:
    void SetUp() override { con.SwitchToGraphics(); }

    // Every pixel of the given attribute.
    PixelSet PixelsOf(int attribute) const {
        PixelSet pixels;
        for (int y = 0; y < kHeightPx; ++y) {
            for (int x = 0; x < kWidthPx; ++x) {
                if (con.screen().pixel(x, y) == attribute)
                    pixels.insert({x, y});
            }
        }
        return pixels;
    }
    PixelSet LitPixels() const {
        PixelSet pixels;
        for (int attribute = 1; attribute < 16; ++attribute)
            pixels.merge(PixelsOf(attribute));
        return pixels;
    }

    ScriptedPlatform platform;
    Console con{platform};
};
