// The terminal platform: raw input, the renderer's frames written out, and the terminal given
// back on every way out.
//
// The terminal is shared with the shell that started us, so it is never put into non-blocking
// mode; waits use poll() on the terminal and on a self-pipe that the signal handlers write to.
// The way back is prepared in advance: after each frame the bytes that reset the terminal are
// copied into a static buffer, so a signal handler only has to write() them and call
// tcsetattr(), both async-signal-safe, before the signal takes its default course.
#include "platform/terminal/terminal_platform.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/realtime_clock.h"
#include "platform/terminal/graphics_cells.h"
#include "platform/terminal/key_decoder.h"
#include "platform/terminal/renderer.h"

namespace {

// Signals that end the program: the terminal is restored, then the signal does what it does.
constexpr std::array kFatalSignals = {SIGTERM, SIGHUP, SIGQUIT, SIGINT, SIGSEGV,
                                      SIGBUS,  SIGFPE, SIGILL,  SIGABRT};
// Signals held off while a frame is written, so that none cuts an escape sequence in half.
constexpr std::array kHeldSignals = {SIGTERM, SIGHUP, SIGQUIT, SIGINT, SIGTSTP};
// Every signal this platform handles.
constexpr std::array kHandledSignals = {SIGTERM, SIGHUP, SIGQUIT, SIGINT,  SIGSEGV, SIGBUS,
                                        SIGFPE,  SIGILL, SIGABRT, SIGTSTP, SIGCONT, SIGWINCH};

// What the signal handlers need, in plain static storage.
struct SignalShared {
    volatile sig_atomic_t taken = 0;  // the terminal is in raw mode and ours
    termios original{};
    // The prepared reset bytes, double-buffered: the handler reads the active one while the
    // next is written into the other.
    std::array<std::array<char, 128>, 2> reset{};
    std::array<std::size_t, 2> reset_bytes{};
    volatile sig_atomic_t reset_active = 0;
    int wake_write_fd = -1;
    volatile sig_atomic_t resized = 0;
    volatile sig_atomic_t continued = 0;
};
SignalShared shared;

void WriteAll(int fd, const char* bytes, std::size_t count) {
    while (count > 0) {
        const ssize_t written = write(fd, bytes, count);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return;
        bytes += written;
        count -= static_cast<std::size_t>(written);
    }
}

// Async-signal-safe: the prepared bytes, then the settings the terminal had.
void RestoreFromSignal() {
    const int active = shared.reset_active;
    WriteAll(STDOUT_FILENO, shared.reset[active].data(), shared.reset_bytes[active]);
    tcsetattr(STDIN_FILENO, TCSANOW, &shared.original);
}

void Wake() {
    const int saved_errno = errno;
    if (shared.wake_write_fd >= 0) {
        const char byte = 'w';
        [[maybe_unused]] const ssize_t ignored = write(shared.wake_write_fd, &byte, 1);
    }
    errno = saved_errno;
}

void OnFatalSignal(int signal_number) {
    if (shared.taken) {
        shared.taken = 0;
        RestoreFromSignal();
    }
    // The handler was reset to the default on entry; the signal is held until we return.
    raise(signal_number);
}

// A stop from outside (kill -TSTP): the shell gets its terminal back while we are stopped.
void OnStopSignal(int) {
    const int saved_errno = errno;
    if (shared.taken)
        RestoreFromSignal();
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

sigset_t SetOf(const int* signals, std::size_t count) {
    sigset_t set;
    sigemptyset(&set);
    for (std::size_t i = 0; i < count; ++i)
        sigaddset(&set, signals[i]);
    return set;
}

// Holds the given signals off for its lifetime.
class SignalsHeld {
  public:
    template <std::size_t N>
    explicit SignalsHeld(const std::array<int, N>& signals) {
        const sigset_t set = SetOf(signals.data(), signals.size());
        sigprocmask(SIG_BLOCK, &set, &previous_);
    }
    ~SignalsHeld() { sigprocmask(SIG_SETMASK, &previous_, nullptr); }
    SignalsHeld(const SignalsHeld&) = delete;
    SignalsHeld& operator=(const SignalsHeld&) = delete;

  private:
    sigset_t previous_;
};

termios RawModeOf(termios settings) {
    settings.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR |
                                               ICRNL | IXON | IXOFF);
    settings.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    settings.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    settings.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
    settings.c_cflag |= CS8;
    settings.c_cc[VMIN] = 1;
    settings.c_cc[VTIME] = 0;
    return settings;
}

TerminalSize QuerySize() {
    winsize size{};
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0)
        return {};
    return TerminalSize{size.ws_row, size.ws_col};
}

