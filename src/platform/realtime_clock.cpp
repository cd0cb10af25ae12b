// The real clocks. Sleeps go to absolute deadlines on the monotonic clock, so the time a caller
// spent before the sleep never adds to the pace, and an interrupted sleep simply sleeps again.
#include "platform/realtime_clock.h"

#include <sched.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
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

// The lowest real-time priority, for the thread that paces the game, where the system grants one
// (root, CAP_SYS_NICE, or a real-time limit such as "@audio - rtprio 95" in limits.conf) and the
// thread was started at the normal priority (a game started with nice or chrt keeps what it was
// given). On a machine whose processors are all busy, an ordinary thread woken by its timer now
// and then waits up to a scheduler tick (4 ms on a 250 Hz kernel) before it runs; a real-time
// thread runs at once (bench/README.md). The thread works well under a millisecond per step and
// sleeps otherwise, so nobody else notices. The kernel keeps watch all the same: should the
// thread ever run for 200 ms without blocking, it gets SIGXCPU and gives the priority up for
// good. Child processes start at the normal priority.
constexpr int kRealTimePriority = 1;
constexpr rlim_t kRealTimeBudgetUs = 200'000;
constexpr rlim_t kRealTimeHardLimitUs = 2'000'000;

std::atomic<pid_t> real_time_thread{0};
static_assert(std::atomic<pid_t>::is_always_lock_free);
// What SIGXCPU did before: the terminal's handler, which gives the terminal back before the
// signal ends the program, or the default.
struct sigaction processor_limit_before {};

// SIGXCPU from the kernel while the thread is real-time: the thread goes back to the normal
// priority. Sent from outside (kill), or once the thread is back at the normal priority, where it
// can only be the processor-time limit of the process, the signal goes where it went before.
void OnProcessorTimeLimit(int signal_number, siginfo_t* info, void*) {
    const int saved_errno = errno;
    const bool from_the_kernel = info != nullptr && info->si_code > 0;
    const pid_t thread = from_the_kernel ? real_time_thread.exchange(0) : 0;
    if (thread == 0) {
        sigaction(signal_number, &processor_limit_before, nullptr);
        raise(signal_number);
        return;
    }
    const sched_param normal{};
    sched_setscheduler(thread, SCHED_OTHER, &normal);
    errno = saved_errno;
}

// Whether the thread runs as it was started by default: the normal policy, niceness 0.
bool AtTheNormalPriority() {
    errno = 0;
    const int nice = getpriority(PRIO_PROCESS, 0);
    return errno == 0 && nice == 0 && sched_getscheduler(0) == SCHED_OTHER;
}

bool TakeRealTimePriority() {
    if (!AtTheNormalPriority())
        return false;
    rlimit limit{};
    getrlimit(RLIMIT_RTTIME, &limit);
    limit.rlim_max = std::min(limit.rlim_max, kRealTimeHardLimitUs);
    limit.rlim_cur = std::min(limit.rlim_max, kRealTimeBudgetUs);
    if (setrlimit(RLIMIT_RTTIME, &limit) != 0)
        return false;
    struct sigaction action {};
    action.sa_sigaction = OnProcessorTimeLimit;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART | SA_SIGINFO;
    sigaction(SIGXCPU, &action, &processor_limit_before);
    real_time_thread = gettid();
    sched_param parameter{};
    parameter.sched_priority = kRealTimePriority;
    if (sched_setscheduler(0, SCHED_FIFO | SCHED_RESET_ON_FORK, &parameter) == 0)
        return true;
    real_time_thread = 0;
    sigaction(SIGXCPU, &processor_limit_before, nullptr);
    return false;
}

// Without a real-time priority, two hints, each ignored where the kernel does not know it. Linux
// lets a timer fire up to the thread's timer slack late, 50 us by default, so the slack goes down
// to the least there is. And a short time slice for an ordinary thread (Linux 6.12 on) lets it
// preempt a busy neighbour on waking more often instead of queueing behind it.
void AskForShortSlice() {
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
}

void AskForPunctualWakeUps() {
    thread_local const bool asked = [] {
        prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
        if (!TakeRealTimePriority())
            AskForShortSlice();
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
