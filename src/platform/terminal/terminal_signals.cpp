// A handler can run at any moment, so the way back is prepared in advance: after each frame the
// bytes that reset the terminal are copied into static storage, and a handler only writes them
// and calls tcsetattr() and tcflush(), all of them async-signal-safe.
//
// Nothing on the way back waits long for the terminal. A terminal that takes no output (a frozen
// window, a stalled ssh link) gets the reset bytes only as far as it takes them within the
// patience; its settings come back all the same, for they are kept by the kernel, not by the
// terminal. They are changed at once (TCSANOW), not once the output has drained, which on such a
// terminal would be never.
//
// The frames are written with the signals deliverable (TerminalPlatform::WriteOut), so a handler
// may come when the terminal has taken only part of a frame, and that part may end inside an
// escape sequence or inside the UTF-8 bytes of a glyph. The two never mix: a write() that a signal
// interrupts returns with the part the kernel has queued, and only then does the handler run and
// queue its own bytes behind that part. The reset bytes begin with CAN, the control that ends a
// sequence in progress, and the ESC after it would begin a new one in any case; a glyph cut short
// shows as one replacement character at most. From there on the terminal reads the reset bytes as
// the sequences they are.
#include "platform/terminal/terminal_signals.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <ctime>

#include "platform/punctual_pacing.h"

namespace {

// After the terminal's unread output was thrown away there is room at once; this only bounds a
// terminal that is gone altogether.
constexpr std::chrono::milliseconds kRoomAfterFlush{50};

// The faults, raised by the program itself (or by abort()): handled even where they came in
// ignored, so that a crash still gives the terminal back.
constexpr std::array kFaultSignals = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS, SIGABRT};
// Signals from outside whose default action ends the program, besides the real-time ones.
constexpr std::array kEndingSignals = {SIGTERM, SIGHUP,  SIGINT,  SIGQUIT,   SIGUSR1,
                                       SIGUSR2, SIGPIPE, SIGALRM, SIGVTALRM, SIGPROF,
                                       SIGXCPU, SIGXFSZ, SIGIO,   SIGPWR,    SIGSTKFLT};

// A background stop is SIGTTIN or SIGTTOU: sent from outside, or by the kernel to a game that
// touches its terminal from the background; either way it stops the game as SIGTSTP does, with
// the terminal given back first.
enum class Role { None, Fault, Ending, Stop, BackgroundStop, Continue, Resize };

template <std::size_t N>
bool Contains(const std::array<int, N>& signals, int number) {
    return std::find(signals.begin(), signals.end(), number) != signals.end();
}

Role RoleOf(int number) {
    if (Contains(kFaultSignals, number))
        return Role::Fault;
    if (Contains(kEndingSignals, number) || (number >= SIGRTMIN && number <= SIGRTMAX))
        return Role::Ending;
    switch (number) {
        case SIGTSTP:
            return Role::Stop;
        case SIGTTIN:
        case SIGTTOU:
            return Role::BackgroundStop;
        case SIGCONT:
            return Role::Continue;
        case SIGWINCH:
            return Role::Resize;
        default:
            return Role::None;
    }
}

// What the handlers need, in plain static storage.
struct Shared {
    volatile sig_atomic_t taken = 0;  // the terminal is in raw mode and ours
    termios original{};
    // The prepared reset bytes, double-buffered: a handler reads the active one while the next
    // is written into the other. They are some 60 bytes.
    std::array<std::array<char, 256>, 2> reset{};
    std::array<std::size_t, 2> reset_bytes{};
    volatile sig_atomic_t reset_active = 0;
    int wake_fd = -1;
    volatile sig_atomic_t resized = 0;
    volatile sig_atomic_t continued = 0;
    volatile sig_atomic_t stops = 0;
};
Shared shared;

// The handlers' predecessors; only the program's flow of control touches them.
std::array<struct sigaction, NSIG> previous_actions{};
std::array<bool, NSIG> replaced{};

