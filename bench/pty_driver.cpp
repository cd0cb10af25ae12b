// pty_driver: the real game in a pseudo-terminal of its own, played by a script, with every byte
// it writes back timestamped on the monotonic clock.
//
// The driver owns the terminal's master side, so it sees exactly what a terminal would see and
// when. The game writes each screen update as one frame inside synchronized output
// (ESC [?2026h ... ESC [?2026l); the driver cuts the stream into those frames and takes the
// arrival of a frame's first byte as the moment it was shown. From that follow the figures:
//
// - pacing: the intervals between the frames of a ball flight and of the intro, against whole
//   numbers of the ideal step (the intro's blank lines scroll an unchanged screen and write
//   nothing, so one interval there may span several steps);
// - idle cost: the processor time of the game (/proc/PID/schedstat) over a few seconds in which
//   it waits for a key, as a share of the time passed;
// - key latency: from the write of a key into the terminal to the first byte of the answer;
// - output: the bytes written while a turn loop idles and per ball step;
// - start-up: from the fork to the last byte of the drawn menu; peak memory from VmHWM.
//
// It prints one table, each figure beside its target.
//
//   pty_driver DAXO [--startups N] [--moves N] [--shots N] [--intros N] [--idle-seconds S]
//              [--colorterm VALUE] [--samples FILE]
//
// COLORTERM is "truecolor" unless given (an empty value leaves it unset: 16 colours).
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

using Ns = std::int64_t;
constexpr Ns kMs = 1'000'000;
constexpr Ns kSecond = 1'000'000'000;

// One period of the tone queue: 2048 cycles of the PC timer's 1.193182 MHz.
constexpr double kTonePeriodNs = 2048.0 / 1'193'182.0 * 1e9;
constexpr int kClassicStepPeriods = 9;
constexpr int kDuelStepPeriods = 16;
constexpr int kIntroStepPeriods = 37;
// The wait of two seconds that ends an intro, told from the longest still stretch within it.
constexpr Ns kIntroEndGap = 1'700'000'000;

// The terminal the game gets: wide and tall enough for the graphics screen's 80 x 30 grid.
constexpr unsigned short kTerminalRows = 30;
constexpr unsigned short kTerminalColumns = 80;

constexpr const char* kTerminalType = "xterm-256color";

constexpr std::string_view kFrameBegin = "\x1b[?2026h";
constexpr std::string_view kFrameEnd = "\x1b[?2026l";

// What the screens show, as the terminal receives it.
constexpr std::string_view kMenuShown = "[2] Spieler gegen Spieler";
constexpr std::string_view kPromptShown = "Wieviel Tore bis zum Sieg";
constexpr std::string_view kScoreLineShown = "Tore:";
constexpr std::array<std::string_view, 3> kOutcomesShown = {"Gehalten !!!", "TOOOOOOR !!!",
                                                            "Daneben !!!"};
constexpr int kScoreRow = 3;
constexpr std::string_view kQuitShown = "Wirklich beenden";
constexpr std::string_view kInterruptedShown = "Beliebige Taste";

// The keys, as a terminal sends them.
constexpr std::string_view kEsc = "\x1b";
constexpr std::string_view kEnter = "\r";
constexpr std::string_view kCtrlC = "\x03";
constexpr std::string_view kCursorUp = "\x1b[A";
constexpr std::string_view kCursorDown = "\x1b[B";

Ns Now() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<Ns>(now.tv_sec) * kSecond + now.tv_nsec;
}

double ToMs(double ns) {
    return ns / 1e6;
}

struct Options {
    std::string daxo;
    int startups = 30;
    int moves = 200;
    int shots = 6;   // per match; the duel's are split between its two players
    int intros = 6;  // per match, counting the one of the full match
    double idle_s = 5;
    std::string samples_file;             // where every sample is written, one per line, when given
    std::string colorterm = "truecolor";  // what the terminal announces; empty: nothing
};

// ---- samples ------------------------------------------------------------------------------

struct Samples {
    std::vector<double> values;

    void Add(double value) { values.push_back(value); }
    void Add(const Samples& other) {
        values.insert(values.end(), other.values.begin(), other.values.end());
    }
    std::size_t size() const { return values.size(); }
    // The nearest-rank percentile: the smallest value with at least p of the samples at or
    // below it.
    double Percentile(double p) const {
        if (values.empty())
            return NAN;
        std::vector<double> sorted = values;
        std::sort(sorted.begin(), sorted.end());
        const auto rank =
            static_cast<std::size_t>(std::ceil(p * static_cast<double>(sorted.size())));
        return sorted[std::clamp<std::size_t>(rank, 1, sorted.size()) - 1];
    }
    double Median() const { return Percentile(0.5); }
    double Max() const { return Percentile(1.0); }
};

// ---- what the terminal shows ---------------------------------------------------------------

