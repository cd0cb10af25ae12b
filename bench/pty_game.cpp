/*
 * Runs a program on a pseudo-terminal and turns what it writes into timed frames. The waits for
 * output come down to ReadOnce(), which polls the terminals of the whole group and lets each ready
 * one take a chunk; the chunk's offset and time are noted, then CutFrames() and EndFrame()
 * complete frames, feed the terminal model and try the watch. Nothing is read outside such a wait,
 * so output, frames and screen advance only while a caller waits for this program or another of
 * its group.
 */
#include "pty_game.h"

#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

#include "real_time_rights.h"

namespace {

constexpr std::string_view kFrameBegin = "\x1b[?2026h";
constexpr std::string_view kFrameEnd = "\x1b[?2026l";

std::string ProcFile(pid_t pid, const char* name) {
    return "/proc/" + std::to_string(pid) + "/" + name;
}

}  // namespace

PtyGame::PtyGame(const PtyProgram& program) {
    winsize size{};
    size.ws_row = kTerminalRows;
    size.ws_col = kTerminalColumns;
    // Taken before the fork, so that times measured from it include the making of the process.
    started_at_ = Now();
    pid_ = forkpty(&master_, nullptr, nullptr, &size);
    if (pid_ < 0) {
        std::perror("forkpty");
        std::exit(2);
    }
    // The child leaves by _exit() on failure, so that it neither flushes output buffers copied
    // from the benchmark nor runs its exit handlers.
    if (pid_ == 0) {
        if (!program.real_time_rights && !GiveUpRealTimeRights())
            _exit(126);
        setenv("TERM", kTerminalType, 1);
        if (program.colorterm.empty())
            unsetenv("COLORTERM");
        else
            setenv("COLORTERM", program.colorterm.c_str(), 1);
        std::vector<char*> argv{const_cast<char*>(program.path.c_str())};
        for (const std::string& argument : program.arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        // execv() finds the end of the arguments by this null pointer.
        argv.push_back(nullptr);
        execv(program.path.c_str(), argv.data());
        std::perror("exec");
        _exit(127);
    }
}

PtyGame::~PtyGame() {
    // The group is reached through a plain pointer, so it must outlive its members.
    if (group_ != nullptr)
        std::erase(group_->members, this);
    // A reaped process's number may already belong to another process, so only an unreaped one is
    // killed; the waitpid() then leaves no zombie.
    if (pid_ > 0 && !reaped_) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    if (master_ >= 0)
        close(master_);
}

void PtyGame::ReadWith(PtyGroup& group) {
    if (group_ != nullptr)
        std::erase(group_->members, this);
    group_ = &group;
    if (std::find(group.members.begin(), group.members.end(), this) == group.members.end())
        group.members.push_back(this);
}

void PtyGame::PumpUntil(Ns deadline) {
    while (!closed_) {
        const Ns left = deadline - Now();
        if (left <= 0)
            return;
        ReadOnce(left);
    }
}

std::optional<std::size_t> PtyGame::WaitForScreen(const ScreenTest& test, Ns timeout) {
    Watch(test);
    return WaitForWatched(timeout);
}

// Only frames that end after this call are tested; a screen that already shows the wanted thing
// counts once another frame ends.
void PtyGame::Watch(const ScreenTest& test) {
    watch_ = test;
    watch_frame_.reset();
}

std::optional<std::size_t> PtyGame::WaitForWatched(Ns timeout) {
    const Ns deadline = Now() + timeout;
    // A frame noted while another program of the group was waited for ends this loop before any
    // read.
    while (!watch_frame_ && !closed_ && Now() < deadline)
        ReadOnce(deadline - Now());
    watch_ = nullptr;
    return watch_frame_;
}

std::optional<std::size_t> PtyGame::WaitForText(std::string_view text, Ns timeout) {
    // The test holds only a view of the text, which is enough because the watch is dropped before
    // this returns.
    return WaitForScreen([text](const TerminalModel& shown) { return shown.Shows(text); }, timeout);
}

bool PtyGame::WaitForOutputBeyond(std::size_t offset, Ns timeout) {
    const Ns deadline = Now() + timeout;
    // Longer than offset means that the byte at offset itself has come, so ArrivalOf(offset) can
    // be asked afterwards.
    while (output_.size() <= offset) {
        if (closed_ || Now() >= deadline)
            return false;
        ReadOnce(deadline - Now());
    }
    return true;
}

bool PtyGame::WaitForFrame(std::size_t index, Ns timeout) {
    const Ns deadline = Now() + timeout;
    while (frames_.size() <= index || frames_[index].end == 0) {
        if (closed_ || Now() >= deadline)
            return false;
        ReadOnce(deadline - Now());
    }
    return true;
}

bool PtyGame::WaitQuiet(Ns quiet, Ns timeout) {
    const Ns deadline = Now() + timeout;
    while (Now() < deadline) {
        const std::size_t before = output_.size();
        // Any byte that arrives in this stretch makes the loop listen for a new one. After the
        // terminal has closed, PumpUntil() returns at once, which counts as quiet.
        PumpUntil(std::min(deadline, Now() + quiet));
        if (output_.size() == before)
            return true;
    }
    return false;
}

Ns PtyGame::Send(std::string_view keys) {
    const Ns at = Now();
    // A write may take only part of the keys; the rest follows in the next round.
    while (!keys.empty()) {
        const ssize_t written = write(master_, keys.data(), keys.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            break;
        keys.remove_prefix(static_cast<std::size_t>(written));
    }
    return at;
}

Ns PtyGame::ArrivalOf(std::size_t offset) const {
    // The chunk before the first one that starts beyond the offset holds it: with chunks at 0, 100
    // and 250, offset 100 finds the third and steps back to the second. At least one chunk must
    // have been read.
    auto after = std::upper_bound(chunk_offsets_.begin(), chunk_offsets_.end(), offset);
    return chunk_times_[static_cast<std::size_t>(after - chunk_offsets_.begin()) - 1];
}

std::size_t PtyGame::FrameAt(std::size_t offset) const {
    std::size_t index = 0;
    // The end is exclusive, and an open frame stops the search. Past the last complete frame the
    // result may equal frames_.size(), the index the next frame will get, which WaitForFrame()
    // accepts.
    while (index < frames_.size() && frames_[index].end != 0 && frames_[index].end <= offset)
        ++index;
    return index;
}

Ns PtyGame::ProcessorNs() const {
    std::ifstream schedstat(ProcFile(pid_, "schedstat"));
    Ns ns = 0;
    if (schedstat >> ns)
        return ns;
    std::ifstream stat(ProcFile(pid_, "stat"));
    std::string line;
    std::getline(stat, line);
    // The fields after the command name, which is in parentheses and may hold blanks.
    std::istringstream fields(line.substr(line.rfind(')') + 2));
    std::vector<std::string> field((std::istream_iterator<std::string>(fields)),
                                   std::istream_iterator<std::string>());
    const long ticks_per_s = sysconf(_SC_CLK_TCK);
    if (field.size() < 13)
        return 0;
    // The cut line starts at the third field, so 11 and 12 are user and system time, in clock
    // ticks: at 100 ticks a second, 30 + 20 ticks make half a second.
    return (std::stoll(field[11]) + std::stoll(field[12])) * kSecond / ticks_per_s;
}

Ns PtyGame::WaitingForProcessorNs() const {
    std::ifstream schedstat(ProcFile(pid_, "schedstat"));
    Ns running_ns = 0;
    Ns waiting_ns = 0;
    schedstat >> running_ns >> waiting_ns;
    return waiting_ns;
}

long PtyGame::PeakMemoryKb() const {
    std::ifstream status(ProcFile(pid_, "status"));
    std::string line;
    while (std::getline(status, line)) {
        // The number follows the six characters of the label; atol() skips the blanks before it
        // and stops at the unit.
        if (line.rfind("VmHWM:", 0) == 0)
            return std::atol(line.c_str() + 6);
    }
    return 0;
}

int PtyGame::WaitExit(Ns timeout) {
    // Reading on first keeps the program from blocking on a full terminal while it ends. The wait
    // for its exit then has a deadline of its own, so the whole call can take about twice the
    // timeout.
    PumpUntil(Now() + timeout);
    int status = 0;
    const Ns deadline = Now() + timeout;
    while (!reaped_) {
        const pid_t done = waitpid(pid_, &status, WNOHANG);
        if (done == pid_) {
            reaped_ = true;
            break;
        }
        if (Now() >= deadline)
            return -1;
        usleep(1000);
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Waits for output of this program or of any other of its group, and reads all that came.
void PtyGame::ReadOnce(Ns timeout) {
    std::vector<PtyGame*> readers;
    std::vector<pollfd> fds;
    for (PtyGame* game : group_ != nullptr ? group_->members : std::vector<PtyGame*>{this}) {
        if (!game->closed_) {
            readers.push_back(game);
            fds.push_back(pollfd{game->master_, POLLIN, 0});
        }
    }
    // The callers' loops stop once this program's terminal is closed, so there is nothing to wait
    // for on its behalf.
    if (std::find(readers.begin(), readers.end(), this) == readers.end())
        return;
    // Rounded up, since 0.3 ms cut to 0 would make the callers spin until their deadline. The cap
    // of a second is harmless to them, as they call again while time is left.
    const int timeout_ms = static_cast<int>(std::clamp<Ns>((timeout + kMs - 1) / kMs, 0, 1000));
    const int ready = poll(fds.data(), fds.size(), timeout_ms);
    if (ready <= 0)
        return;
    // One stamp serves all the ready terminals, so the order in which they are read does not shift
    // their times against each other.
    const Ns at = Now();
    for (std::size_t i = 0; i < fds.size(); ++i) {
        // A hang-up may be reported without input; the read then finds the end and marks the
        // terminal closed.
        if (fds[i].revents != 0)
            readers[i]->ReadChunk(at);
    }
}

// Reads what has come, stamped with the moment poll() told of it.
void PtyGame::ReadChunk(Ns at) {
    char bytes[65536];
    const ssize_t count = read(master_, bytes, sizeof bytes);
    if (count < 0 && errno == EINTR)
        return;
    if (count <= 0) {
        closed_ = true;  // EIO: the game's side of the terminal is gone
        return;
    }
    // Noted before the append, when the size is still the chunk's start, and before CutFrames(),
    // which looks up arrivals here.
    chunk_offsets_.push_back(output_.size());
    chunk_times_.push_back(at);
    output_.append(bytes, static_cast<std::size_t>(count));
    CutFrames();
}

// Frames inside synchronized output end at their end marker. Outside it, the game writes a frame
// that cannot show half drawn (one row, a few bytes) without markers, in one write: there each
// read's bytes up to the next begin marker are one frame. A bell alone is no frame.
void PtyGame::CutFrames() {
    for (;;) {
        const bool open = !frames_.empty() && frames_.back().end == 0;
        if (open) {
            const std::size_t found = output_.find(kFrameEnd, scan_from_);
            if (found == std::string::npos) {
                // An end marker may be cut between two reads, so the last 7 bytes, one less than
                // its length, are searched again: at 100 bytes the next search starts at 93. The
                // max() keeps it from going back before the frame's own start.
                scan_from_ = std::max(
                    scan_from_, output_.size() - std::min(output_.size(), kFrameEnd.size() - 1));
                return;
            }
            EndFrame(found + kFrameEnd.size());
            scan_from_ = found + kFrameEnd.size();
            continue;
        }
        const std::size_t found = output_.find(kFrameBegin, scan_from_);
        // Bytes that may begin a marker are held back until the next read shows what they are.
        const std::size_t stop =
            found != std::string::npos ? found : output_.size() - MarkerBegun();
        while (scan_from_ < stop) {
            const auto next_chunk =
                std::upper_bound(chunk_offsets_.begin(), chunk_offsets_.end(), scan_from_);
            // Held-back bytes that prove to be no marker belong to the earlier read: if a read
            // ended at 230 with 3 bytes held, the piece is 227 to 230 and the next read's bytes
            // start another.
            const std::size_t end =
                next_chunk == chunk_offsets_.end() ? stop : std::min(stop, *next_chunk);
            const std::string_view piece =
                std::string_view(output_).substr(scan_from_, end - scan_from_);
            if (piece.find_first_not_of('\a') != std::string_view::npos) {
                frames_.push_back(Frame{scan_from_, 0, ArrivalOf(scan_from_)});
                EndFrame(end);
            }
            scan_from_ = end;
        }
        if (found == std::string::npos)
            return;
        frames_.push_back(Frame{found, 0, ArrivalOf(found)});
        scan_from_ = found + kFrameBegin.size();
    }
}

// The frame last begun ends here.
void PtyGame::EndFrame(std::size_t end) {
    frames_.back().end = end;
    // Fed from fed_, not from the frame's beginning, so that bells passed over between frames
    // reach the model too, each byte once and in order.
    shown_.Feed(std::string_view(output_).substr(fed_, end - fed_));
    fed_ = end;
    if (hash_screens_) {
        std::string text;
        for (int row = 1; row <= shown_.rows(); ++row)
            text += shown_.Row(row);
        frames_.back().text_hash = std::hash<std::string>{}(text);
    }
    // Only the first match is kept; later frames leave it alone until Watch() is called again.
    if (watch_ && !watch_frame_ && watch_(shown_))
        watch_frame_ = frames_.size() - 1;
}

// How many bytes at the end of the output may be the start of a begin marker cut between reads.
std::size_t PtyGame::MarkerBegun() const {
    // Starts one short of the whole marker, which the search in CutFrames() would have found.
    // Output ending in the marker's first three bytes gives 3.
    for (std::size_t length = std::min(output_.size(), kFrameBegin.size() - 1); length > 0;
         --length) {
        if (std::string_view(output_).substr(output_.size() - length) ==
            kFrameBegin.substr(0, length)) {
            return length;
        }
    }
    return 0;
}