int MillisecondsUntil(const timespec& deadline) {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    const long long ms = (deadline.tv_sec - now.tv_sec) * 1000LL +
                         (deadline.tv_nsec - now.tv_nsec + 999'999) / 1'000'000;
    return static_cast<int>(std::clamp<long long>(ms, 0, 60'000));
}

// The terminal given back: the reset bytes, its settings, no unread input. A terminal that took
// no room for the reset bytes within the patience has the output it has not read yet thrown
// away (the rest of a frame, say), and the reset bytes go in its place: whenever it reads again,
// it reads them, and is not left with the cursor hidden, autowrap off and synchronized output on.
void WayBack() {
    LeavePacing();  // a stopped or ending game holds no real-time priority
    const int active = shared.reset_active;
    const std::string_view reset(shared.reset[active].data(), shared.reset_bytes[active]);
    if (!WriteWithin(STDOUT_FILENO, reset, kWayBackPatience)) {
        tcflush(STDOUT_FILENO, TCOFLUSH);
        WriteWithin(STDOUT_FILENO, reset, kRoomAfterFlush);
    }
    tcsetattr(STDIN_FILENO, TCSANOW, &shared.original);
    tcflush(STDIN_FILENO, TCIFLUSH);
}

void Wake() {
    const int saved_errno = errno;
    if (shared.wake_fd >= 0) {
        const char byte = 'w';
        [[maybe_unused]] const ssize_t ignored = write(shared.wake_fd, &byte, 1);
    }
    errno = saved_errno;
}

void OnEndingSignal(int number) {
    if (shared.taken) {
        shared.taken = 0;
        WayBack();
    }
    // The handler was reset to the default on entry; the signal is held until we return.
    raise(number);
}

// A stop from outside (kill -TSTP, -TTIN, -TTOU): the shell gets its terminal back while we are
// stopped.
void OnStopSignal(int) {
    const int saved_errno = errno;
    // A game sent on in the background (bg) is stopped as soon as it touches the terminal,
    // which is the shell's or another program's then: it is left alone.
    if (shared.taken && tcgetpgrp(STDIN_FILENO) == getpgrp())
        WayBack();
    shared.stops = shared.stops + 1;
    raise(SIGSTOP);
    errno = saved_errno;
}

void OnContinueSignal(int) {
    shared.continued = 1;
    Wake();
}

void OnResizeSignal(int) {
    shared.resized = 1;
    Wake();
}

sigset_t HandledSet() {
    sigset_t set;
    sigemptyset(&set);
    for (int number = 1; number < NSIG; ++number) {
        if (RoleOf(number) != Role::None)
            sigaddset(&set, number);
    }
    return set;
}

struct sigaction ActionOf(Role role) {
    struct sigaction action {};
    // While one of our handlers runs, the others wait: a stop must not interleave a restore.
    action.sa_mask = HandledSet();
    switch (role) {
        case Role::Fault:
        case Role::Ending:
            action.sa_handler = OnEndingSignal;
            action.sa_flags = SA_RESETHAND;
            break;
        // Without SA_RESTART: a write that waits for the terminal comes back and sees the stop.
        case Role::Stop:
            action.sa_handler = OnStopSignal;
            break;
        // The kernel sends these instead of letting a call touch the terminal from the
        // background; the call is made again after the continue, as after the default stop.
        case Role::BackgroundStop:
            action.sa_handler = OnStopSignal;
            action.sa_flags = SA_RESTART;
            break;
        case Role::Continue:
            action.sa_handler = OnContinueSignal;
            break;
        case Role::Resize:
            action.sa_handler = OnResizeSignal;
            action.sa_flags = SA_RESTART;
            break;
        case Role::None:
            action.sa_handler = SIG_DFL;
            break;
    }
    return action;
}

}  // namespace

// A signal from outside that came in ignored (nohup) stays ignored: whoever started us wanted it
// so, and a hang-up still shows up as the end of input.
void InstallSignalHandlers(const termios& original, int wake_fd) {
    shared.original = original;
    shared.wake_fd = wake_fd;
    for (int number = 1; number < NSIG; ++number) {
        const Role role = RoleOf(number);
        if (role == Role::None || sigaction(number, nullptr, &previous_actions[number]) != 0)
            continue;
        const bool from_outside =
            role == Role::Ending || role == Role::Stop || role == Role::BackgroundStop;
        if (from_outside && previous_actions[number].sa_handler == SIG_IGN)
            continue;
        const struct sigaction action = ActionOf(role);
        replaced[number] = sigaction(number, &action, nullptr) == 0;
    }
}

void RemoveSignalHandlers() {
    for (int number = 1; number < NSIG; ++number) {
        if (replaced[number])
            sigaction(number, &previous_actions[number], nullptr);
        replaced[number] = false;
    }
    shared.wake_fd = -1;
}

void MarkTerminalTaken() {
    shared.taken = 1;
}

void PrepareWayBack(std::string_view reset_bytes) {
    const int next = 1 - shared.reset_active;
    const std::size_t count = std::min(reset_bytes.size(), shared.reset[next].size());
    std::memcpy(shared.reset[next].data(), reset_bytes.data(), count);
    shared.reset_bytes[next] = count;
    // The bytes are in place before a handler can see them as the active ones.
    std::atomic_signal_fence(std::memory_order_release);
    shared.reset_active = next;
}

void GiveTerminalBack() {
    HandledSignalsHeld held;
    if (shared.taken) {
        shared.taken = 0;
        WayBack();
    }
}

bool TakeContinueNotice() {
    const bool noted = shared.continued;
    shared.continued = 0;
    return noted;
}

bool TakeResizeNotice() {
    const bool noted = shared.resized;
    shared.resized = 0;
    return noted;
}

int StopsSoFar() {
    return shared.stops;
}

// Each write follows a poll() that saw room. On a file left in blocking mode a write waits until
// all its bytes are taken, so there it is one byte, for which any room is enough; a non-blocking
// file takes what fits at once.
bool WriteWithin(int fd, std::string_view bytes, std::chrono::milliseconds patience) {
    const int saved_errno = errno;
    timespec deadline{};
    clock_gettime(CLOCK_MONOTONIC, &deadline);
    deadline.tv_sec += static_cast<time_t>(patience.count() / 1000);
    deadline.tv_nsec += static_cast<long>(patience.count() % 1000) * 1'000'000;
    if (deadline.tv_nsec >= 1'000'000'000) {
        deadline.tv_sec += 1;
        deadline.tv_nsec -= 1'000'000'000;
    }
    const int flags = fcntl(fd, F_GETFL);
    const bool blocking = flags < 0 || (flags & O_NONBLOCK) == 0;
    while (!bytes.empty()) {
        const int wait_ms = MillisecondsUntil(deadline);
        pollfd ready{fd, POLLOUT, 0};
        const int polled = poll(&ready, 1, wait_ms);
        if (polled < 0 && errno == EINTR)
            continue;
        if (polled <= 0 || (ready.revents & POLLOUT) == 0)
            break;
        const ssize_t written = write(fd, bytes.data(), blocking ? 1 : bytes.size());
        if (written > 0) {
            bytes.remove_prefix(static_cast<std::size_t>(written));
        } else if (!(written < 0 && (errno == EINTR || errno == EAGAIN)) || wait_ms == 0) {
            break;
        }
    }
    errno = saved_errno;
    return bytes.empty();
}

// Not the background stops: held, they would let a game in the background take the terminal
// instead of stopping it.
HandledSignalsHeld::HandledSignalsHeld() {
    sigset_t set = HandledSet();
    sigdelset(&set, SIGTTIN);
    sigdelset(&set, SIGTTOU);
    sigprocmask(SIG_BLOCK, &set, &previous_);
}

HandledSignalsHeld::~HandledSignalsHeld() {
    sigprocmask(SIG_SETMASK, &previous_, nullptr);
}