// A small model of the terminal's cells, enough to read the game's screens back: glyphs placed
// at the cursor, absolute cursor positions, clearing. Colours and modes are passed over.
class TerminalModel {
  public:
    TerminalModel() { Clear(); }

    void Feed(std::string_view bytes) {
        for (const char byte : bytes)
            Take(static_cast<unsigned char>(byte));
    }

    // The glyphs of a row (1-based), as UTF-8.
    std::string Row(int row) const {
        std::string text;
        for (const std::string& cell : cells_[static_cast<std::size_t>(row - 1)])
            text += cell;
        return text;
    }

    bool Shows(std::string_view text) const {
        for (int row = 1; row <= kTerminalRows; ++row) {
            if (Row(row).find(text) != std::string::npos)
                return true;
        }
        return false;
    }

  private:
    enum class State { Text, Escape, ControlSequence };

    void Clear() {
        for (auto& row : cells_)
            row.fill(" ");
    }

    void Take(unsigned char byte) {
        switch (state_) {
            case State::Escape:
                if (byte == '[') {
                    state_ = State::ControlSequence;
                    parameters_.clear();
                } else {
                    state_ = State::Text;  // a two-byte sequence; none of them matters here
                }
                return;
            case State::ControlSequence:
                if (byte >= 0x40 && byte <= 0x7E) {
                    Act(static_cast<char>(byte));
                    state_ = State::Text;
                } else {
                    parameters_ += static_cast<char>(byte);
                }
                return;
            case State::Text:
                break;
        }
        if (byte == 0x1B) {
            state_ = State::Escape;
        } else if (byte == '\r') {
            column_ = 1;
        } else if (byte == '\n') {
            row_ = std::min(row_ + 1, static_cast<int>(kTerminalRows));
        } else if (byte >= 0x80 && byte < 0xC0 && !glyph_.empty()) {
            glyph_ += static_cast<char>(byte);  // a continuation byte of UTF-8
            if (--glyph_left_ == 0)
                Put();
        } else if (byte >= 0xC0) {
            glyph_ = static_cast<char>(byte);
            glyph_left_ = byte >= 0xF0 ? 3 : byte >= 0xE0 ? 2 : 1;
        } else if (byte >= 0x20 && byte != 0x7F) {
            glyph_ = static_cast<char>(byte);
            Put();
        }
    }

    void Put() {
        cells_[static_cast<std::size_t>(row_ - 1)][static_cast<std::size_t>(column_ - 1)] = glyph_;
        glyph_.clear();
        column_ = std::min(column_ + 1, static_cast<int>(kTerminalColumns));  // autowrap is off
    }

    void Act(char final_byte) {
        if (final_byte == 'H' || final_byte == 'f') {
            int row = 1;
            int column = 1;
            if (!parameters_.empty() && parameters_[0] != '?')
                std::sscanf(parameters_.c_str(), "%d;%d", &row, &column);
            row_ = std::clamp(row, 1, static_cast<int>(kTerminalRows));
            column_ = std::clamp(column, 1, static_cast<int>(kTerminalColumns));
        } else if (final_byte == 'J' && parameters_ == "2") {
            Clear();
        }
    }

    std::array<std::array<std::string, kTerminalColumns>, kTerminalRows> cells_;
    State state_ = State::Text;
    std::string parameters_;
    std::string glyph_;
    int glyph_left_ = 0;
    int row_ = 1;
    int column_ = 1;
};

// ---- the game in a pseudo-terminal ---------------------------------------------------------

struct Frame {
    std::size_t begin = 0;  // offset of its begin marker in the output
    std::size_t end = 0;    // offset just past its end marker; 0 while it is still open
    Ns shown_at = 0;        // arrival of its first byte
    std::size_t bytes() const { return end - begin; }
};

