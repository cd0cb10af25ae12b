// The real game in a pseudo-terminal of the test's own, read back through the terminal model,
// for the terminals that tmux cannot play: tmux reads whatever its panes write at once, and it
// ignores a request to change its size.
//
// - A terminal that never reads: the game's first frame cannot go out (the terminal's buffer was
//   filled before the game started), and a signal still ends it, with the terminal's settings
//   given back.
// - A terminal that stalls and is read again: soon after a signal, it loses nothing and gets the
//   reset bytes; later, it gets them in place of what it had not read.
// - A terminal read slowly from a file left non-blocking: the game waits for room and plays on.
// - A terminal one row short: it is asked to grow; if it does, the game shows and it is asked
//   back to its own size at the end, unless its user resized it since; if not, the message stays.
//
// Waits poll with a generous bound (a correctness timeout, never a measure of speed).
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sched.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "terminal_model.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr auto kPatience = 30s;  // for what the game shows
constexpr auto kEndBound = 5s;   // from a signal to the end, whatever the terminal does
// A moment after a signal, well within the 300 ms that the way back waits for a stalled terminal.
constexpr auto kSoonAfterTheSignal = 50ms;

constexpr std::string_view kMenuShown = "[2] Spieler gegen Spieler";
constexpr std::string_view kTooSmallShown = "Das Terminal ist zu klein.";

struct Terminal {
    int rows = 25;
    int columns = 80;
    bool non_blocking = false;  // the open file the game gets, as an earlier program left it
    bool full = false;          // its output buffer filled up before the game starts
};

