// The real clocks. Sleeps go to absolute deadlines on the monotonic clock, so the time a caller
// spent before the sleep never adds to the pace, and an interrupted sleep simply sleeps again.
#include "platform/realtime_clock.h"

#include <cerrno>
#include <cstdint>
#include <ctime>

namespace {
constexpr long kNsPerSecond = 1'000'000'000;
constexpr double kSecondsPerDay = 24 * 60 * 60;
// Even with the least timer slack (punctual_pacing.h), a sleep wakes some 50-100 us after its
// deadline, and now and then twice that (bench/pacing measures it); the last stretch before the
// deadline is therefore spent reading the clock. It costs 1-2 % of one processor at the game's
// pace.
constexpr Instant kFinalSpin = std::chrono::microseconds{250};

timespec ToTimespec(Instant t) {
    const auto ns = t.count();
    return {static_cast<time_t>(ns / kNsPerSecond), static_cast<long>(ns % kNsPerSecond)};
}

}  // namespace

Instant MonotonicNow() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return Instant{static_cast<std::int64_t>(now.tv_sec) * kNsPerSecond + now.tv_nsec};
}

void SleepUntilMonotonic(Instant deadline) {
    const Instant wake = deadline - kFinalSpin;
    if (MonotonicNow() < wake) {
        const timespec until = ToTimespec(wake);
        while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) == EINTR) {
        }
    }
    while (MonotonicNow() < deadline) {
    }
}

double LocalTimeOfDayNow() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    tm local{};
    localtime_r(&now.tv_sec, &local);
    // A leap second (tm_sec 60) is held at the last moment of the day.
    const double seconds = (local.tm_hour * 60.0 + local.tm_min) * 60.0 + local.tm_sec +
                           static_cast<double>(now.tv_nsec) / kNsPerSecond;
    return seconds < kSecondsPerDay ? seconds : kSecondsPerDay - 1e-9;
}
