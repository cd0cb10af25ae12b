// The real clocks. Sleeps go to absolute deadlines on the monotonic clock, so the time a caller
// spent before the sleep never adds to the pace, and an interrupted sleep simply sleeps again.
#include "platform/realtime_clock.h"

#include <sched.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <ctime>

namespace {
constexpr long kNsPerSecond = 1'000'000'000;
constexpr double kSecondsPerDay = 24 * 60 * 60;
// Even with the least timer slack, a sleep wakes some 50-100 us after its deadline, and now and
// then twice that (bench/pacing measures it); the last stretch before the deadline is therefore
// spent reading the clock. It costs 1-2 % of one processor at the game's pace.
constexpr Instant kFinalSpin = std::chrono::microseconds{250};

timespec ToTimespec(Instant t) {
    const auto ns = t.count();
    return {static_cast<time_t>(ns / kNsPerSecond), static_cast<long>(ns % kNsPerSecond)};
}

// The scheduling attributes as the sched_setattr system call takes them (its first version).
struct SchedulingAttributes {
    std::uint32_t size = sizeof(SchedulingAttributes);
    std::uint32_t policy = SCHED_OTHER;
    std::uint64_t flags = 0;
    std::int32_t nice = 0;
    std::uint32_t priority = 0;
    std::uint64_t runtime_ns = 0;
    std::uint64_t deadline_ns = 0;
    std::uint64_t period_ns = 0;
};

// Two hints for a thread that sleeps to deadlines, each ignored where the kernel does not know it.
// Linux lets a timer fire up to the thread's timer slack late, 50 us by default, so the slack goes
// down to the least there is. And a short time slice for an ordinary thread (Linux 6.12 on) lets
// it preempt a busy neighbour on waking instead of queueing behind it; on a loaded machine that
// roughly halves the wake-ups that come a millisecond or more late. The thread runs only a little
// at a time anyway, so the short slice costs it nothing.
void AskForPunctualWakeUps() {
    thread_local const bool asked = [] {
        prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
        // Only an ordinary thread asks, and it keeps the niceness it was started with.
        errno = 0;
        const int nice = getpriority(PRIO_PROCESS, 0);
        const bool nice_known = errno == 0;
        if (nice_known && sched_getscheduler(0) == SCHED_OTHER) {
            SchedulingAttributes attributes;
            attributes.nice = nice;
            attributes.runtime_ns = 100'000;
            syscall(SYS_sched_setattr, 0, &attributes, 0U);
        }
        return true;
    }();
    (void)asked;
}
}  // namespace

Instant MonotonicNow() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return Instant{static_cast<std::int64_t>(now.tv_sec) * kNsPerSecond + now.tv_nsec};
}

void SleepUntilMonotonic(Instant deadline) {
    AskForPunctualWakeUps();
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
