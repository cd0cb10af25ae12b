// The console's silent sounds and clock on virtual time, where every pause is exact.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "console/console.h"
#include "support/support.h"

namespace {
using std::chrono::milliseconds;
using std::chrono::nanoseconds;

// The moment k periods after the start, rounded up to whole nanoseconds: ceil(k * 2048e9 /
// 1193182). Exact for the few thousand periods these tests use.
Instant Periods(std::int64_t k) {
    return nanoseconds{(k * 2'048'000'000'000 + 1'193'181) / 1'193'182};
}
// A stretch of k periods that lies well inside the grid, for work that takes time.
Instant WorkOf(double periods) {
    return nanoseconds{static_cast<std::int64_t>(periods * 2'048e9 / 1'193'182)};
}

struct LoopCase {
    const char* name;
    std::function<void(Console&)> call;
    int calls;
    std::int64_t step_periods;  // every call after the first returns this much later
};

const LoopCase kLoops[] = {
    {"classic ball step", [](Console& con) { con.RestTone(0, 0.25f); }, 10, 9},
    {"duel ball step", [](Console& con) { con.RestTone(0, 0.5f); }, 10, 16},
    {"one whole tick", [](Console& con) { con.RestTone(0, 1.0f); }, 4, 33},
    {"audible frequency", [](Console& con) { con.RestTone(440, 0.25f); }, 3, 9},
    {"intro scroll, classic", [](Console& con) { con.PauseNote("p32"); }, 31, 37},
    {"intro scroll, duel", [](Console& con) { con.PauseNote("P32"); }, 31, 37},
    {"shortest pause", [](Console& con) { con.PauseNote("p64"); }, 3, 18},
    {"longest pause", [](Console& con) { con.PauseNote("P1"); }, 3, 1200},
};

// The first call of a steady loop returns at once and every later one when the sound before it
// ends: ten rests of 0.25 ticks take 9 x 9 periods, ten of 0.5 ticks 9 x 16, thirty pause notes
// 29 x 37, and the thirty-first pause waits for the thirtieth.
TEST(ToneLoop, EachCallReturnsWhenTheSoundBeforeItEnds) {
    for (const LoopCase& loop : kLoops) {
        SCOPED_TRACE(loop.name);
        ScriptedPlatform platform;
        Console con(platform);
        for (int call = 0; call < loop.calls; ++call) {
            loop.call(con);
            EXPECT_EQ(platform.Now(), Periods(call * loop.step_periods)) << "call " << call + 1;
        }
    }
}

TEST(ToneLoop, TheRepeatedFiguresHold) {
    ScriptedPlatform rests;
    Console classic(rests);
    for (int i = 0; i < 10; ++i)
        classic.RestTone(0, 0.25f);
    EXPECT_EQ(rests.Now(), Periods(81));

    ScriptedPlatform pauses;
    Console intro(pauses);
    for (int i = 0; i < 30; ++i)
        intro.PauseNote("p32");
    EXPECT_EQ(pauses.Now(), Periods(29 * 37));
    intro.PauseNote("p32");
    EXPECT_EQ(pauses.Now(), Periods(30 * 37));
}

// The rest of a step runs while the sound plays; only a step that takes longer than its sound
// sets the pace itself, and then the rest adds nothing to it.
TEST(ToneLoop, WorkInsideAStepIsHiddenUpToTheSoundsLength) {
    struct WorkCase {
        double work_periods;
        bool paced_by_sound;
    };
    const WorkCase cases[] = {{0.5, true},  {5.2, true},   {8.7, true},
                              {9.3, false}, {12.6, false}, {40.1, false}};
    for (const WorkCase& c : cases) {
        SCOPED_TRACE(c.work_periods);
        ScriptedPlatform platform;
        Console con(platform);
        for (int step = 0; step < 12; ++step) {
            const Instant step_start = platform.Now();
            con.RestTone(0, 0.25f);
            const Instant expected = c.paced_by_sound ? Periods(9 * step) : step_start;
            EXPECT_EQ(platform.Now(), expected) << "step " << step + 1;
            platform.Advance(WorkOf(c.work_periods));
        }
    }
}

TEST(ToneLoop, TheScreenIsShownBeforeEveryWait) {
    ScriptedPlatform platform;
    const PlatformCalls calls(platform);
    Console con(platform);
    con.RestTone(0, 0.25f);
    calls.Forget();
    con.RestTone(0, 0.25f);
    EXPECT_EQ(calls.list(), (std::vector<std::string>{"show", "sleep"}));

    ScriptedPlatform intro_platform;
    const PlatformCalls intro_calls(intro_platform);
    Console intro(intro_platform);
    intro.PauseNote("p32");
    intro.PauseNote("p32");
    EXPECT_EQ(intro_calls.list(), (std::vector<std::string>{"show", "show", "sleep"}));
}

// A rest of length 0, or one too short to last a single count, silences the queue at once: the
// rests after it no longer wait for the ones queued before it.
TEST(ToneLoop, ARestOfLengthZeroEmptiesTheQueue) {
    for (const float silence : {0.0f, 0.02f}) {
        SCOPED_TRACE(silence);
        ScriptedPlatform platform;
        Console con(platform);
        for (int i = 0; i < 3; ++i)
            con.RestTone(0, 0.5f);
        ASSERT_EQ(platform.Now(), Periods(32));  // the third plays periods 33-48
        con.RestTone(0, silence);
        EXPECT_EQ(platform.Now(), Periods(32));
        con.RestTone(0, 0.5f);  // plays periods 33-48 in its place, without waiting
        con.RestTone(0, 0.5f);
        EXPECT_EQ(platform.Now(), Periods(48));  // not 64, as behind the third rest
    }
}

// A loop that polls between pauses is paced, not idle: a poll that comes after a sound or a clock
// reading never waits for input, however empty the poll before it was.
TEST(ToneLoop, ATimedCallBetweenTwoEmptyPollsKeepsTheSecondFromIdling) {
    const std::function<void(Console&)> timed_calls[] = {
        [](Console& con) { con.RestTone(0, 0.25f); },
        [](Console& con) { con.PauseNote("p32"); },
        [](Console& con) { con.ClockSeconds(); },
        [](Console& con) { con.SleepUntilClockStep(); },
    };
    for (const auto& timed_call : timed_calls) {
        SCOPED_TRACE(&timed_call - timed_calls);
        ScriptedPlatform platform;
        const PlatformCalls calls(platform);
        Console con(platform);
        for (int pass = 0; pass < 3; ++pass) {
            EXPECT_EQ(con.PollKey(), "");
            timed_call(con);
        }
        EXPECT_EQ(calls.count("wait for input"), 0);
    }
    ScriptedPlatform idle;
    idle.WhenIdle([](const Screen&) {});  // the script goes on, so the wait is no end
    const PlatformCalls calls(idle);
    Console con(idle);
    con.PollKey();
    con.PollKey();
    EXPECT_EQ(calls.list().back(), "collect");  // the idle poll did wait, then collected
    EXPECT_EQ(calls.count("wait for input"), 1);
}

struct ProgrammingError {
    const char* name;
    std::function<void(Console&)> call;
};

const ProgrammingError kProgrammingErrors[] = {
    {"negative length", [](Console& con) { con.RestTone(0, -0.01f); }},
    {"NaN length", [](Console& con) { con.RestTone(0, std::nanf("")); }},
    {"tick count 65536", [](Console& con) { con.RestTone(0, 2978.9f); }},
    {"huge length", [](Console& con) { con.RestTone(0, 1e30f); }},
    {"frequency 1", [](Console& con) { con.RestTone(1, 0.25f); }},
    {"frequency 36", [](Console& con) { con.RestTone(36, 0.25f); }},
    {"negative frequency", [](Console& con) { con.RestTone(-1, 0.25f); }},
    {"frequency 32768", [](Console& con) { con.RestTone(32768, 0.25f); }},
    {"pause length 0", [](Console& con) { con.PauseNote("p0"); }},
    {"pause length 65", [](Console& con) { con.PauseNote("P65"); }},
    {"pause without length", [](Console& con) { con.PauseNote("p"); }},
    {"empty music", [](Console& con) { con.PauseNote(""); }},
    {"a note instead of a pause", [](Console& con) { con.PauseNote("c32"); }},
    {"blank inside", [](Console& con) { con.PauseNote("p 32"); }},
    {"blank after", [](Console& con) { con.PauseNote("p32 "); }},
    {"negative pause length", [](Console& con) { con.PauseNote("p-1"); }},
    {"very long length", [](Console& con) { con.PauseNote("p99999999999999999999"); }},
};

TEST(ToneErrors, OutOfRangeCallsStopTheProgramWithoutWaiting) {
    for (const ProgrammingError& error : kProgrammingErrors) {
        SCOPED_TRACE(error.name);
        ScriptedPlatform platform;
        Console con(platform);
        con.RestTone(0, 0.5f);
        EXPECT_THROW(error.call(con), ProgramError);
        EXPECT_EQ(platform.Now(), Instant{0});
    }
}

TEST(ToneErrors, TheLimitsThemselvesAreAccepted) {
    ScriptedPlatform platform;
    Console con(platform);
    EXPECT_NO_THROW(con.RestTone(37, 0.25f));
    EXPECT_NO_THROW(con.RestTone(32767, 0.25f));
    EXPECT_NO_THROW(con.RestTone(0, 2978.86f));  // 65534.92 counts round to 65535
    EXPECT_NO_THROW(con.PauseNote("p1"));
    EXPECT_NO_THROW(con.PauseNote("P64"));
}

struct ClockCase {
    const char* name;
    double start_time_of_day_s;
    Instant later;
    float expected_s;
};

const ClockCase kClock[] = {
    {"noon", 12 * 3600.0, Instant{0}, 43200.0f},
    {"a hundredth later", 12 * 3600.0, milliseconds{10}, 43200.01f},
    {"just short of a hundredth", 12 * 3600.0, nanoseconds{9'999'999}, 43200.0f},
    {"started between hundredths", 43200.004, nanoseconds{5'999'999}, 43200.0f},
    {"last hundredth of the day", 86399.99, Instant{0}, 86399.99f},
    {"just after midnight", 86399.99, milliseconds{10}, 0.0f},
    {"half a second after midnight", 86399.0, milliseconds{1500}, 0.5f},
    {"two days on", 3600.0, std::chrono::hours{48} + milliseconds{3250}, 3603.25f},
};

TEST(Clock, ReadsSecondsSinceMidnightToHundredths) {
    for (const ClockCase& c : kClock) {
        SCOPED_TRACE(c.name);
        ScriptedPlatform platform(c.start_time_of_day_s);
        Console con(platform);
        platform.Advance(c.later);
        EXPECT_EQ(con.ClockSeconds(), c.expected_s);
    }
}

TEST(Clock, TheLastHundredthIsAsNearADayAsAFloatComes) {
    ScriptedPlatform platform(86399.99);
    Console con(platform);
    const float reading = con.ClockSeconds();
    EXPECT_LT(reading, 86400.0f);
    EXPECT_NEAR(reading, 86399.99, 1.0 / 128);
}

TEST(Clock, SleepsToTheNextHundredth) {
    struct StepCase {
        double start_time_of_day_s;
        Instant later;
        Instant wakes_at;
    };
    const StepCase cases[] = {
        {43200.0, Instant{0}, milliseconds{10}},
        {43200.004, Instant{0}, milliseconds{6}},
        {43200.0, nanoseconds{9'999'999}, milliseconds{10}},
        {86399.99, Instant{0}, milliseconds{10}},  // to midnight
    };
    for (const StepCase& c : cases) {
        SCOPED_TRACE(c.start_time_of_day_s);
        ScriptedPlatform platform(c.start_time_of_day_s);
        const PlatformCalls calls(platform);
        Console con(platform);
        platform.Advance(c.later);
        const float before = con.ClockSeconds();
        calls.Forget();
        con.SleepUntilClockStep();
        EXPECT_EQ(platform.Now(), c.wakes_at);
        EXPECT_EQ(calls.list(), (std::vector<std::string>{"show", "sleep"}));
        EXPECT_NE(con.ClockSeconds(), before);
    }
}
}  // namespace