// The game on the slave side of a pseudo-terminal; the test is the terminal on the master side.
class PtyGame {
  public:
    explicit PtyGame(const Terminal& terminal) : screen_(terminal.rows, terminal.columns) {
        winsize size{};
        size.ws_row = static_cast<unsigned short>(terminal.rows);
        size.ws_col = static_cast<unsigned short>(terminal.columns);
        int slave = -1;
        if (openpty(&master_, &slave, nullptr, nullptr, &size) != 0) {
            ADD_FAILURE() << "openpty: " << std::strerror(errno);
            return;
        }
        // The test's own view of the terminal, for its settings and to fill it up.
        observer_ = open(ptsname(master_), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        tcgetattr(observer_, &settings_before_);
        if (terminal.non_blocking)
            fcntl(slave, F_SETFL, fcntl(slave, F_GETFL) | O_NONBLOCK);
        if (terminal.full)
            FillUp();
        pid_ = fork();
        if (pid_ == 0)
            RunGame(slave);
        close(slave);
    }

    ~PtyGame() {
        if (pid_ > 0 && !status_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        for (int fd : {master_, observer_}) {
            if (fd >= 0)
                close(fd);
        }
    }
    PtyGame(const PtyGame&) = delete;
    PtyGame& operator=(const PtyGame&) = delete;

    pid_t pid() const { return pid_; }
    const std::string& output() const { return output_; }
    // What the terminal shows of the game's output read so far.
    const TerminalModel& screen() const { return screen_; }
    // Its requests to change the terminal's size (CSI 8 ; rows ; columns t), in order.
    const std::vector<SizeRequest>& size_requests() const { return screen_.size_requests(); }
    std::size_t filled_bytes() const { return filled_bytes_; }
    const termios& settings_before() const { return settings_before_; }

    // For a failure's message.
    std::string HowItEnded() const {
        if (!status_)
            return "still running";
        if (WIFSIGNALED(*status_))
            return std::string("ended by SIG") + sigabbrev_np(WTERMSIG(*status_));
        return "ended with status " + std::to_string(WEXITSTATUS(*status_));
    }

    termios Settings() const {
        termios now{};
        tcgetattr(observer_, &now);
        return now;
    }

    // The game has taken the terminal, so its handlers are in place, and it has gone to sleep
    // for the first time. In a full terminal that is where its first frame waits for room: it
    // has nothing else to wait for before that frame.
    bool WaitUntilTheFirstFrameWaits() {
        const auto deadline = Clock::now() + kPatience;
        while ((Settings().c_lflag & ECHO) != 0 || ProcessState() != 'S') {
            if (Clock::now() > deadline || Ended())
                return false;
            std::this_thread::sleep_for(1ms);
        }
        return true;
    }

    void Type(std::string_view keys) {
        ASSERT_EQ(write(master_, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
    }

    void Resize(int rows, int columns) {
        winsize size{};
        size.ws_row = static_cast<unsigned short>(rows);
        size.ws_col = static_cast<unsigned short>(columns);
        ioctl(master_, TIOCSWINSZ, &size);
    }

    // Reads what the game writes, at most `chunk` bytes every `pause`, until the condition holds
    // or the patience is over.
    bool ReadUntil(const std::function<bool()>& condition, std::size_t chunk = 65536,
                   std::chrono::milliseconds pause = 0ms) {
        const auto deadline = Clock::now() + kPatience;
        while (!condition()) {
            if (Clock::now() > deadline)
                return false;
            ReadSome(chunk, 10);
            if (pause > 0ms)
                std::this_thread::sleep_for(pause);
        }
        return true;
    }

    bool ReadUntilShown(std::string_view text, std::size_t chunk = 65536,
                        std::chrono::milliseconds pause = 0ms) {
        return ReadUntil([&] { return screen_.Shows(text); }, chunk, pause);
    }

    // Reads on (so that the game can finish its output) until it has ended, and then what is
    // left; its wait status.
    std::optional<int> ReadUntilEnd(std::size_t chunk = 65536,
                                    std::chrono::milliseconds pause = 0ms) {
        ReadUntil([&] { return Ended(); }, chunk, pause);
        while (ReadSome(65536, 0) > 0) {
        }
        return status_;
    }

    // Waits for the end without reading a byte.
    std::optional<int> WaitForEnd(std::chrono::milliseconds bound) {
        const auto deadline = Clock::now() + bound;
        while (!Ended() && Clock::now() < deadline)
            std::this_thread::sleep_for(1ms);
        return status_;
    }

    // The scheduling policy of the game's thread (SCHED_OTHER, SCHED_FIFO, ...), -1 when it is
    // gone. Field 41 of /proc/PID/stat.
    int Policy() const {
        std::FILE* file = std::fopen(("/proc/" + std::to_string(pid_) + "/stat").c_str(), "r");
        if (file == nullptr)
            return -1;
        char line[1024] = {};
        const std::size_t count = std::fread(line, 1, sizeof line - 1, file);
        std::fclose(file);
        const char* field = count > 0 ? std::strrchr(line, ')') : nullptr;
        for (int number = 2; field != nullptr && number < 41; ++number)
            field = std::strchr(field + 1, ' ');
        return field != nullptr ? std::atoi(field + 1) : -1;
    }

    bool Stopped() const { return ProcessState() == 'T'; }

    bool Shows(std::string_view text) const { return screen_.Shows(text); }

    void Signal(int number) const { kill(pid_, number); }

  private:
    // The state letter of /proc/PID/stat: R running, S sleeping, ...
    char ProcessState() const {
        std::FILE* file = std::fopen(("/proc/" + std::to_string(pid_) + "/stat").c_str(), "r");
        if (file == nullptr)
            return '?';
        char line[512] = {};
        const std::size_t count = std::fread(line, 1, sizeof line - 1, file);
        std::fclose(file);
        const char* after_name = std::strrchr(line, ')');
        return count > 0 && after_name != nullptr && after_name[1] == ' ' ? after_name[2] : '?';
    }

    // The terminal's queue towards the master side, filled until it takes no more: in smaller and
    // smaller pieces, and again after the kernel has had a moment to move what it holds on into
    // the master side's own buffer. Without output processing, as the game writes: with it, the
    // kernel refuses a little earlier.
    void FillUp() {
        termios raw_output = settings_before_;
        raw_output.c_oflag &= ~static_cast<tcflag_t>(OPOST);
        tcsetattr(observer_, TCSANOW, &raw_output);
        const std::string filler(4096, '.');
        for (std::size_t before = SIZE_MAX; before != filled_bytes_;) {
            before = filled_bytes_;
            for (std::size_t piece = filler.size(); piece > 0; piece /= 2) {
                ssize_t written = 0;
                while ((written = write(observer_, filler.data(), piece)) > 0)
                    filled_bytes_ += static_cast<std::size_t>(written);  // maybe less than asked
            }
            std::this_thread::sleep_for(20ms);
        }
        tcsetattr(observer_, TCSANOW, &settings_before_);
    }

    [[noreturn]] void RunGame(int slave) {
        setsid();
        ioctl(slave, TIOCSCTTY, 0);
        for (int fd = 0; fd < 3; ++fd)
            dup2(slave, fd);
        if (slave > 2)
            close(slave);
        setenv("TERM", "xterm-256color", 1);
        setenv("LC_ALL", "C.UTF-8", 1);
        unsetenv("COLORTERM");
        execl(DAXO_EXECUTABLE, DAXO_EXECUTABLE, static_cast<char*>(nullptr));
        _exit(127);
    }

    // How many bytes it read.
    std::size_t ReadSome(std::size_t chunk, int timeout_ms) {
        pollfd ready{master_, POLLIN, 0};
        std::string bytes;
        if (poll(&ready, 1, timeout_ms) > 0 && (ready.revents & POLLIN)) {
            bytes.resize(chunk);
            const ssize_t count = read(master_, bytes.data(), bytes.size());
            bytes.resize(count > 0 ? static_cast<std::size_t>(count) : 0);
            output_ += bytes;
            screen_.Feed(bytes);
        }
        Ended();
        return bytes.size();
    }

    bool Ended() {
        if (status_)
            return true;
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) == pid_)
            status_ = status;
        return status_.has_value();
    }

    int master_ = -1;
    int observer_ = -1;
    pid_t pid_ = -1;
    std::optional<int> status_;
    termios settings_before_{};
    std::size_t filled_bytes_ = 0;
    std::string output_;
    TerminalModel screen_;
};

void ExpectSameSettings(const termios& now, const termios& before) {
    EXPECT_EQ(now.c_iflag, before.c_iflag);
    EXPECT_EQ(now.c_oflag, before.c_oflag);
    EXPECT_EQ(now.c_cflag, before.c_cflag);
    EXPECT_EQ(now.c_lflag, before.c_lflag);
    EXPECT_EQ(std::memcmp(now.c_cc, before.c_cc, sizeof now.c_cc), 0);
}

void ExpectEndedNormally(const PtyGame& game, const std::optional<int>& status) {
    ASSERT_TRUE(status.has_value()) << "the game did not end";
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << game.HowItEnded();
}

// The terminal shows what the way back leaves: synchronized output ended, the cursor visible,
// autowrap on, the whole terminal its scroll region.
void ExpectGivenBack(const PtyGame& game) {
    const TerminalModel& shown = game.screen();
    EXPECT_NE(game.output().find("\x1b[?2026l"), std::string::npos) << "no reset bytes came";
    EXPECT_LE(shown.synchronized(), 0);
    EXPECT_TRUE(shown.cursor_visible());
    EXPECT_TRUE(shown.autowrap());
    EXPECT_EQ(shown.scroll_top(), 1);
    EXPECT_EQ(shown.scroll_bottom(), shown.rows());
}

using Requests = std::vector<SizeRequest>;

}  // namespace

void PrintTo(const SizeRequest& request, std::ostream* out) {
    *out << request.rows << " x " << request.columns;
}

namespace {

class NeverRead : public ::testing::TestWithParam<int> {};

TEST_P(NeverRead, ASignalEndsTheGameAndGivesTheSettingsBack) {
    const int signal_number = GetParam();
    PtyGame game(Terminal{.full = true});
    ASSERT_GT(game.filled_bytes(), 0u);
    ASSERT_TRUE(game.WaitUntilTheFirstFrameWaits()) << game.HowItEnded();
    // Its first frame waits for room that never comes.
    const auto sent = Clock::now();
    kill(game.pid(), signal_number);
    const std::optional<int> status = game.WaitForEnd(kEndBound);
    ASSERT_TRUE(status.has_value())
        << "still running " << kEndBound.count() << " s after " << sigabbrev_np(signal_number);
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - sent);
    std::printf("ended %lld ms after SIG%s\n", static_cast<long long>(took.count()),
                sigabbrev_np(signal_number));
    EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == signal_number)
        << "by the signal itself, so that its status is 128 + " << signal_number;
    ExpectSameSettings(game.Settings(), game.settings_before());
    // Read again later, the terminal gets the reset bytes, in place of what it had not read.
    game.ReadUntilEnd();
    ExpectGivenBack(game);
}

