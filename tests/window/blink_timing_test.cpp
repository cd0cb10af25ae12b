// The blink's phases at the VGA rate.
#include "platform/window/blink_timing.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {

TEST(Blink, PhasesAtTheVgaRate) {
    using std::chrono::milliseconds;
    // By 115 ms the second flag alone has turned; by 229 it is back and the first is off; by 457
    // both are on again.
    EXPECT_EQ(BlinkStateAt(Instant{0}), (BlinkState{true, true}));
    EXPECT_EQ(BlinkStateAt(milliseconds(115)), (BlinkState{true, false}));
    EXPECT_EQ(BlinkStateAt(milliseconds(229)), (BlinkState{false, true}));
    EXPECT_EQ(BlinkStateAt(milliseconds(457)), (BlinkState{true, true}));
    EXPECT_EQ(NextBlinkChange(milliseconds(100), kCharacterBlinkPhase), kCharacterBlinkPhase);
    // A time exactly on a change gives the following change, not the same one.
    EXPECT_EQ(NextBlinkChange(kCharacterBlinkPhase, kCharacterBlinkPhase),
              2 * kCharacterBlinkPhase);
    EXPECT_EQ(NextBlinkChange(milliseconds(100), kCursorBlinkPhase), kCursorBlinkPhase);
}

}  // namespace
