// The terminal platform: raw input, the renderer's frames written out, and the terminal given
// back on every way out (terminal_signals.h).
//
// The terminal is shared with the shell that started us, so it is never put into non-blocking
// mode; waits use poll() on the terminal and on a self-pipe that the signal handlers and
// WakeUp write to.
// An earlier program may have left it non-blocking, though (the flag belongs to the open file,
// which all share): the writes cope with that too.
#include "platform/terminal/terminal_platform.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "console/errors.h"
#include "platform/punctual_pacing.h"
#include "platform/realtime_clock.h"
#include "platform/terminal/background_colour_erase.h"
#include "platform/terminal/graphics_cells.h"
#include "platform/terminal/key_decoder.h"
#include "platform/terminal/renderer.h"
#include "platform/terminal/terminal_requirements.h"
#include "platform/terminal/terminal_signals.h"

namespace {
// More bytes than this in one read between two steps are no player's keys.
constexpr std::size_t kKeysOfAStep = 64;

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
    Renderer renderer{ColourDepthOf(std::getenv("COLORTERM")), &PictureOfGraphicsCell,
                      ErasingOf(std::getenv("TERM"))};
    KeyDecoder decoder;
    std::vector<KeyValue> keys;
    TerminalSize size;
    termios raw{};
    std::array<int, 2> wake_pipe{-1, -1};
    // A wake-up asked for and not yet taken by a wait: the pipe alone could lose one that came
    // while a write drained it.
    std::atomic<bool> woken{false};
    bool restored = false;
};

TerminalPlatform::TerminalPlatform() : state_(std::make_unique<State>()) {}

// The pipe outlives the way back: another thread may still wake the platform until it is gone.
TerminalPlatform::~TerminalPlatform() {
    Restore();
    for (int& fd : state_->wake_pipe) {
        if (fd >= 0)
            close(fd);
        fd = -1;
    }
}

std::unique_ptr<TerminalPlatform> TerminalPlatform::Open(std::string& error) {
    if (!isatty(STDIN_FILENO)) {
        error = "standard input is not a terminal";
        return nullptr;
    }
    if (!isatty(STDOUT_FILENO)) {
        error = "standard output is not a terminal";
        return nullptr;
    }
    error = WhyTheGameCannotBeShown(std::getenv("TERM"), LocaleOfTheEnvironment());
    if (!error.empty())
        return nullptr;
    std::unique_ptr<TerminalPlatform> platform(new TerminalPlatform());
    State& state = *platform->state_;
    termios original{};
    if (tcgetattr(STDIN_FILENO, &original) != 0) {
        error = std::string("cannot read the terminal settings: ") + std::strerror(errno);
        return nullptr;
    }
    if (pipe2(state.wake_pipe.data(), O_CLOEXEC | O_NONBLOCK) != 0) {
        error = std::string("cannot create a pipe: ") + std::strerror(errno);
        return nullptr;
    }
    PrepareWayBack(state.renderer.Finish());
    HandledSignalsHeld held;
    InstallSignalHandlers(original, state.wake_pipe[1]);
    state.raw = RawModeOf(original);
    // At once, not once the output has drained: a terminal that does not read would never be
    // ready, and the output written so far was already processed under the old settings.
    if (tcsetattr(STDIN_FILENO, TCSANOW, &state.raw) != 0) {
        error = std::string("cannot put the terminal into raw mode: ") + std::strerror(errno);
        return nullptr;  // the destructor puts the handlers back
    }
    MarkTerminalTaken();
    state.size = QuerySize();
    return platform;
}

void TerminalPlatform::Restore() {
    State& state = *state_;
    if (state.restored)
        return;
    state.restored = true;
    PrepareWayBack(state.renderer.Finish());
    GiveTerminalBack();
    RemoveSignalHandlers();
}

// The terminal went away under the game (closed window, hung-up line). What can be restored
// is, and the program unwinds to its main: there is nobody left to play, and reading on would
// only spin.
[[noreturn]] void TerminalPlatform::TerminalLost() {
    Restore();
    throw PlatformLost{"the terminal was closed"};
}

