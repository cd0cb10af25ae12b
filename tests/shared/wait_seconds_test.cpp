// The timed wait on virtual time: it ends on the first clock reading beyond its target, across
// midnight too, without reading a key or drawing.
#include "shared/wait_seconds.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "console/console.h"
#include "support/support.h"

namespace {
using std::chrono::milliseconds;

struct WaitCase {
    const char* name;
    double start_time_of_day_s;
    float seconds;
    Instant lasts;
    float clock_after_s;
};

const WaitCase kWaits[] = {
    {"after a shot", 12 * 3600.0, 1.0f, milliseconds{1010}, 43201.01f},
    {"after an intro", 12 * 3600.0, 2.0f, milliseconds{2010}, 43202.01f},
    {"begun between hundredths", 43200.004, 1.0f, milliseconds{1006}, 43201.01f},
    {"across midnight", 86399.0, 2.0f, milliseconds{2010}, 1.01f},
    {"ending just after midnight", 86399.5, 0.5f, milliseconds{510}, 0.01f},
    {"zero", 12 * 3600.0, 0.0f, milliseconds{10}, 43200.01f},
    {"zero at the last hundredth", 86399.99, 0.0f, milliseconds{10}, 0.0f},
    {"negative", 12 * 3600.0, -1.0f, Instant{0}, 43200.0f},
};

TEST(WaitSeconds, EndsOnTheFirstReadingBeyondTheTarget) {
    for (const WaitCase& c : kWaits) {
        SCOPED_TRACE(c.name);
        ScriptedPlatform platform(c.start_time_of_day_s);
        Console con(platform);
        WaitSeconds(con, c.seconds);
        EXPECT_EQ(platform.Now(), c.lasts);
        EXPECT_EQ(con.ClockSeconds(), c.clock_after_s);
    }
}

TEST(WaitSeconds, KeysTypedMeanwhileStayQueuedAndNothingIsDrawn) {
    ScriptedPlatform platform;
    const PlatformCalls calls(platform);
    Console con(platform);
    platform.KeyAt(milliseconds{300}, "+");
    platform.KeyAt(milliseconds{700}, ExtendedKey(ScanCode::kUp));
    const auto changes = con.screen().change_count();
    WaitSeconds(con, 1.0f);
    EXPECT_EQ(con.screen().change_count(), changes);
    EXPECT_EQ(calls.count("collect"), 0);

    EXPECT_EQ(con.PollKey(), "+");
    EXPECT_EQ(con.PollKey(), ExtendedKey(ScanCode::kUp));
    EXPECT_EQ(con.PollKey(), "");
}

// It sleeps from one step of the clock to the next instead of reading it in a tight loop.
TEST(WaitSeconds, SleepsBetweenReadings) {
    ScriptedPlatform platform;
    const PlatformCalls calls(platform);
    Console con(platform);
    WaitSeconds(con, 0.25f);
    EXPECT_EQ(calls.count("sleep"), 26);  // one for each hundredth up to 0.26 s
}

// The time since the start is measured within one day, so a wait of a day or more could never
// end: it is refused like any other call out of range.
TEST(WaitSeconds, AWaitThatCouldNeverEndIsAProgrammingError) {
    for (const float seconds : {86400.0f, 1e9f, std::nanf("")}) {
        SCOPED_TRACE(seconds);
        ScriptedPlatform platform;
        Console con(platform);
        EXPECT_THROW(WaitSeconds(con, seconds), ProgramError);
        EXPECT_EQ(platform.Now(), Instant{0});
    }
}
}  // namespace
