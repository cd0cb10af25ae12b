#include "platform/punctual_pacing.h"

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
#include <cstdlib>
#include <string_view>

#include "platform/realtime_clock.h"

namespace {

constexpr int kRealTimePriority = 1;
constexpr rlim_t kRealTimeBudgetUs = 200'000;
constexpr rlim_t kRealTimeHardLimitUs = 2'000'000;
// The ordinary thread's time slice, as a hint.
constexpr std::uint64_t kShortSliceNs = 100'000;
// A real-time thread wakes within a few tens of microseconds; one that wakes this late, this
// many times in a row, is held back by something the priority does not beat.
constexpr Instant kLateWake = std::chrono::milliseconds{1};
constexpr int kLateWakesToGiveUp = 3;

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

std::atomic<PacingClass> pacing_class{PacingClass::Normal};
// The thread that holds the real-time priority now, or 0.
std::atomic<pid_t> holder{0};
static_assert(std::atomic<pid_t>::is_always_lock_free);
static_assert(std::atomic<PacingClass>::is_always_lock_free);
int late_wakes_in_a_row = 0;
// What SIGXCPU did before: the terminal's handler, which gives the terminal back before the
// signal ends the program, or the default.
struct sigaction processor_limit_before {};

// The normal class with the short slice, for the given thread (0: this one). A system call.
void BackToNormal(pid_t thread) {
    SchedulingAttributes attributes;
    attributes.runtime_ns = kShortSliceNs;
    if (syscall(SYS_sched_setattr, thread, &attributes, 0U) != 0) {
        const sched_param normal{};
        sched_setscheduler(thread, SCHED_OTHER, &normal);
    }
}

bool TakeRealTime() {
    sched_param parameter{};
    parameter.sched_priority = kRealTimePriority;
    return sched_setscheduler(0, SCHED_FIFO | SCHED_RESET_ON_FORK, &parameter) == 0;
}

void GiveUpForGood() {
    pacing_class = PacingClass::RealTimeGivenUp;
    LeavePacing();
}

// SIGXCPU from the kernel while the thread is real-time: the priority goes, for good. Sent from
// outside (kill), or when no thread held it, where it can only be the processor-time limit of
// the process, the signal goes where it went before.
void OnProcessorTimeLimit(int signal_number, siginfo_t* info, void*) {
    const int saved_errno = errno;
    const bool from_the_kernel = info != nullptr && info->si_code > 0;
    const pid_t thread = from_the_kernel ? holder.exchange(0) : 0;
    if (thread == 0) {
        sigaction(signal_number, &processor_limit_before, nullptr);
        raise(signal_number);
        errno = saved_errno;
        return;
    }
    pacing_class = PacingClass::RealTimeGivenUp;
    BackToNormal(thread);
    errno = saved_errno;
}

// Started plainly: the normal policy without the reset-on-fork flag, niceness 0.
bool StartedPlainly() {
    errno = 0;
    const int nice = getpriority(PRIO_PROCESS, 0);
    return errno == 0 && nice == 0 && sched_getscheduler(0) == SCHED_OTHER;
}

bool OptedOut() {
    const char* value = std::getenv("DAXO_REALTIME");
    return value != nullptr && std::string_view(value) == "0";
}

// Whether the system grants the priority, tried once and given back at once; only then is the
// real-time budget lowered and the kernel's warning caught.
bool RealTimeGranted() {
    if (!TakeRealTime())
        return false;
    BackToNormal(0);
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
    return sigaction(SIGXCPU, &action, &processor_limit_before) == 0;
}

}  // namespace

void RequestPunctualPacing() {
    prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
    if (!StartedPlainly())
        return;  // the class and niceness the game was given stay as they are
    BackToNormal(0);
    if (!OptedOut() && RealTimeGranted())
        pacing_class = PacingClass::RealTimeAllowed;
}

void EnterPacing() {
    if (pacing_class != PacingClass::RealTimeAllowed || holder.load() != 0)
        return;
    holder = static_cast<pid_t>(gettid());
    if (!TakeRealTime()) {
        holder = 0;
        pacing_class = PacingClass::RealTimeGivenUp;
    }
}

// A wake-up that came late although the thread held the priority.
void NotePacingWake(Instant lateness) {
    if (holder.load() == 0 || lateness < kLateWake) {
        late_wakes_in_a_row = 0;
        return;
    }
    if (++late_wakes_in_a_row >= kLateWakesToGiveUp)
        GiveUpForGood();
}

void PacingSleepUntil(Instant deadline) {
    EnterPacing();
    SleepUntilMonotonic(deadline);
    NotePacingWake(MonotonicNow() - deadline);
}

void LeavePacing() {
    const pid_t thread = holder.exchange(0);
    if (thread != 0)
        BackToNormal(thread);
}

PacingClass PacingClassNow() {
    return pacing_class;
}