timespec TimespecOf(Instant duration) {
    const auto ns = std::max<Instant::rep>(duration.count(), 0);
    return timespec{static_cast<time_t>(ns / 1'000'000'000), static_cast<long>(ns % 1'000'000'000)};
}

}  // namespace

struct TerminalPlatform::State {
    Renderer renderer{ColourDepthOf(std::getenv("COLORTERM")), &PictureOfGraphicsCell};
    KeyDecoder decoder;
    std::vector<KeyValue> keys;
    TerminalSize size;
    termios raw{};
    std::array<int, 2> wake_pipe{-1, -1};
    std::array<struct sigaction, kHandledSignals.size()> previous_actions{};
    bool handlers_installed = false;
    bool restored = false;
};

TerminalPlatform::TerminalPlatform() : state_(std::make_unique<State>()) {}

TerminalPlatform::~TerminalPlatform() {
    Restore();
}

namespace {

// The handler of each signal we take over. A termination signal that came in ignored (nohup)
// stays ignored: whoever started us wanted it so, and a hang-up still shows up as the end of
// input.
void InstallHandlers(std::array<struct sigaction, kHandledSignals.size()>& previous) {
    for (std::size_t i = 0; i < kHandledSignals.size(); ++i) {
        const int number = kHandledSignals[i];
        sigaction(number, nullptr, &previous[i]);
        const bool fatal =
            std::find(kFatalSignals.begin(), kFatalSignals.end(), number) != kFatalSignals.end();
        const bool held =
            std::find(kHeldSignals.begin(), kHeldSignals.end(), number) != kHeldSignals.end();
        if (held && previous[i].sa_handler == SIG_IGN)
            continue;
        struct sigaction action {};
        action.sa_handler = fatal               ? OnFatalSignal
                            : number == SIGTSTP ? OnStopSignal
                            : number == SIGCONT ? OnContinueSignal
                                                : OnResizeSignal;
        sigemptyset(&action.sa_mask);
        // While one of our handlers runs, the others wait: a stop must not interleave a restore.
        for (int other : kHandledSignals)
            sigaddset(&action.sa_mask, other);
        action.sa_flags = fatal ? SA_RESETHAND : SA_RESTART;
        sigaction(number, &action, nullptr);
    }
}

void PrepareReset(const std::string& bytes) {
    const int next = 1 - shared.reset_active;
    const std::size_t count = std::min(bytes.size(), shared.reset[next].size());
    std::memcpy(shared.reset[next].data(), bytes.data(), count);
    shared.reset_bytes[next] = count;
    shared.reset_active = next;
}

}  // namespace

std::unique_ptr<TerminalPlatform> TerminalPlatform::Open(std::string& error) {
    if (!isatty(STDIN_FILENO)) {
        error = "standard input is not a terminal";
        return nullptr;
    }
    if (!isatty(STDOUT_FILENO)) {
        error = "standard output is not a terminal";
        return nullptr;
    }
    std::unique_ptr<TerminalPlatform> platform(new TerminalPlatform());
    State& state = *platform->state_;
    termios original{};
    if (tcgetattr(STDIN_FILENO, &original) != 0) {
        error = std::string("cannot read the terminal settings: ") + std::strerror(errno);
        state.restored = true;
        return nullptr;
    }
    if (pipe2(state.wake_pipe.data(), O_CLOEXEC | O_NONBLOCK) != 0) {
        error = std::string("cannot create a pipe: ") + std::strerror(errno);
        state.restored = true;
        return nullptr;
    }
    shared.original = original;
    shared.wake_write_fd = state.wake_pipe[1];
    PrepareReset(state.renderer.Finish());
    {
        SignalsHeld held(kHandledSignals);
        InstallHandlers(state.previous_actions);
        state.handlers_installed = true;
        state.raw = RawModeOf(original);
        if (tcsetattr(STDIN_FILENO, TCSADRAIN, &state.raw) != 0) {
            error = std::string("cannot put the terminal into raw mode: ") + std::strerror(errno);
            return nullptr;  // the destructor puts the handlers back
        }
        shared.taken = 1;
    }
    state.size = QuerySize();
    return platform;
}

