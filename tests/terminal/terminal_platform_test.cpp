// The terminal platform itself, in a child process whose terminal is a pseudo-terminal of the
// test's own: how long its waits last when something is unfinished or woken, and how it ends
// when the terminal goes. The child reports on a pipe; the test types on the master side.
//
// The bounds are generous correctness bounds (the wait's own deadline is far longer), never a
// measure of speed.
#include "platform/terminal/terminal_platform.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>
#include <thread>

#include "console/console.h"
#include "platform/realtime_clock.h"
#include "program/run_program.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// What the child gives a wait: far beyond the bounds below, so a wait that ran to it fails.
constexpr Instant kFarDeadline = 20s;
constexpr auto kBound = 10s;
constexpr auto kPatience = 30s;

long long Ms(Instant duration) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(duration).count();
}

// A child process on the slave side of a new pseudo-terminal, its controlling terminal. The
// body reports lines on a pipe and its return value is the child's exit status.
class PtyChild {
  public:
    using Body = std::function<int(const std::function<void(const std::string&)>& report)>;

    explicit PtyChild(const Body& body) {
        int report[2];
        if (pipe2(report, O_CLOEXEC) != 0) {
            ADD_FAILURE() << "pipe2";
            return;
        }
        winsize size{};
        size.ws_row = 25;
        size.ws_col = 80;
        pid_ = forkpty(&master_, nullptr, nullptr, &size);
        if (pid_ == 0) {
            close(report[0]);
            const auto say = [fd = report[1]](const std::string& line) {
                const std::string out = line + "\n";
                [[maybe_unused]] const ssize_t ignored = write(fd, out.data(), out.size());
            };
            _exit(body(say));
        }
        close(report[1]);
        report_ = report[0];
        if (pid_ < 0)
            ADD_FAILURE() << "forkpty";
    }

