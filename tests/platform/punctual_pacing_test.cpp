// When the pacing thread holds the real-time priority, and when it never takes it. Each case
// runs in a child process of its own, since priorities, limits and signal handlers belong to the
// process. The cases that need the right to a real-time priority are skipped without it.
#include "platform/punctual_pacing.h"

#include <gtest/gtest.h>
#include <linux/capability.h>
#include <sched.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <functional>

#include "platform/realtime_clock.h"

namespace {

int InChild(const std::function<int()>& check) {
    const pid_t pid = fork();
    if (pid == 0)
        _exit(check());
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 100 + WTERMSIG(status);
}

// The case in a child, skipped where this machine does not let a process take the real-time
// priority at all.
#define EXPECT_IN_CHILD(check)                                  \
    do {                                                        \
        if (!RealTimeRight())                                   \
            GTEST_SKIP() << "no right to a real-time priority"; \
        EXPECT_EQ(InChild(check), 0);                           \
    } while (false)

bool RealTimeRight() {
    return InChild([] {
               sched_param parameter{};
               parameter.sched_priority = 1;
               return sched_setscheduler(0, SCHED_FIFO, &parameter) == 0 ? 0 : 1;
           }) == 0;
}

bool RealTime() {
    return (sched_getscheduler(0) & ~SCHED_RESET_ON_FORK) == SCHED_FIFO;
}

bool Normal() {
    return sched_getscheduler(0) == SCHED_OTHER;
}

void PaceOnce() {
    PacingSleepUntil(MonotonicNow() + std::chrono::milliseconds(1));
}

double ThreadCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

rlim_t RealTimeBudget() {
    rlimit limit{};
    getrlimit(RLIMIT_RTTIME, &limit);
    return limit.rlim_cur;
}

// As an ordinary user: no capability to raise priorities, a real-time limit of 0.
bool GiveUpTheRight() {
    const rlimit none{0, 0};
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3]{};
    if (setrlimit(RLIMIT_RTPRIO, &none) != 0 || syscall(SYS_capget, &header, data) != 0)
        return false;
    data[0].effective &= ~(1U << CAP_SYS_NICE);
    return syscall(SYS_capset, &header, data) == 0;
}

TEST(PunctualPacing, TheRealTimePriorityIsHeldFromAPacingSleepUntilThePacingEnds) {
    EXPECT_IN_CHILD([] {
        RequestPunctualPacing();
        const bool normal_before = Normal();  // the request alone takes nothing
        PaceOnce();
        const bool held = RealTime();
        sched_param parameter{};
        sched_getparam(0, &parameter);
        // A process it starts meanwhile runs at the normal priority.
        const int child = InChild([] { return Normal() ? 0 : 1; });
        PaceOnce();  // the next step keeps it
        const bool kept = RealTime();
        LeavePacing();
        const bool left = Normal();
        PaceOnce();  // and the next flight takes it again
        const bool again = RealTime();
        return normal_before && held && parameter.sched_priority == 1 && child == 0 && kept &&
                       left && again
                   ? 0
                   : 1;
    });
}

// The game started in a way that chose its class, or told to keep it, never takes the
// real-time priority, and lowers no limit.
TEST(PunctualPacing, AGameStartedOtherwiseOrToldSoKeepsItsClass) {
    struct Case {
        const char* what;
        std::function<bool()> start;  // false: the case cannot be set up
        std::function<bool()> kept;   // what the start chose is still there
    };
    const Case cases[] = {
        {"nice 5", [] { return setpriority(PRIO_PROCESS, 0, 5) == 0; },
         [] { return Normal() && getpriority(PRIO_PROCESS, 0) == 5; }},
        {"DAXO_REALTIME=0", [] { return setenv("DAXO_REALTIME", "0", 1) == 0; }, Normal},
        {"chrt -o -R 0",
         [] {
             const sched_param normal{};
             return sched_setscheduler(0, SCHED_OTHER | SCHED_RESET_ON_FORK, &normal) == 0;
         },
         [] { return sched_getscheduler(0) == (SCHED_OTHER | SCHED_RESET_ON_FORK); }},
        {"chrt -b 0",
         [] {
             const sched_param normal{};
             return sched_setscheduler(0, SCHED_BATCH, &normal) == 0;
         },
         [] { return sched_getscheduler(0) == SCHED_BATCH; }},
    };
    if (!RealTimeRight())
        GTEST_SKIP() << "no right to a real-time priority: nothing to keep from";
    for (const Case& c : cases) {
        EXPECT_EQ(InChild([&] {
                      if (!c.start())
                          return 2;
                      const rlim_t budget = RealTimeBudget();
                      RequestPunctualPacing();
                      PaceOnce();
                      return c.kept() && PacingClassNow() == PacingClass::Normal &&
                                     RealTimeBudget() == budget
                                 ? 0
                                 : 1;
                  }),
                  0)
            << c.what;
    }
}

TEST(PunctualPacing, WithoutTheRightNothingIsTakenAndNoLimitLowered) {
    EXPECT_EQ(InChild([] {
                  if (!GiveUpTheRight())
                      return 2;
                  const rlim_t budget = RealTimeBudget();
                  struct sigaction before {};
                  sigaction(SIGXCPU, nullptr, &before);
                  RequestPunctualPacing();
                  PaceOnce();
                  struct sigaction after {};
                  sigaction(SIGXCPU, nullptr, &after);
                  return Normal() && PacingClassNow() == PacingClass::Normal &&
                                 RealTimeBudget() == budget && after.sa_handler == before.sa_handler
                             ? 0
                             : 1;
              }),
              0);
}

TEST(PunctualPacing, AThreadThatRunsLongWithoutBlockingGivesThePriorityUpForGood) {
    EXPECT_IN_CHILD([] {
        RequestPunctualPacing();
        PaceOnce();
        if (!RealTime())
            return 3;
        // Twice the 200 ms the kernel allows before it warns.
        const double start = ThreadCpuSeconds();
        while (ThreadCpuSeconds() - start < 0.4) {
        }
        const bool dropped = Normal();
        PaceOnce();
        return dropped && Normal() && PacingClassNow() == PacingClass::RealTimeGivenUp ? 0 : 1;
    });
}

// A real-time budget used up (a cgroup's) shows as pacing sleeps that wake late all the same.
TEST(PunctualPacing, SleepsThatWakeLateInARowGiveThePriorityUp) {
    EXPECT_IN_CHILD([] {
        using std::chrono::microseconds;
        RequestPunctualPacing();
        PaceOnce();
        NotePacingWake(microseconds(3000));
        NotePacingWake(microseconds(50));  // one on time starts the count again
        NotePacingWake(microseconds(3000));
        NotePacingWake(microseconds(3000));
        const bool still_held = RealTime();
        NotePacingWake(microseconds(3000));
        const bool dropped = Normal() && PacingClassNow() == PacingClass::RealTimeGivenUp;
        PaceOnce();
        return still_held && dropped && Normal() ? 0 : 1;
    });
}

// The way back runs in signal handlers too: leaving the pacing there must do.
TEST(PunctualPacing, LeavingFromASignalHandlerDropsThePriority) {
    EXPECT_IN_CHILD([] {
        RequestPunctualPacing();
        PaceOnce();
        struct sigaction action {};
        action.sa_handler = [](int) { LeavePacing(); };
        sigaction(SIGUSR1, &action, nullptr);
        raise(SIGUSR1);
        return Normal() && PacingClassNow() == PacingClass::RealTimeAllowed ? 0 : 1;
    });
}

}  // namespace