// A terminal that stalled and reads again soon after the signal, well within the way back's
// patience, loses nothing: it gets all that was written to it before, and then the reset bytes.
TEST(ReadAgainSoon, TheWayBackWaitsForATerminalThatReadsAgainAndThrowsNothingAway) {
    PtyGame game(Terminal{.full = true});
    ASSERT_GT(game.filled_bytes(), 0u);
    ASSERT_TRUE(game.WaitUntilTheFirstFrameWaits()) << game.HowItEnded();
    kill(game.pid(), SIGTERM);
    std::this_thread::sleep_for(kSoonAfterTheSignal);
    const std::optional<int> status = game.ReadUntilEnd();
    ASSERT_TRUE(status.has_value()) << "the game did not end";
    EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == SIGTERM) << game.HowItEnded();
    ASSERT_GE(game.output().size(), game.filled_bytes());
    EXPECT_EQ(game.output().substr(0, game.filled_bytes()), std::string(game.filled_bytes(), '.'))
        << "what the terminal held was thrown away";
    ExpectGivenBack(game);
    EXPECT_TRUE(game.output().ends_with("\x1b[?25h\x1b[?7h")) << "the reset bytes come last";
}

INSTANTIATE_TEST_SUITE_P(Signals, NeverRead, ::testing::Values(SIGTERM, SIGHUP, SIGINT),
                         [](const auto& info) { return sigabbrev_np(info.param); });

