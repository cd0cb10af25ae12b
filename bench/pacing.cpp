// Pacing on the real clock: how exactly the silent sounds and the timed wait hold the game's
// pace, and how little processor time they cost while doing it.
//
// Each run makes the calls a game loop makes, with a little drawing inside each step (a ball
// moved one cell on the console's screen, and the change rendered as a terminal would), on a
// headless platform that sleeps on the real monotonic clock. For every step it takes the time
// from the end of one step's pacing call to the end of the next and compares it with the ideal
// step length, and each step's end with its ideal moment on the grid (a step held up by the
// machine makes two steps deviate in length, but only one off the grid, since the next sleep goes
// to the grid again); for the timed wait it compares each wait's end with the moment the clock
// first reads beyond the target. It also takes how late each sleep woke after its deadline. It
// prints the median and 99th percentile of each and the processor time (user + system) as a share
// of the wall time.
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "busy_load.h"
#include "console/console.h"
#include "console/screen.h"
#include "platform/punctual_pacing.h"
#include "platform/realtime_clock.h"
#include "real_time_rights.h"
#include "shared/wait_seconds.h"

namespace {
using std::chrono::nanoseconds;

// Renders the cells changed since the last look into escape sequences, as the terminal does;
// cheap when nothing changed.
class CellRenderer {
  public:
    std::size_t Render(const Screen& screen) {
        if (screen.change_count() == shown_count_)
            return 0;
        output_.clear();
        for (int row = 1; row <= screen.rows(); ++row) {
            for (int column = 1; column <= kColumns; ++column) {
                if (screen.cell_changed_at(row, column) <= shown_count_)
                    continue;
                const Cell cell = screen.cell(row, column);
                char sequence[32];
                const int length = std::snprintf(sequence, sizeof sequence, "\x1b[%d;%dH\x1b[%dm%c",
                                                 row, column, 30 + ForegroundOf(cell.attribute) % 8,
                                                 static_cast<char>(cell.character));
                output_.append(sequence, static_cast<std::size_t>(length));
            }
        }
        shown_count_ = screen.change_count();
        return output_.size();
    }

  private:
    std::uint64_t shown_count_ = 0;
    std::string output_;
};

// A platform with nothing to show and no keys: the real clock alone.
class HeadlessPlatform final : public Platform {
  public:
    Instant Now() override { return last_now_ = MonotonicNow(); }
    double LocalTimeOfDaySeconds() override {
        clock_origin_ = last_now_;
        return time_of_day_s_;
    }
    // As the terminal platform does: only the pacing sleeps hold the real-time priority.
    void SleepUntil(Instant deadline) override {
        LeavePacing();
        SleepUntilMonotonic(deadline);
        lateness_.push_back(MonotonicNow() - deadline);
    }
    void PaceUntil(Instant deadline) override {
        PacingSleepUntil(deadline);
        lateness_.push_back(MonotonicNow() - deadline);
    }
    void WaitForInput(Instant deadline) override {
        LeavePacing();
        SleepUntilMonotonic(deadline);
    }
    void CollectKeys(KeyQueue&) override {}
    void Show(const Screen& screen) override { renderer_.Render(screen); }
    void Bell() override {}
    // The benchmark has no other thread to wake it.
    void WakeUp() override {}

    // The console's clock started at this steady time, at this time of day.
    Instant clock_origin() const { return clock_origin_; }
    double time_of_day_s() const { return time_of_day_s_; }
    // How late each sleep woke, since the last call.
    std::vector<Instant> TakeLateness() { return std::exchange(lateness_, {}); }

