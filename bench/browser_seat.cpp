/*
 * Runs a Node.js child and talks with it over two pipes, a line out and a block of lines back. The
 * constructor spawns the child with the pipes as its standard input and output. Ask writes a
 * request and Answer gathers the reply in pending_, alternating on the calling thread between the
 * child's pipe and the host's terminal.
 */
#include "browser_seat.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

extern char** environ;

namespace {

// While the seat is waited for, the host's terminal is read in slices this long.
constexpr Ns kPumpSlice = 2 * kMs;

}  // namespace

BrowserSeat::BrowserSeat(const std::string& script, const std::string& link,
                         const std::vector<std::string>& options) {
    int to_child[2];
    int from_child[2];
    // Close-on-exec keeps the child from inheriting these four ends; the copies dup2 makes below
    // lose the flag, so only they stay open in it.
    if (pipe2(to_child, O_CLOEXEC) != 0 || pipe2(from_child, O_CLOEXEC) != 0) {
        std::perror("pipe");
        std::exit(2);
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, to_child[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, from_child[1], STDOUT_FILENO);
    std::vector<char*> argv{const_cast<char*>("node"), const_cast<char*>(script.c_str()),
                            const_cast<char*>(link.c_str())};
    for (const std::string& option : options)
        argv.push_back(const_cast<char*>(option.c_str()));
    argv.push_back(nullptr);
    // posix_spawnp returns the error number instead of setting errno, so it is printed as it is.
    const int failed = posix_spawnp(&pid_, "node", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The child has its own copies. Keeping from_child[1] open here would stop read from giving 0
    // once the child ends.
    close(to_child[0]);
    close(from_child[1]);
    if (failed != 0) {
        std::fprintf(stderr, "cannot start node: %d\n", failed);
        std::exit(2);
    }
    to_seat_ = to_child[1];
    from_seat_ = from_child[0];
    // Without O_NONBLOCK, ReadAvailable would block on an empty pipe and the host would go
    // unpumped.
    fcntl(from_seat_, F_SETFL, fcntl(from_seat_, F_GETFL) | O_NONBLOCK);
}

BrowserSeat::~BrowserSeat() {
    static constexpr std::string_view kQuit = "quit\n";
    if (write(to_seat_, kQuit.data(), kQuit.size()) < 0) {
        // gone already: it is ended below all the same
    }
    close(to_seat_);
    // The browser is given a few seconds to close, then the seat is ended.
    const Ns deadline = Now() + 5 * kSecond;
    int status = 0;
    while (waitpid(pid_, &status, WNOHANG) == 0) {
        if (Now() > deadline) {
            kill(pid_, SIGKILL);
            waitpid(pid_, &status, 0);
            break;
        }
        usleep(20'000);
    }
    close(from_seat_);
}

bool BrowserSeat::ReadAvailable() {
    char buffer[65536];
    for (;;) {
        const ssize_t got = read(from_seat_, buffer, sizeof buffer);
        if (got > 0) {
            pending_.append(buffer, static_cast<std::size_t>(got));
            continue;
        }
        return got < 0;  // 0: the seat closed its side; -1: nothing more for now
    }
}

std::optional<std::vector<std::string>> BrowserSeat::Answer(PtyGame& host, Ns timeout) {
    const Ns deadline = Now() + timeout;
    for (;;) {
        // An answer ends with a line of its own: ".".
        const std::size_t end = pending_.starts_with(".\n") ? 0 : pending_.find("\n.\n");
        // For "a\nb\n.\n" end is 3: the loop takes "a" and "b", then six bytes are erased, the
        // marker included. What follows stays in pending_ for the next answer.
        if (end != std::string::npos) {
            std::vector<std::string> lines;
            for (std::size_t at = 0; at < end;) {
                const std::size_t line_end = pending_.find('\n', at);
                lines.push_back(pending_.substr(at, line_end - at));
                at = line_end + 1;
            }
            pending_.erase(0, end == 0 ? 2 : end + 3);
            return lines;
        }
        if (!ReadAvailable() || Now() > deadline)
            return std::nullopt;
        host.PumpUntil(Now() + kPumpSlice);
    }
}

std::optional<std::vector<std::string>> BrowserSeat::Ask(std::string_view request, PtyGame& host,
                                                         Ns timeout) {
    const std::string line = std::string(request) + "\n";
    // A short write counts as a failure too, since the seat would have only part of the line.
    if (write(to_seat_, line.data(), line.size()) != static_cast<ssize_t>(line.size()))
        return std::nullopt;
    return Answer(host, timeout);
}
