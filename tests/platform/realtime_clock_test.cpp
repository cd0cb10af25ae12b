// The real clock's sleeps. Each case runs in a child process of its own, as the pacing's tests
// do.
#include "platform/realtime_clock.h"

#include <gtest/gtest.h>
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

namespace {

// Runs the case in a child; its exit status.
int InChild(const std::function<int()>& check) {
    const pid_t pid = fork();
    if (pid == 0)
        _exit(check());
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 100 + WTERMSIG(status);
}

TEST(RealtimeClock, SleepsUntilTheDeadline) {
    EXPECT_EQ(InChild([] {
                  const Instant deadline = MonotonicNow() + std::chrono::milliseconds(20);
                  SleepUntilMonotonic(deadline);
                  return MonotonicNow() >= deadline ? 0 : 1;
              }),
              0);
}

// A plain sleep is only a sleep: the priority is the pacing's business (punctual_pacing.h).
TEST(RealtimeClock, APlainSleepKeepsTheNormalPriority) {
    EXPECT_EQ(InChild([] {
                  SleepUntilMonotonic(MonotonicNow() + std::chrono::milliseconds(1));
                  return sched_getscheduler(0) == SCHED_OTHER ? 0 : 1;
              }),
              0);
}

}  // namespace
