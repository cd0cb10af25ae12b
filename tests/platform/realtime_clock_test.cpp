// The real clock's sleeps and the priority the pacing thread takes. Each case runs in a child
// process of its own, since priorities, limits and signal handlers belong to the process (and a
// thread asks for its priority once). The real-time cases need the right to a real-time
// priority and are skipped without it.
#include "platform/realtime_clock.h"

#include <gtest/gtest.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <ctime>
#include <functional>

namespace {

constexpr int kSkipped = 77;

// Runs the case in a child; its exit status, kSkipped when the child could not take the
// real-time priority the case needs.
int InChild(const std::function<int()>& check) {
    const pid_t pid = fork();
    if (pid == 0)
        _exit(check());
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 100 + WTERMSIG(status);
}

// The first sleep asks for punctual wake-ups.
void SleepOnce() {
    SleepUntilMonotonic(MonotonicNow() + std::chrono::milliseconds(1));
}

double ThreadCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

#define EXPECT_IN_CHILD(check)                                  \
    do {                                                        \
        const int status = InChild(check);                      \
        if (status == kSkipped)                                 \
            GTEST_SKIP() << "no right to a real-time priority"; \
        EXPECT_EQ(status, 0);                                   \
    } while (false)

TEST(RealtimeClock, SleepsUntilTheDeadline) {
    EXPECT_EQ(InChild([] {
                  const Instant deadline = MonotonicNow() + std::chrono::milliseconds(20);
                  SleepUntilMonotonic(deadline);
                  return MonotonicNow() >= deadline ? 0 : 1;
              }),
              0);
}

TEST(RealtimeClock, ThePacingThreadTakesTheLowestRealTimePriority) {
    EXPECT_IN_CHILD([] {
        SleepOnce();
        if (sched_getscheduler(0) == SCHED_OTHER)
            return kSkipped;
        sched_param parameter{};
        sched_getparam(0, &parameter);
        const bool fifo = (sched_getscheduler(0) & ~SCHED_RESET_ON_FORK) == SCHED_FIFO;
        // A process it starts runs at the normal priority.
        const int child = InChild([] { return sched_getscheduler(0) == SCHED_OTHER ? 0 : 1; });
        return fifo && parameter.sched_priority == 1 && child == 0 ? 0 : 1;
    });
}

TEST(RealtimeClock, AThreadThatRunsLongWithoutBlockingGivesTheRealTimePriorityUp) {
    EXPECT_IN_CHILD([] {
        SleepOnce();
        if (sched_getscheduler(0) == SCHED_OTHER)
            return kSkipped;
        // Twice the 200 ms the kernel allows before it warns.
        const double start = ThreadCpuSeconds();
        while (ThreadCpuSeconds() - start < 0.4) {
        }
        return sched_getscheduler(0) == SCHED_OTHER ? 0 : 1;
    });
}

TEST(RealtimeClock, AGameStartedWithNiceKeepsIt) {
    EXPECT_IN_CHILD([] {
        if (setpriority(PRIO_PROCESS, 0, 5) != 0)
            return 2;
        SleepOnce();
        return sched_getscheduler(0) == SCHED_OTHER && getpriority(PRIO_PROCESS, 0) == 5 ? 0 : 1;
    });
}

}  // namespace
