#include "busy_load.h"

#include <sched.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

namespace {

[[noreturn]] void Spin() {
    volatile unsigned long turns = 0;
    for (;;)
        turns = turns + 1;
}

// The leader of the load's session: its busy processes, then waiting until the whole group is
// ended.
[[noreturn]] void LeadLoad(int processes) {
    setsid();
    // A benchmark at a real-time priority forks with SCHED_RESET_ON_FORK, so this runs at the
    // normal priority, as any busy program does; it is set anyway.
    const sched_param normal{};
    sched_setscheduler(0, SCHED_OTHER, &normal);
    for (int i = 0; i < processes; ++i) {
        const pid_t pid = fork();
        if (pid == 0)
            Spin();
        if (pid < 0)
            std::perror("fork");
    }
    for (;;)
        pause();
}

}  // namespace

BusyLoad::BusyLoad(int processes) {
    if (processes <= 0)
        return;
    leader_ = fork();
    if (leader_ == 0)
        LeadLoad(processes);
    if (leader_ < 0)
        std::perror("fork");
    usleep(100'000);  // until the busy processes run
}

BusyLoad::~BusyLoad() {
    if (leader_ <= 0)
        return;
    kill(-leader_, SIGKILL);  // the leader's session is its process group
    kill(leader_, SIGKILL);   // in case it had not made it yet
    waitpid(leader_, nullptr, 0);
}

int ProcessorsOnline() {
    return static_cast<int>(sysconf(_SC_NPROCESSORS_ONLN));
}