void TerminalPlatform::DrainWakePipe() {
    std::array<char, 64> drain;
    while (read(state_->wake_pipe[0], drain.data(), drain.size()) > 0) {
    }
}

void TerminalPlatform::TakeNotice() {
    State& state = *state_;
    if (TakeContinueNotice()) {
        // Back from a stop: the shell had the terminal meanwhile.
        tcsetattr(STDIN_FILENO, TCSANOW, &state.raw);
        state.size = QuerySize();
        state.renderer.Invalidate();
    }
    if (TakeResizeNotice()) {
        state.size = QuerySize();
        state.renderer.Invalidate();
        state.renderer.NoteSize(state.size);
        PrepareWayBack(state.renderer.Finish());  // a size set by hand is kept even now
    }
}

// A frame goes out whole however slowly the terminal takes it, and with the signals deliverable
// all the while: a terminal that takes nothing must not keep a signal from ending the program
// (terminal_signals.cpp tells how the way back follows a frame cut short). On a file left
// non-blocking, a terminal that is behind gives EAGAIN; then the write waits for room. A stop
// ends the frame where it is: the shell has had the terminal, and the next frame draws it all.
void TerminalPlatform::WriteOut(std::string_view bytes) {
    const int stops = StopsSoFar();
    while (!bytes.empty() && StopsSoFar() == stops) {
        const ssize_t written = write(STDOUT_FILENO, bytes.data(), bytes.size());
        if (written > 0) {
            bytes.remove_prefix(static_cast<std::size_t>(written));
        } else if (written < 0 && errno == EAGAIN) {
            WaitUntilWritable();
        } else if (written == 0 || errno != EINTR) {
            TerminalLost();
        }
    }
}

// Until the terminal has room, or a signal was noted meanwhile.
void TerminalPlatform::WaitUntilWritable() {
    State& state = *state_;
    std::array<pollfd, 2> fds{{{STDOUT_FILENO, POLLOUT, 0}, {state.wake_pipe[0], POLLIN, 0}}};
    if (poll(fds.data(), fds.size(), -1) > 0 && (fds[1].revents & POLLIN))
        DrainWakePipe();
}

Instant TerminalPlatform::Now() {
    return MonotonicNow();
}

double TerminalPlatform::LocalTimeOfDaySeconds() {
    return LocalTimeOfDayNow();
}

// Only the steps of a flight or an intro are paced punctually (punctual_pacing.h); any other
// wait, and a flood of keys, is no pacing.
void TerminalPlatform::SleepUntil(Instant deadline) {
    LeavePacing();
    SleepUntilMonotonic(deadline);
}

void TerminalPlatform::PaceUntil(Instant deadline) {
    PacingSleepUntil(deadline);
}

void TerminalPlatform::WaitForInput(Instant deadline) {
    LeavePacing();
    State& state = *state_;
    TakeNotice();
    if (state.woken.exchange(false)) {
        DrainWakePipe();  // its byte too, or the next wait would end at once as well
        return;
    }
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
        DrainWakePipe();
        // Taken by this wait; one asked for after the drain left its byte for the next.
        state.woken.store(false);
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
        // A few keys between two steps are a player's; a buffer full is a flood.
        if (static_cast<std::size_t>(count) > kKeysOfAStep)
            LeavePacing();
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
    if (frame.empty())
        return;
    PrepareWayBack(state.renderer.Finish());  // the way back from this frame, even if cut short
    WriteOut(frame);
}

void TerminalPlatform::Bell() {
    WriteOut("\a");
}

void TerminalPlatform::WakeUp() {
    State& state = *state_;
    state.woken.store(true);
    const char byte = 1;
    // A full pipe wakes the wait as well.
    [[maybe_unused]] const ssize_t ignored = write(state.wake_pipe[1], &byte, 1);
}