// A file left non-blocking gives EAGAIN while the terminal is behind: the game waits for room,
// through its intro and into a match, and ends normally.
TEST(ReadSlowly, AFileLeftNonBlockingWaitsForRoomAndTheGamePlaysOn) {
    PtyGame game(Terminal{.non_blocking = true, .full = true});
    ASSERT_GT(game.filled_bytes(), 0u);
    ASSERT_TRUE(game.WaitUntilTheFirstFrameWaits()) << game.HowItEnded();
    constexpr std::size_t kChunk = 128;
    constexpr auto kPause = 5ms;
    ASSERT_TRUE(game.ReadUntilShown(kMenuShown, kChunk, kPause)) << game.output().substr(0, 200);
    game.Type("1");
    ASSERT_TRUE(game.ReadUntilShown("Wieviel Tore bis zum Sieg", kChunk, kPause));
    game.Type("1\r");
    ASSERT_TRUE(game.ReadUntilShown("Tore:  0", kChunk, kPause));
    game.Type("\x1b");
    ASSERT_TRUE(game.ReadUntilShown("Wirklich beenden", kChunk, kPause));
    game.Type("j");
    ExpectEndedNormally(game, game.ReadUntilEnd(kChunk, kPause));
    ExpectSameSettings(game.Settings(), game.settings_before());
}

TEST(GrowRequest, ATerminalThatGrowsShowsTheGameAndIsAskedBackAtTheEnd) {
    PtyGame game(Terminal{.rows = 24});
    ASSERT_TRUE(game.ReadUntil([&] { return !game.size_requests().empty(); }));
    EXPECT_EQ(game.size_requests(), (Requests{{25, 80}}));
    game.Resize(25, 80);  // as many terminals do when asked
    ASSERT_TRUE(game.ReadUntilShown(kMenuShown));
    game.Type("\x1b");
    ExpectEndedNormally(game, game.ReadUntilEnd());
    EXPECT_EQ(game.size_requests(), (Requests{{25, 80}, {24, 80}}));
    EXPECT_TRUE(game.output().ends_with("\x1b[8;24;80t")) << "asked back at the very end";
}