    ~PtyChild() {
        if (pid_ > 0 && !ended_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        for (int fd : {master_, report_}) {
            if (fd >= 0)
                close(fd);
        }
    }
    PtyChild(const PtyChild&) = delete;
    PtyChild& operator=(const PtyChild&) = delete;

    void Type(std::string_view bytes) {
        [[maybe_unused]] const ssize_t ignored = write(master_, bytes.data(), bytes.size());
    }

    // The terminal goes away: its window closed.
    void CloseTerminal() {
        close(master_);
        master_ = -1;
    }

    // The next line the child reports, reading what it writes to its terminal meanwhile so that
    // it never waits for room; empty once it has nothing more to say.
    std::string NextReport() {
        const auto deadline = Clock::now() + kPatience;
        while (Clock::now() < deadline) {
            const std::size_t end = reported_.find('\n');
            if (end != std::string::npos) {
                std::string line = reported_.substr(0, end);
                reported_.erase(0, end + 1);
                return line;
            }
            pollfd fds[2] = {{report_, POLLIN, 0}, {master_, POLLIN, 0}};
            if (poll(fds, master_ >= 0 ? 2 : 1, 100) <= 0)
                continue;
            char bytes[4096];
            if (master_ >= 0 && (fds[1].revents & POLLIN)) [[maybe_unused]]
                const ssize_t ignored = read(master_, bytes, sizeof bytes);
            if (fds[0].revents & (POLLIN | POLLHUP)) {
                const ssize_t count = read(report_, bytes, sizeof bytes);
                if (count <= 0)
                    return {};
                reported_.append(bytes, static_cast<std::size_t>(count));
            }
        }
        ADD_FAILURE() << "the child said nothing for " << kPatience.count() << " s";
        return {};
    }

    // The child's exit status, or -1 if a signal ended it.
    int Wait() {
        while (!NextReport().empty()) {
        }
        int status = 0;
        waitpid(pid_, &status, 0);
        ended_ = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

  private:
    pid_t pid_ = -1;
    int master_ = -1;
    int report_ = -1;
    std::string reported_;
    bool ended_ = false;
};

// Opens the platform on the child's terminal, or says why not.
std::unique_ptr<TerminalPlatform> OpenIn(const std::function<void(const std::string&)>& report) {
    std::string error;
    auto platform = TerminalPlatform::Open(error);
    if (!platform)
        report("cannot open: " + error);
    return platform;
}

// A number the child reported; nothing reported (the child ended early) reads as 0.
long long NumberIn(const std::string& report) {
    return report.empty() ? 0 : std::stoll(report);
}

std::string KeysOf(KeyQueue& queue) {
    std::string keys;
    while (!queue.Empty()) {
        for (unsigned char c : queue.Pop())
            keys += std::to_string(c) + " ";
    }
    return keys;
}

// A lone ESC waits for the rest of a sequence only for its grace: the wait that follows its
// read ends then, not at the wait's own deadline, and the next look gives the Esc key.
TEST(TerminalPlatform, ALoneEscIsTheEscKeyOnceItsGraceIsOverWhateverTheWaitsDeadline) {
    PtyChild child([](const auto& report) {
        auto platform = OpenIn(report);
        if (!platform)
            return 2;
        KeyQueue queue;
        platform->CollectKeys(queue);
        report("ready");
        // As the console polls: look, and wait when there is nothing.
        const Instant start = MonotonicNow();
        while (queue.Empty() && MonotonicNow() - start < 3 * kFarDeadline) {
            platform->WaitForInput(MonotonicNow() + kFarDeadline);
            platform->CollectKeys(queue);
        }
        report(KeysOf(queue));
        report(std::to_string(Ms(MonotonicNow() - start)));
        return 0;
    });
    ASSERT_EQ(child.NextReport(), "ready");
    child.Type("\x1b");
    EXPECT_EQ(child.NextReport(), "27 ");
    const long long waited_ms = NumberIn(child.NextReport());
    EXPECT_LT(waited_ms, Ms(kBound)) << "the wait ran past the grace";
    EXPECT_EQ(child.Wait(), 0);
}

// A wake-up from another thread ends the wait under way; one asked for before a wait ends
// that wait at once, and only that one.
TEST(TerminalPlatform, AWakeUpEndsTheWait) {
    PtyChild child([](const auto& report) {
        auto platform = OpenIn(report);
        if (!platform)
            return 2;
        Instant start = MonotonicNow();
        std::thread waker([&platform] {
            std::this_thread::sleep_for(100ms);
            platform->WakeUp();
        });
        platform->WaitForInput(start + kFarDeadline);
        report(std::to_string(Ms(MonotonicNow() - start)));
        waker.join();

        platform->WakeUp();
        start = MonotonicNow();
        platform->WaitForInput(start + kFarDeadline);
        report(std::to_string(Ms(MonotonicNow() - start)));
        // The wake-up was taken: the next wait runs to its deadline.
        start = MonotonicNow();
        platform->WaitForInput(start + 300ms);
        report(std::to_string(Ms(MonotonicNow() - start)));
        return 0;
    });
    EXPECT_LT(NumberIn(child.NextReport()), Ms(kBound)) << "woken from a thread";
    EXPECT_LT(NumberIn(child.NextReport()), Ms(kBound)) << "woken before the wait";
    EXPECT_GE(NumberIn(child.NextReport()), 300) << "a wake-up taken twice";
    EXPECT_EQ(child.Wait(), 0);
}

// The terminal closed under the game, its hang-up ignored as under nohup: the platform finds
// out from the terminal itself, and the program unwinds to its end with status 1 and the
// reason, the terminal's settings given back.
TEST(TerminalPlatform, ATerminalClosedUnderTheGameEndsItWithStatusOne) {
    PtyChild child([](const auto& report) {
        signal(SIGHUP, SIG_IGN);
        auto platform = OpenIn(report);
        if (!platform)
            return 2;
        ProgramOutcome outcome;
        {
            Console con(*platform);
            report("ready");
            outcome = RunProgram(con);
        }
        platform->Restore();
        report(std::to_string(outcome.exit_status) + " " + outcome.error);
        return 0;
    });
    ASSERT_EQ(child.NextReport(), "ready");
    std::this_thread::sleep_for(200ms);  // the menu, drawn and waiting for a key
    child.CloseTerminal();
    EXPECT_EQ(child.NextReport(), "1 the terminal was closed");
    EXPECT_EQ(child.Wait(), 0);
}

}  // namespace