void TerminalPlatform::Restore() {
    State& state = *state_;
    if (state.restored)
        return;
    state.restored = true;
    SignalsHeld held(kHandledSignals);
    if (shared.taken) {
        shared.taken = 0;
        const std::string reset = state.renderer.Finish();
        WriteAll(STDOUT_FILENO, reset.data(), reset.size());
        tcsetattr(STDIN_FILENO, TCSADRAIN, &shared.original);
    }
    if (state.handlers_installed) {
        for (std::size_t i = 0; i < kHandledSignals.size(); ++i) {
            sigaction(kHandledSignals[i], &state.previous_actions[i], nullptr);
        }
        state.handlers_installed = false;
    }
    shared.wake_write_fd = -1;
    for (int& fd : state.wake_pipe) {
        if (fd >= 0)
            close(fd);
        fd = -1;
    }
}

// The terminal went away under the game (closed window, hung-up line). What can be restored
// is, and the program ends: there is nobody left to play, and reading on would only spin.
[[noreturn]] void TerminalPlatform::TerminalLost() {
    Restore();
    constexpr std::string_view kMessage = "daxo: the terminal was closed\n";
    WriteAll(STDERR_FILENO, kMessage.data(), kMessage.size());
    _exit(1);
}

void TerminalPlatform::TakeNotice() {
    State& state = *state_;
    if (shared.continued) {
        shared.continued = 0;
        // Back from a stop: the shell had the terminal meanwhile.
        tcsetattr(STDIN_FILENO, TCSADRAIN, &state.raw);
        state.size = QuerySize();
        state.renderer.Invalidate();
    }
    if (shared.resized) {
        shared.resized = 0;
        state.size = QuerySize();
        state.renderer.Invalidate();
    }
}

void TerminalPlatform::WriteOut(const std::string& bytes) {
    State& state = *state_;
    SignalsHeld held(kHeldSignals);
    const char* data = bytes.data();
    std::size_t count = bytes.size();
    while (count > 0) {
        const ssize_t written = write(STDOUT_FILENO, data, count);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            TerminalLost();
        data += written;
        count -= static_cast<std::size_t>(written);
    }
    PrepareReset(state.renderer.Finish());
}

Instant TerminalPlatform::Now() {
    return MonotonicNow();
}

double TerminalPlatform::LocalTimeOfDaySeconds() {
    return LocalTimeOfDayNow();
}

void TerminalPlatform::SleepUntil(Instant deadline) {
    SleepUntilMonotonic(deadline);
}

void TerminalPlatform::WaitForInput(Instant deadline) {
    State& state = *state_;
    TakeNotice();
    // An unfinished key sequence is decided when its grace ends: the wait ends then at the latest.
    deadline = state.decoder.LookAgainBy(deadline);
    const Instant now = MonotonicNow();
    if (now >= deadline)
        return;
    std::array<pollfd, 2> fds{{{STDIN_FILENO, POLLIN, 0}, {state.wake_pipe[0], POLLIN, 0}}};
    const timespec timeout = TimespecOf(deadline - now);
    const int ready = ppoll(fds.data(), fds.size(), &timeout, nullptr);
    // The poll watched the terminal until now: whatever waits there came just now.
    state.decoder.Watched(MonotonicNow());
    if (ready <= 0)
        return;
    if (fds[1].revents & POLLIN) {
        std::array<char, 64> drain;
        while (read(state.wake_pipe[0], drain.data(), drain.size()) > 0) {
        }
    }
}

void TerminalPlatform::CollectKeys(KeyQueue& queue) {
    State& state = *state_;
    TakeNotice();
    // A bounded number of reads: a flood of input cannot keep the game from its next step.
    for (int reads = 0; reads < 16; ++reads) {
        pollfd fd{STDIN_FILENO, POLLIN, 0};
        const Instant before_poll = MonotonicNow();
        const int ready = poll(&fd, 1, 0);
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready == 0) {
            // Nothing to read, then or before: what was read is complete once its grace is over.
            state.decoder.NothingWaiting(before_poll, state.keys);
            break;
        }
        if (ready < 0)
            break;
        if ((fd.revents & (POLLIN | POLLHUP | POLLERR)) == 0)
            break;
        std::array<char, 4096> bytes;
        const ssize_t count = read(STDIN_FILENO, bytes.data(), bytes.size());
        if (count < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        if (count <= 0)
            TerminalLost();  // end of file, or EIO after a hang-up
        state.decoder.Feed(std::string_view(bytes.data(), static_cast<std::size_t>(count)),
                           state.keys);
    }
    for (KeyValue& key : state.keys)
        queue.Push(std::move(key));
    state.keys.clear();
}

void TerminalPlatform::Show(const Screen& screen) {
    State& state = *state_;
    TakeNotice();
    const std::string frame = state.renderer.Frame(screen, state.size);
    if (!frame.empty())
        WriteOut(frame);
}

void TerminalPlatform::Bell() {
    WriteOut("\a");
}