// Its user made it larger still after it grew: it is not asked back to the size it had.
TEST(GrowRequest, ATerminalResizedByHandAfterItGrewKeepsItsSize) {
    PtyGame game(Terminal{.rows = 24});
    ASSERT_TRUE(game.ReadUntil([&] { return !game.size_requests().empty(); }));
    game.Resize(25, 80);
    ASSERT_TRUE(game.ReadUntilShown(kMenuShown));
    game.Resize(30, 100);
    game.Type("\x1b");
    ExpectEndedNormally(game, game.ReadUntilEnd());
    EXPECT_EQ(game.size_requests(), (Requests{{25, 80}})) << "asked back after a resize by hand";
}

TEST(GrowRequest, ATerminalThatDoesNotGrowKeepsTheMessage) {
    PtyGame game(Terminal{.rows = 24});
    ASSERT_TRUE(game.ReadUntilShown(kTooSmallShown));
    game.Type("\x1b");  // the menu is there, unseen
    ExpectEndedNormally(game, game.ReadUntilEnd());
    EXPECT_EQ(game.size_requests(), (Requests{{25, 80}})) << "asked once, not asked back";
}

// The real-time priority where the machine grants it: held while the ball flies, given back
// in the entry, at the turn loop's key wait and in the dialog, and before the terminal is given
// back to the shell by a stop.
TEST(Pacing, TheRealTimePriorityIsHeldOnlyWhileTheBallFlies) {
    sched_param parameter{};
    parameter.sched_priority = 1;
    const pid_t probe = fork();
    if (probe == 0)
        _exit(sched_setscheduler(0, SCHED_FIFO, &parameter) == 0 ? 0 : 1);
    int probe_status = 0;
    waitpid(probe, &probe_status, 0);
    if (!WIFEXITED(probe_status) || WEXITSTATUS(probe_status) != 0)
        GTEST_SKIP() << "no right to a real-time priority";
    PtyGame game(Terminal{});
    ASSERT_TRUE(game.ReadUntilShown(kMenuShown));
    EXPECT_EQ(game.Policy(), SCHED_OTHER) << "in the menu";
    game.Type("1");
    ASSERT_TRUE(game.ReadUntilShown("Wieviel Tore bis zum Sieg"));
    EXPECT_EQ(game.Policy(), SCHED_OTHER) << "in the entry, after the intro";
    game.Type("\r");
    ASSERT_TRUE(game.ReadUntilShown("Tore:  0"));
    // The flight lasts some 0.4 s; its policy is sampled as it goes.
    const auto flies = [&] { return game.Policy() == SCHED_FIFO; };
    game.Type(" ");
    ASSERT_TRUE(game.ReadUntil(flies)) << "the ball flies at the real-time priority";
    // Stopped from outside mid-flight, the game gives the terminal back, and the priority.
    game.Signal(SIGTSTP);
    ASSERT_TRUE(game.ReadUntil([&] { return game.Stopped(); }));
    EXPECT_EQ(game.Policy(), SCHED_OTHER) << "stopped";
    game.Signal(SIGCONT);
    ASSERT_TRUE(game.ReadUntil([&] {
        return game.Shows("Daneben") || game.Shows("Gehalten") || game.Shows("TOOOOOOR");
    })) << "the flight goes on to its outcome";
    ASSERT_TRUE(game.ReadUntil([&] { return game.Policy() == SCHED_OTHER; }))
        << "back at the normal priority once the flight is over";
    // Keys typed while the outcome stands are dropped: the Esc waits until it is gone.
    ASSERT_TRUE(game.ReadUntil([&] {
        return !game.Shows("Daneben") && !game.Shows("Gehalten") && !game.Shows("TOOOOOOR");
    }));
    game.Type("\x1b");
    ASSERT_TRUE(game.ReadUntilShown("Wirklich beenden"));
    EXPECT_EQ(game.Policy(), SCHED_OTHER) << "in the dialog";
    game.Type("j");
    ExpectEndedNormally(game, game.ReadUntilEnd());
}

}  // namespace