class Game {
  public:
    explicit Game(const Options& options) {
        winsize size{};
        size.ws_row = kTerminalRows;
        size.ws_col = kTerminalColumns;
        started_at_ = Now();
        pid_ = forkpty(&master_, nullptr, nullptr, &size);
        if (pid_ < 0) {
            std::perror("forkpty");
            std::exit(2);
        }
        if (pid_ == 0) {
            setenv("TERM", kTerminalType, 1);
            if (options.colorterm.empty())
                unsetenv("COLORTERM");
            else
                setenv("COLORTERM", options.colorterm.c_str(), 1);
            execl(options.daxo.c_str(), options.daxo.c_str(), static_cast<char*>(nullptr));
            std::perror("exec");
            _exit(127);
        }
    }
    ~Game() {
        if (pid_ > 0 && !reaped_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        if (master_ >= 0)
            close(master_);
    }
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    Ns started_at() const { return started_at_; }
    std::size_t size() const { return output_.size(); }
    const std::vector<Frame>& frames() const { return frames_; }
    bool closed() const { return closed_; }

    // Reads what the game writes until the deadline, or until it closes the terminal.
    void PumpUntil(Ns deadline) {
        while (!closed_) {
            const Ns left = deadline - Now();
            if (left <= 0)
                return;
            ReadOnce(left);
        }
    }

    using ScreenTest = std::function<bool(const TerminalModel&)>;

    // Reads until the terminal shows what the test looks for at the end of a frame; gives the
    // index of that frame, or nothing when the timeout passes first.
    std::optional<std::size_t> WaitForScreen(const ScreenTest& test, Ns timeout) {
        const Ns deadline = Now() + timeout;
        watch_ = test;
        watch_frame_.reset();
        while (!watch_frame_ && !closed_ && Now() < deadline)
            ReadOnce(deadline - Now());
        watch_ = nullptr;
        return watch_frame_;
    }
    std::optional<std::size_t> WaitForText(std::string_view text, Ns timeout) {
        return WaitForScreen([text](const TerminalModel& shown) { return shown.Shows(text); },
                             timeout);
    }

    // Reads until at least count bytes have arrived; false on timeout.
    bool WaitForBytes(std::size_t count, Ns timeout) {
        const Ns deadline = Now() + timeout;
        while (output_.size() < count) {
            if (closed_ || Now() >= deadline)
                return false;
            ReadOnce(deadline - Now());
        }
        return true;
    }

    // Reads until the frame with the given index is complete; false on timeout.
    bool WaitForFrame(std::size_t index, Ns timeout) {
        const Ns deadline = Now() + timeout;
        while (frames_.size() <= index || frames_[index].end == 0) {
            if (closed_ || Now() >= deadline)
                return false;
            ReadOnce(deadline - Now());
        }
        return true;
    }

    // Reads until nothing has arrived for the quiet time; false when the output does not calm
    // down within the timeout.
    bool WaitQuiet(Ns quiet, Ns timeout) {
        const Ns deadline = Now() + timeout;
        while (Now() < deadline) {
            const std::size_t before = output_.size();
            PumpUntil(std::min(deadline, Now() + quiet));
            if (output_.size() == before)
                return true;
        }
        return false;
    }

    // Writes keys into the terminal as one piece; gives the moment just before the write.
    Ns Send(std::string_view keys) {
        const Ns at = Now();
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

    // The arrival time of the byte at the offset.
    Ns ArrivalOf(std::size_t offset) const {
        auto after = std::upper_bound(chunk_offsets_.begin(), chunk_offsets_.end(), offset);
        return chunk_times_[static_cast<std::size_t>(after - chunk_offsets_.begin()) - 1];
    }

    // The index of the frame that holds the offset, or of the first frame after it.
    std::size_t FrameAt(std::size_t offset) const {
        std::size_t index = 0;
        while (index < frames_.size() && frames_[index].end != 0 && frames_[index].end <= offset)
            ++index;
        return index;
    }

    // Processor time the game has run, in nanoseconds.
    // The time the game was ready to run but waited for a processor, in nanoseconds; 0 where
    // the kernel does not tell.
    Ns RunQueueNs() const {
        std::ifstream schedstat("/proc/" + std::to_string(pid_) + "/schedstat");
        Ns running_ns = 0;
        Ns waiting_ns = 0;
        schedstat >> running_ns >> waiting_ns;
        return waiting_ns;
    }

    Ns CpuNs() const {
        std::ifstream schedstat("/proc/" + std::to_string(pid_) + "/schedstat");
        Ns ns = 0;
        if (schedstat >> ns)
            return ns;
        std::ifstream stat("/proc/" + std::to_string(pid_) + "/stat");
        std::string line;
        std::getline(stat, line);
        // The fields after the command name, which is in parentheses and may hold blanks.
        std::istringstream fields(line.substr(line.rfind(')') + 2));
        std::vector<std::string> field((std::istream_iterator<std::string>(fields)),
                                       std::istream_iterator<std::string>());
        const long ticks_per_s = sysconf(_SC_CLK_TCK);
        if (field.size() < 13)
            return 0;
        return (std::stoll(field[11]) + std::stoll(field[12])) * kSecond / ticks_per_s;
    }

    // The game's peak resident memory so far, in kB.
    long PeakMemoryKb() const {
        std::ifstream status("/proc/" + std::to_string(pid_) + "/status");
        std::string line;
        while (std::getline(status, line)) {
            if (line.rfind("VmHWM:", 0) == 0)
                return std::atol(line.c_str() + 6);
        }
        return 0;
    }

    // Reads until the game has closed the terminal and ended; gives its exit status, or -1 when
    // it did not end within the timeout or ended otherwise.
    int WaitExit(Ns timeout) {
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

  private:
    void ReadOnce(Ns timeout) {
        pollfd fd{master_, POLLIN, 0};
        const int timeout_ms = static_cast<int>(std::clamp<Ns>((timeout + kMs - 1) / kMs, 0, 1000));
        const int ready = poll(&fd, 1, timeout_ms);
        if (ready <= 0)
            return;
        const Ns at = Now();
        char bytes[65536];
        const ssize_t count = read(master_, bytes, sizeof bytes);
        if (count < 0 && errno == EINTR)
            return;
        if (count <= 0) {
            closed_ = true;  // EIO: the game's side of the terminal is gone
            return;
        }
        chunk_offsets_.push_back(output_.size());
        chunk_times_.push_back(at);
        output_.append(bytes, static_cast<std::size_t>(count));
        CutFrames();
    }

    void CutFrames() {
        for (;;) {
            const bool open = !frames_.empty() && frames_.back().end == 0;
            const std::string_view marker = open ? kFrameEnd : kFrameBegin;
            const std::size_t found = output_.find(marker, scan_from_);
            if (found == std::string::npos) {
                // A marker may be cut in two between reads.
                scan_from_ = std::max(scan_from_,
                                      output_.size() - std::min(output_.size(), marker.size() - 1));
                return;
            }
            if (open) {
                frames_.back().end = found + marker.size();
                shown_.Feed(std::string_view(output_).substr(fed_, frames_.back().end - fed_));
                fed_ = frames_.back().end;
                if (watch_ && !watch_frame_ && watch_(shown_))
                    watch_frame_ = frames_.size() - 1;
            } else {
                frames_.push_back(Frame{found, 0, ArrivalOf(found)});
            }
            scan_from_ = found + marker.size();
        }
    }

    pid_t pid_ = -1;
    int master_ = -1;
    bool closed_ = false;
    bool reaped_ = false;
    Ns started_at_ = 0;
    std::string output_;
    std::vector<std::size_t> chunk_offsets_;
    std::vector<Ns> chunk_times_;
    std::vector<Frame> frames_;
    std::size_t scan_from_ = 0;
    TerminalModel shown_;
    std::size_t fed_ = 0;  // the output up to here is in shown_
    ScreenTest watch_;
    std::optional<std::size_t> watch_frame_;
};

// ---- what is measured ----------------------------------------------------------------------

struct Figures {
    Samples startup_ms;
    long peak_memory_kb = 0;
    std::vector<std::pair<std::string, double>> idle_cpu_percent;  // by screen
    Samples intro_deviation_ms;
    Samples classic_step_deviation_ms;
    Samples duel_step_deviation_ms;
    Samples classic_latency_ms;
    Samples duel_latency_ms;
    std::optional<double> classic_idle_bytes_per_s;
    std::optional<double> duel_idle_bytes_per_s;
    Samples classic_step_bytes;
    Samples duel_step_bytes;
    Ns flights_ns = 0;  // the time of all ball flights, and how long the game waited for a
    Ns flights_run_queue_ns = 0;  // processor meanwhile
    std::vector<std::string> problems;
};

// A failed step of a scenario ends that scenario; what it had measured stays.
struct ScenarioFailed {
    std::string what;
};

void Require(bool ok, const std::string& what) {
    if (!ok)
        throw ScenarioFailed{what};
}

void Progress(const char* format, const std::string& what) {
    std::fprintf(stderr, format, what.c_str());
    std::fflush(stderr);
}

// The message of a shot's outcome stands on the screen.
bool ShowsOutcome(const TerminalModel& shown) {
    return std::any_of(kOutcomesShown.begin(), kOutcomesShown.end(),
                       [&](std::string_view text) { return shown.Shows(text); });
}

// The deviations of the intervals between frames from whole numbers of the ideal step. The
// first skip intervals are left out: the tone queue starts empty, so the first pacing calls of
// a loop return early.
Samples StepDeviations(const Game& game, std::size_t first, std::size_t last, double ideal_ns,
                       std::size_t skip) {
    Samples deviations;
    const auto& frames = game.frames();
    for (std::size_t i = first + 1 + skip; i <= last; ++i) {
        const auto interval = static_cast<double>(frames[i].shown_at - frames[i - 1].shown_at);
        const double steps = std::round(interval / ideal_ns);
        if (steps < 1)
            continue;
        deviations.Add(ToMs(std::abs(interval - steps * ideal_ns)));
    }
    return deviations;
}

// The processor share of the game while it waits on the screen it shows now.
double IdleCpuPercent(Game& game, const Options& options, std::optional<double>* bytes_per_s) {
    Require(game.WaitQuiet(200 * kMs, 5 * kSecond), "the screen does not come to rest");
    const std::size_t bytes_before = game.size();
    const Ns cpu_before = game.CpuNs();
    const Ns start = Now();
    game.PumpUntil(start + static_cast<Ns>(options.idle_s * 1e9));
    const Ns cpu_after = game.CpuNs();
    const auto elapsed = static_cast<double>(Now() - start);
    if (bytes_per_s != nullptr)
        *bytes_per_s = static_cast<double>(game.size() - bytes_before) / (elapsed / 1e9);
    return 100.0 * static_cast<double>(cpu_after - cpu_before) / elapsed;
}

// Starts a match from the menu and measures its intro: the frames from the menu key to the
// two-second wait at its end. Leaves the game at the win-target entry.
Samples PlayIntro(Game& game, std::string_view menu_key) {
    Require(game.WaitForText(kMenuShown, 5 * kSecond).has_value(), "no menu");
    Require(game.WaitQuiet(50 * kMs, 2 * kSecond), "the menu does not come to rest");
    const std::size_t first = game.frames().size();
    game.Send(menu_key);
    const auto prompt = game.WaitForText(kPromptShown, 15 * kSecond);
    Require(prompt.has_value(), "no win-target entry after the intro");
    // The intro's frames end at the wait of two seconds before the screen is cleared. The
    // logo stands still for up to 22 lines (1.4 s), in which nothing is written.
    std::size_t last = first;
    const auto& frames = game.frames();
    while (last + 1 < *prompt && frames[last + 1].shown_at - frames[last].shown_at < kIntroEndGap)
        ++last;
    Require(last > first + 8, "too few intro frames");
    return StepDeviations(game, first, last, kIntroStepPeriods * kTonePeriodNs, 1);
}

// Key latency over many figure moves; each key waits until the answer to the one before is
// drawn and the game has gone back to waiting.
Samples MeasureMoves(Game& game, const std::vector<std::string_view>& keys, int moves) {
    std::mt19937 random(12345);
    std::uniform_int_distribution<int> gap_us(3000, 12000);
    Samples latencies;
    for (int i = 0; i < moves; ++i) {
        game.PumpUntil(Now() + gap_us(random) * 1000);
        const std::size_t from = game.size();
        const Ns sent = game.Send(keys[static_cast<std::size_t>(i) % keys.size()]);
        Require(game.WaitForBytes(from + 1, kSecond), "no answer to a move");
        latencies.Add(ToMs(static_cast<double>(game.ArrivalOf(from) - sent)));
        Require(game.WaitForFrame(game.FrameAt(from), kSecond), "a move's frame does not end");
    }
    return latencies;
}

struct Flight {
    Samples deviations_ms;
    Samples step_bytes;
    Ns duration = 0;
    Ns run_queue_ns = 0;
};

// One shot: the frames from the shot key to the one that shows the outcome are the ball steps.
// Returns when the clean-up after the one-second wait is drawn.
Flight Shoot(Game& game, std::string_view key, int step_periods) {
    Require(game.WaitQuiet(100 * kMs, 5 * kSecond), "the screen does not come to rest");
    const std::size_t first = game.frames().size();
    const Ns run_queue_before = game.RunQueueNs();
    const Ns started = game.Send(key);
    const auto outcome = game.WaitForScreen(ShowsOutcome, 20 * kSecond);
    Require(outcome.has_value(), "no outcome of a shot");
    const std::size_t outcome_frame = *outcome;
    Require(outcome_frame > first + 3, "too few ball steps");
    Flight flight;
    flight.duration = Now() - started;
    flight.run_queue_ns = game.RunQueueNs() - run_queue_before;
    flight.deviations_ms =
        StepDeviations(game, first, outcome_frame - 1, step_periods * kTonePeriodNs, 2);
    for (std::size_t i = first; i < outcome_frame; ++i)
        flight.step_bytes.Add(static_cast<double>(game.frames()[i].bytes()));
    Require(game.WaitForScreen(std::not_fn(ShowsOutcome), 5 * kSecond).has_value(),
            "no clean-up after a shot");
    return flight;
}

// Esc, the idle quit dialog, J, and the end of the program.
void QuitMatch(Game& game, Figures& figures, const Options& options, const std::string& match) {
    game.Send(kEsc);
    Require(game.WaitForText(kQuitShown, 5 * kSecond).has_value(), "no quit dialog");
    figures.idle_cpu_percent.emplace_back(match + " quit dialog",
                                          IdleCpuPercent(game, options, nullptr));
    figures.peak_memory_kb = std::max(figures.peak_memory_kb, game.PeakMemoryKb());
    game.Send("j");
    Require(game.WaitExit(5 * kSecond) == 0, "the game did not end with status 0 after J");
}

void StartUps(Figures& figures, const Options& options) {
    for (int run = 0; run < options.startups; ++run) {
        Game game(options);
        const auto menu = game.WaitForText(kMenuShown, 5 * kSecond);
        Require(menu.has_value(), "no menu");
        const Ns drawn_at = game.ArrivalOf(game.frames()[*menu].end - 1);
        figures.startup_ms.Add(ToMs(static_cast<double>(drawn_at - game.started_at())));
        figures.peak_memory_kb = std::max(figures.peak_memory_kb, game.PeakMemoryKb());
        game.Send(kEsc);
        Require(game.WaitExit(5 * kSecond) == 0, "the game did not end with status 0 after Esc");
    }
}

void MenuIdle(Figures& figures, const Options& options) {
    Game game(options);
    Require(game.WaitForText(kMenuShown, 5 * kSecond).has_value(), "no menu");
    figures.idle_cpu_percent.emplace_back("menu", IdleCpuPercent(game, options, nullptr));
    game.Send(kEsc);
    Require(game.WaitExit(5 * kSecond) == 0, "the game did not end with status 0 after Esc");
}

// The win-target entry idles, then an empty entry; returns once the turn loop has drawn its
// score line.
void EnterWinTarget(Game& game, Figures& figures, const Options& options,
                    const std::string& match) {
    figures.idle_cpu_percent.emplace_back(match + " number entry",
                                          IdleCpuPercent(game, options, nullptr));
    game.Send(kEnter);
    const auto score_line = [](const TerminalModel& shown) {
        return shown.Row(kScoreRow).find(kScoreLineShown) != std::string::npos;
    };
    Require(game.WaitForScreen(score_line, 5 * kSecond).has_value(),
            "no turn loop after the win-target entry");
}

void ClassicMatch(Figures& figures, const Options& options) {
    Game game(options);
    figures.intro_deviation_ms.Add(PlayIntro(game, "1"));
    EnterWinTarget(game, figures, options, "classic");
    figures.idle_cpu_percent.emplace_back(
        "classic turn loop", IdleCpuPercent(game, options, &figures.classic_idle_bytes_per_s));
    Progress("  %s key latency\n", "classic");
    figures.classic_latency_ms = MeasureMoves(game, {"a", "q"}, options.moves);
    Progress("  %s shots\n", "classic");
    for (int shot = 0; shot < options.shots; ++shot) {
        const Flight flight = Shoot(game, " ", kClassicStepPeriods);
        figures.classic_step_deviation_ms.Add(flight.deviations_ms);
        figures.classic_step_bytes.Add(flight.step_bytes);
        figures.flights_ns += flight.duration;
        figures.flights_run_queue_ns += flight.run_queue_ns;
    }
    QuitMatch(game, figures, options, "classic");
}

void DuelMatch(Figures& figures, const Options& options) {
    Game game(options);
    figures.intro_deviation_ms.Add(PlayIntro(game, "2"));
    EnterWinTarget(game, figures, options, "duel");
    figures.idle_cpu_percent.emplace_back(
        "duel turn loop", IdleCpuPercent(game, options, &figures.duel_idle_bytes_per_s));
    Progress("  %s key latency\n", "duel");
    figures.duel_latency_ms = MeasureMoves(game, {"s", "w", kCursorDown, kCursorUp}, options.moves);
    Progress("  %s shots\n", "duel");
    for (int shot = 0; shot < options.shots; ++shot) {
        const Flight flight = Shoot(game, shot % 2 == 0 ? " " : kEnter, kDuelStepPeriods);
        figures.duel_step_deviation_ms.Add(flight.deviations_ms);
        figures.duel_step_bytes.Add(flight.step_bytes);
        figures.flights_ns += flight.duration;
        figures.flights_run_queue_ns += flight.run_queue_ns;
    }
    QuitMatch(game, figures, options, "duel");
}

// A further intro: the match is started, its intro measured, and the program ended from the
// win-target entry with Ctrl+C and a key.
void IntroOnly(Figures& figures, const Options& options, std::string_view menu_key) {
    Game game(options);
    figures.intro_deviation_ms.Add(PlayIntro(game, menu_key));
    figures.peak_memory_kb = std::max(figures.peak_memory_kb, game.PeakMemoryKb());
    game.Send(kCtrlC);
    Require(game.WaitForText(kInterruptedShown, 5 * kSecond).has_value(),
            "no message after Ctrl+C in the number entry");
    game.Send("x");
    Require(game.WaitExit(5 * kSecond) == 0, "the game did not end with status 0 after Ctrl+C");
}

void Run(const std::string& name, Figures& figures, const std::function<void()>& scenario) {
    Progress("%s\n", name);
    try {
        scenario();
    } catch (const ScenarioFailed& failure) {
        figures.problems.push_back(name + ": " + failure.what);
        Progress("  failed: %s\n", failure.what);
    }
}

// ---- the table -----------------------------------------------------------------------------

class Table {
  public:
    void Section(const std::string& title) { std::printf("%s\n", title.c_str()); }
    // value is NaN when nothing was measured.
    void Row(const std::string& figure, double value, const char* unit, int decimals, double target,
             const char* target_text, std::size_t samples) {
        Row(figure, value, unit, decimals, target, target_text, std::to_string(samples));
    }
    void Row(const std::string& figure, double value, const char* unit, int decimals, double target,
             const char* target_text, const std::string& samples) {
        char measured[32];
        const char* verdict = "n/a";
        if (std::isnan(value)) {
            std::snprintf(measured, sizeof measured, "-");
        } else {
            std::snprintf(measured, sizeof measured, "%.*f %s", decimals, value, unit);
            const bool met = value < target || (target == 0 && value == 0);
            verdict = met ? "ok" : "MISSED";
            ++measured_;
            met_ += met ? 1 : 0;
        }
        std::printf("  %-50s %12s   %-10s %8s   %s\n", figure.c_str(), measured, target_text,
                    samples.c_str(), verdict);
    }
    void Header() {
        std::printf("  %-50s %12s   %-10s %8s   %s\n", "figure", "measured", "target", "samples",
                    "");
    }
    void Tally() const { std::printf("%d of %d figures within their targets\n", met_, measured_); }

  private:
    int measured_ = 0;
    int met_ = 0;
};

double OrNan(const std::optional<double>& value) {
    return value.value_or(NAN);
}

void PrintTable(const Figures& f, const Options& options) {
    char idle_time[16];
    std::snprintf(idle_time, sizeof idle_time, "%g s", options.idle_s);
    Table table;
    table.Header();
    table.Section("pacing on the real clock (deviation of step intervals from the ideal)");
    const struct {
        const char* name;
        const Samples& samples;
    } pacing[] = {
        {"classic ball step (9 periods, 15.448 ms)", f.classic_step_deviation_ms},
        {"duel ball step (16 periods, 27.462 ms)", f.duel_step_deviation_ms},
        {"intro line step (37 periods, 63.507 ms)", f.intro_deviation_ms},
    };
    for (const auto& row : pacing) {
        table.Row(std::string(row.name) + ", median", row.samples.Median(), "ms", 3, 0.1,
                  "< 0.1 ms", row.samples.size());
        table.Row(std::string(row.name) + ", p99", row.samples.Percentile(0.99), "ms", 3, 0.5,
                  "< 0.5 ms", row.samples.size());
    }
    if (f.flights_ns > 0) {
        std::printf("  (in %.1f s of ball flights the game waited %.1f ms for a processor)\n",
                    static_cast<double>(f.flights_ns) / 1e9,
                    ToMs(static_cast<double>(f.flights_run_queue_ns)));
    }
    table.Section("idle cost (processor share of one core while waiting for a key)");
    for (const auto& [screen, percent] : f.idle_cpu_percent)
        table.Row(screen, percent, "%", 3, 1.0, "< 1 %", idle_time);
    table.Section("key latency (key written to first byte of the answer)");
    const struct {
        const char* name;
        const Samples& samples;
    } latency[] = {
        {"classic move (a / q)", f.classic_latency_ms},
        {"duel move (s / w / cursor down / up)", f.duel_latency_ms},
    };
    for (const auto& row : latency) {
        table.Row(std::string(row.name) + ", median", row.samples.Median(), "ms", 3, 2.0, "< 2 ms",
                  row.samples.size());
        table.Row(std::string(row.name) + ", p99", row.samples.Percentile(0.99), "ms", 3, 2.0,
                  "< 2 ms", row.samples.size());
    }
    table.Section("terminal output");
    table.Row("classic turn loop idle", OrNan(f.classic_idle_bytes_per_s), "B/s", 1, 0, "0 B/s",
              idle_time);
    table.Row("duel turn loop idle", OrNan(f.duel_idle_bytes_per_s), "B/s", 1, 0, "0 B/s",
              idle_time);
    table.Row("classic ball step, median", f.classic_step_bytes.Median(), "B", 0, 100, "< 100 B",
              f.classic_step_bytes.size());
    table.Row("classic ball step, largest", f.classic_step_bytes.Max(), "B", 0, 100, "< 100 B",
              f.classic_step_bytes.size());
    table.Row("duel ball step, median", f.duel_step_bytes.Median(), "B", 0, 100, "< 100 B",
              f.duel_step_bytes.size());
    table.Row("duel ball step, largest", f.duel_step_bytes.Max(), "B", 0, 100, "< 100 B",
              f.duel_step_bytes.size());
    table.Section("start-up and memory");
    table.Row("start-up to the menu drawn, median", f.startup_ms.Median(), "ms", 2, 20, "< 20 ms",
              f.startup_ms.size());
    table.Row("start-up to the menu drawn, p99", f.startup_ms.Percentile(0.99), "ms", 2, 20,
              "< 20 ms", f.startup_ms.size());
    table.Row("peak memory (VmHWM, largest of all runs)",
              f.peak_memory_kb > 0 ? static_cast<double>(f.peak_memory_kb) / 1024.0 : NAN, "MB", 1,
              16, "< 16 MB", 1);
    table.Tally();
    for (const std::string& problem : f.problems)
        std::printf("problem: %s\n", problem.c_str());
}

// Every sample in the order taken, one "series value" per line, for a closer look.
void WriteSamples(const Figures& f, const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "w");
    if (file == nullptr) {
        std::perror(path.c_str());
        return;
    }
    const struct {
        const char* name;
        const Samples& samples;
    } series[] = {
        {"classic_step_deviation_ms", f.classic_step_deviation_ms},
        {"duel_step_deviation_ms", f.duel_step_deviation_ms},
        {"intro_step_deviation_ms", f.intro_deviation_ms},
        {"classic_latency_ms", f.classic_latency_ms},
        {"duel_latency_ms", f.duel_latency_ms},
        {"classic_step_bytes", f.classic_step_bytes},
        {"duel_step_bytes", f.duel_step_bytes},
        {"startup_ms", f.startup_ms},
    };
    for (const auto& [name, samples] : series) {
        for (const double value : samples.values)
            std::fprintf(file, "%s %.6f\n", name, value);
    }
    std::fclose(file);
}

// The driver is the measuring instrument: at a real-time priority (where it may have one) its
// own wake-ups add little to what it measures. The game it starts runs at the normal priority.
bool TakeRealTimePriority() {
    sched_param parameter{};
    parameter.sched_priority = 10;
    return sched_setscheduler(0, SCHED_FIFO | SCHED_RESET_ON_FORK, &parameter) == 0;
}

// What the figures were taken on, read before the first run.
struct Machine {
    long processors = sysconf(_SC_NPROCESSORS_ONLN);
    std::array<double, 3> load{NAN, NAN, NAN};
    bool real_time = false;
};

Machine ReadMachine() {
    Machine machine;
    std::ifstream loadavg("/proc/loadavg");
    loadavg >> machine.load[0] >> machine.load[1] >> machine.load[2];
    return machine;
}

void PrintMachine(const Options& options, const Machine& machine) {
    std::printf("DAXO in a pseudo-terminal of %d x %d (%s, COLORTERM %s): %s\n", kTerminalColumns,
                kTerminalRows, kTerminalType,
                options.colorterm.empty() ? "unset" : options.colorterm.c_str(),
                options.daxo.c_str());
    std::printf("%ld processors, load average %.2f %.2f %.2f at start, driver at %s priority\n",
                machine.processors, machine.load[0], machine.load[1], machine.load[2],
                machine.real_time ? "real-time" : "normal");
}

std::optional<Options> ParseOptions(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        const bool has_value = i + 1 < argc;
        if (argument == "--startups" && has_value) {
            options.startups = std::atoi(argv[++i]);
        } else if (argument == "--moves" && has_value) {
            options.moves = std::atoi(argv[++i]);
        } else if (argument == "--shots" && has_value) {
            options.shots = std::atoi(argv[++i]);
        } else if (argument == "--intros" && has_value) {
            options.intros = std::atoi(argv[++i]);
        } else if (argument == "--colorterm" && has_value) {
            options.colorterm = argv[++i];
        } else if (argument == "--samples" && has_value) {
            options.samples_file = argv[++i];
        } else if (argument == "--idle-seconds" && has_value) {
            options.idle_s = std::atof(argv[++i]);
        } else if (options.daxo.empty() && !argument.starts_with("--")) {
            options.daxo = argument;
        } else {
            return std::nullopt;
        }
    }
    if (options.daxo.empty())
        return std::nullopt;
    return options;
}

}  // namespace

