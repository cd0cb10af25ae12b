// The window platform's waits in a real window, on a display of the test's own (run under
// xvfb-run): a wake-up from another thread ends a wait for input long before its deadline, one
// asked for before a wait ends that wait and no other. Skipped without a display.
//
// The bounds are generous correctness bounds (the waits' deadlines are far longer), never a
// measure of speed.
#include "platform/window/window_platform.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/realtime_clock.h"

namespace {

using namespace std::chrono_literals;

constexpr Instant kFarDeadline = 20s;
constexpr Instant kBound = 10s;

TEST(WindowPlatform, AWakeUpEndsTheWait) {
    WindowPlatform::Opened opened = WindowPlatform::Open();
    if (!opened.platform)
        GTEST_SKIP() << "no window: " << opened.error;
    WindowPlatform* platform = opened.platform.get();
    Instant start = MonotonicNow();
    std::thread waker([platform] {
        std::this_thread::sleep_for(100ms);
        platform->WakeUp();
    });
    platform->WaitForInput(start + kFarDeadline);
    EXPECT_LT(MonotonicNow() - start, kBound) << "woken from a thread";
    waker.join();

    platform->WakeUp();
    start = MonotonicNow();
    platform->WaitForInput(start + kFarDeadline);
    EXPECT_LT(MonotonicNow() - start, kBound) << "woken before the wait";

    start = MonotonicNow();
    platform->WaitForInput(start + 300ms);
    EXPECT_GE(MonotonicNow() - start, 300ms) << "a wake-up taken twice";
}

}  // namespace