  private:
    double time_of_day_s_ = LocalTimeOfDayNow();
    Instant last_now_{};
    Instant clock_origin_{};
    CellRenderer renderer_;
    std::vector<Instant> lateness_;
};

double CpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

double Ms(Instant t) {
    return std::chrono::duration<double, std::milli>(t).count();
}

// The value below which the given share of the sorted values lie.
Instant Percentile(std::vector<Instant> values, double share) {
    if (values.empty())
        return {};
    std::sort(values.begin(), values.end());
    const auto index = static_cast<std::size_t>(std::ceil(share * values.size())) - 1;
    return values[std::min(index, values.size() - 1)];
}

void PrintRow(const char* name, Instant ideal, const std::vector<Instant>& deviations,
              const std::vector<Instant>& off_grid, const std::vector<Instant>& lateness,
              double cpu_share) {
    std::printf("%-18s %9.4f %8.4f %8.4f %8.4f %8.4f %8.4f %8.4f %6.2f%%\n", name, Ms(ideal),
                Ms(Percentile(deviations, 0.5)), Ms(Percentile(deviations, 0.99)),
                Ms(Percentile(off_grid, 0.5)), Ms(Percentile(off_grid, 0.99)),
                Ms(Percentile(lateness, 0.5)), Ms(Percentile(lateness, 0.99)), 100 * cpu_share);
}

Instant Distance(Instant a, Instant b) {
    return a > b ? a - b : b - a;
}

// One ball step as the classic shot makes it: the ball drawn one cell on, a key poll, the pacing
// call, the keeper redrawn and the ball erased. The platform renders the changes at every show.
void BallStep(Console& con, int step, const std::function<void(Console&)>& pace) {
    const int ball_column = 2 + step % 76;
    const int keeper_row = 11 + step % 3;
    con.SetForeground(2);
    con.MoveCursor(12, ball_column);
    con.PrintText("o", LineEnd::Yes);
    con.PollKey();
    pace(con);
    con.SetForeground(14);
    con.MoveCursor(keeper_row, 78);
    con.PrintText("\x02", LineEnd::Yes);
    con.SetForeground(2);
    con.MoveCursor(12, ball_column);
    con.PrintText(" ", LineEnd::Yes);
}

Instant Periods(std::int64_t k) {
    return nanoseconds{k * 2'048'000'000'000 / 1'193'182};
}

void RunSteps(const char* name, std::int64_t step_periods,
              const std::function<void(Console&)>& pace, int steps) {
    HeadlessPlatform platform;
    Console con(platform);
    std::vector<Instant> step_ends;
    const double cpu_start = CpuSeconds();
    const Instant wall_start = MonotonicNow();
    for (int step = 0; step < steps; ++step) {
        BallStep(con, step, pace);
        step_ends.push_back(MonotonicNow());
    }
    const double cpu_share = (CpuSeconds() - cpu_start) / (Ms(MonotonicNow() - wall_start) / 1e3);
    // The first call returns at once and the second lands on the grid: the steady pace starts
    // with the third step.
    const Instant ideal = Periods(step_periods);
    std::vector<Instant> deviations;
    std::vector<Instant> off_grid;
    for (std::size_t i = 2; i < step_ends.size(); ++i) {
        deviations.push_back(Distance(step_ends[i] - step_ends[i - 1], ideal));
        const auto steps_after_second = static_cast<std::int64_t>(i - 1);
        off_grid.push_back(
            Distance(step_ends[i], step_ends[1] + Periods(steps_after_second * step_periods)));
    }
    PrintRow(name, ideal, deviations, off_grid, platform.TakeLateness(), cpu_share);
}

// The moment the console's clock first reads more than seconds after the reading at start,
// worked out from the same single-precision arithmetic as the wait itself.
Instant IdealWaitEnd(const HeadlessPlatform& platform, Instant start, float seconds) {
    constexpr std::int64_t kNsPerHundredth = 10'000'000;
    constexpr std::int64_t kHundredthsPerDay = 8'640'000;
    const std::int64_t origin_ns = std::llround(platform.time_of_day_s() * 1e9);
    const std::int64_t start_hundredth =
        (origin_ns + (start - platform.clock_origin()).count()) / kNsPerHundredth;
    const auto reading = [&](std::int64_t h) {
        return static_cast<float>(h % kHundredthsPerDay) / 100.0f;
    };
    const float start_reading = reading(start_hundredth);
    for (std::int64_t h = start_hundredth;; ++h) {
        float elapsed = reading(h) - start_reading;
        if (reading(h) < start_reading)
            elapsed += 86400.0f;
        if (elapsed > seconds) {
            return platform.clock_origin() + nanoseconds{h * kNsPerHundredth - origin_ns};
        }
    }
}

void RunWaits(int waits) {
    HeadlessPlatform platform;
    Console con(platform);
    std::vector<Instant> deviations;
    const double cpu_start = CpuSeconds();
    const Instant wall_start = MonotonicNow();
    for (int i = 0; i < waits; ++i) {
        const Instant start = MonotonicNow();
        WaitSeconds(con, 1.0f);
        const Instant end = MonotonicNow();
        const Instant ideal_end = IdealWaitEnd(platform, start, 1.0f);
        deviations.push_back(Distance(end, ideal_end));
    }
    const double cpu_share = (CpuSeconds() - cpu_start) / (Ms(MonotonicNow() - wall_start) / 1e3);
    // Each wait is measured against its own end, so its deviation is also its distance from the
    // grid.
    PrintRow("WaitSeconds(1)", std::chrono::milliseconds{1010}, deviations, deviations,
             platform.TakeLateness(), cpu_share);
}
void PrintHeader(const char* title) {
    double load[3] = {0, 0, 0};
    getloadavg(load, 3);
    std::printf("%s (load average %.2f %.2f %.2f)\n", title, load[0], load[1], load[2]);
    std::printf("%-18s %9s %8s %8s %8s %8s %8s %8s %7s\n", "", "ideal ms", "dev p50", "dev p99",
                "grid p50", "grid p99", "late p50", "late p99", "CPU");
}

void RunAllSteps(int steps) {
    RunSteps(
        "RestTone(0, 0.25)", 9, [](Console& con) { con.RestTone(0, 0.25f); }, steps);
    RunSteps(
        "RestTone(0, 0.5)", 16, [](Console& con) { con.RestTone(0, 0.5f); }, steps);
    RunSteps(
        "PauseNote(\"p32\")", 37, [](Console& con) { con.PauseNote("p32"); }, steps);
}

struct Options {
    int steps = 200;
    int load = ProcessorsOnline();  // busy processes in the run under load; 0: no such run
    bool real_time_rights = true;
};

bool ParseOptions(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument == "--steps" && i + 1 < argc) {
            options.steps = std::atoi(argv[++i]);
        } else if (argument == "--load" && i + 1 < argc) {
            options.load = std::atoi(argv[++i]);
        } else if (argument == "--no-real-time") {
            options.real_time_rights = false;
        } else {
            return false;
        }
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!ParseOptions(argc, argv, options)) {
        std::fprintf(stderr, "usage: pacing_bench [--steps N] [--load N] [--no-real-time]\n");
        return 2;
    }
    if (!options.real_time_rights && !GiveUpRealTimeRights())
        std::perror("giving up the real-time rights");
    RequestPunctualPacing();
    constexpr int kWaits = 10;
    std::printf("pacing on the real clock, %ld processors, %s\n", sysconf(_SC_NPROCESSORS_ONLN),
                options.real_time_rights ? "real-time priority where the system grants it"
                                         : "without the right to a real-time priority");
    PrintHeader("on the machine as it is");
    RunAllSteps(options.steps);
    RunWaits(kWaits);
    if (options.load > 0) {
        PrintHeader(
            ("beside " + std::to_string(options.load) + " busy processes at normal priority")
                .c_str());
        BusyLoad load(options.load);
        RunAllSteps(options.steps);
    }
    std::printf(
        "all in ms. dev: each step's (each wait's) length against the ideal; grid: each step's "
        "end against its ideal moment; late: each sleep's wake-up after its deadline.\n"
        "CPU: user + system time over wall time.\n");
}