int main(int argc, char** argv) {
    const std::optional<Options> options = ParseOptions(argc, argv);
    if (!options) {
        std::fprintf(stderr,
                     "usage: pty_driver DAXO [--startups N] [--moves N] [--shots N] [--intros N] "
                     "[--idle-seconds S] [--colorterm VALUE] [--samples FILE]\n");
        return 2;
    }
    signal(SIGPIPE, SIG_IGN);
    Machine machine = ReadMachine();
    machine.real_time = TakeRealTimePriority();
    Figures figures;
    Run("start-up", figures, [&] { StartUps(figures, *options); });
    Run("menu", figures, [&] { MenuIdle(figures, *options); });
    Run("classic match", figures, [&] { ClassicMatch(figures, *options); });
    Run("duel match", figures, [&] { DuelMatch(figures, *options); });
    for (int intro = 1; intro < options->intros; ++intro) {
        Run("classic intro", figures, [&] { IntroOnly(figures, *options, "1"); });
        Run("duel intro", figures, [&] { IntroOnly(figures, *options, "2"); });
    }
    if (!options->samples_file.empty())
        WriteSamples(figures, options->samples_file);
    PrintMachine(*options, machine);
    PrintTable(figures, *options);
    return figures.problems.empty() ? 0 : 1;
}
