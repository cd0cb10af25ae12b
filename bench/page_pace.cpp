// page_pace: the seat's page of a shared game, in headless Chromium. The real `daxo --host`
// serves the web build from a pseudo-terminal of its own; the page opens the lobby's seat link
// (browser_seat.h, page_seat.mjs) and the host plays the classic match, the striker shooting with
// Space again and again. Every ball step is then seen twice: as the host's own terminal receives
// it (the first byte of its frame, as net_driver reads it) and as the page puts it on its canvas
// (performance.now() at the put). From the two follow:
//
// - the page's frame pace: the intervals of its ball steps, as deviations from whole steps,
//   beside the host's terminal's of the same flights;
// - each step interval at the page against the same interval at the host's terminal: their
//   difference, and the share of steps more than 1 ms off;
// - how long after the host's terminal the page put each step (the page's clock, which counts from
//   the Unix epoch, taken onto the monotonic clock through the system's real-time clock);
// - how long the page took over each message of the host.
//
// The page's puts (the title's blinking aside) and the host's frames are paired by when they
// came (paint_match.h); the intervals compared are those between two consecutive steps paired on
// both sides.
//
//   page_pace DAXO WEB_DIR SEAT_SCRIPT [--steps N] [--coarse-clock]
//
// SEAT_SCRIPT is bench/page_seat.mjs; --steps is the least number of ball steps (600);
// --coarse-clock serves the page as it is, not cross-origin isolated, so that its clock has
// the coarser resolution a player's page has (page_seat.mjs).
#include <sched.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "browser_seat.h"
#include "hosted_session.h"
#include "load_average.h"
#include "paint_match.h"
#include "scenarios.h"
#include "step_grid.h"
#include "table.h"

namespace {

constexpr double kIdealStepNs = kClassicStepPeriods * kTonePeriodNs;
// The first intervals of a flight are off the grid (the tone queue starts empty).
constexpr std::size_t kSkippedIntervals = 2;
constexpr Ns kAnswerTimeout = 10 * kSecond;

struct DriverOptions {
    std::string daxo;
    std::string web_dir;
    std::string seat_script;
    std::size_t steps = 600;
    bool coarse_clock = false;
};

std::optional<DriverOptions> ParseOptions(int argc, char** argv) {
    DriverOptions options;
    std::vector<std::string> positional;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument == "--steps" && i + 1 < argc)
            options.steps = static_cast<std::size_t>(std::atol(argv[++i]));
        else if (argument == "--coarse-clock")
            options.coarse_clock = true;
        else if (!argument.starts_with("--"))
            positional.emplace_back(argument);
        else
            return std::nullopt;
    }
    if (positional.size() != 3)
        return std::nullopt;
    options.daxo = positional[0];
    options.web_dir = positional[1];
    options.seat_script = positional[2];
    return options;
}

bool TakeRealTimePriority() {
    sched_param parameter{};
    parameter.sched_priority = 10;
    return sched_setscheduler(0, SCHED_FIFO | SCHED_RESET_ON_FORK, &parameter) == 0;
}

// How far the real-time clock is ahead of the monotonic one, read between two readings of the
// monotonic clock.
Ns RealTimeAhead() {
    timespec real{};
    const Ns before = Now();
    clock_gettime(CLOCK_REALTIME, &real);
    const Ns after = Now();
    return static_cast<Ns>(real.tv_sec) * kSecond + real.tv_nsec - (before + after) / 2;
}

// A picture the page put on its canvas, on the monotonic clock.
struct PagePaint {
    Ns at = 0;
    bool step = false;  // not the title's blink
};

std::vector<PagePaint> ParsePaints(const std::vector<std::string>& lines, Ns real_time_ahead) {
    std::vector<PagePaint> paints;
    for (const std::string& line : lines) {
        std::istringstream words(line);
        std::string word;
        double ms = 0;
        int y = 0;
        int height = 0;
        int step = 0;
        if (words >> word >> ms >> y >> height >> step && word == "paint")
            paints.push_back({std::llround(ms * 1e6) - real_time_ahead, step != 0});
    }
    return paints;
}

// The page's time in its handler for each message, all of them and those that put no more than
// a ball step's strip of the canvas.
struct MessageTimes {
    Samples all_ms;
    Samples strip_ms;
};

// A ball step puts one strip of a text row's height, 23 rows of the canvas here.
constexpr int kStripRows = 32;

MessageTimes ParseMessages(const std::vector<std::string>& lines) {
    MessageTimes times;
    for (const std::string& line : lines) {
        std::istringstream words(line);
        std::string word;
        double ms = 0;
        int rows = 0;
        if (!(words >> word >> ms >> rows) || word != "message")
            continue;
        times.all_ms.Add(ms);
        if (rows > 0 && rows <= kStripRows)
            times.strip_ms.Add(ms);
    }
    return times;
}

struct PageFigures {
    Samples host_deviations_ms;  // of the host's terminal's step intervals from whole steps
    Samples page_deviations_ms;  // of the page's, of the same steps
    Samples interval_off_ms;     // each step interval at the page against the host's, absolute
    Samples delays_ms;           // each step at the page after the host's terminal
    MessageTimes messages;       // the page's handling of each message
    std::size_t host_steps = 0;
    std::size_t paired_steps = 0;  // of them, paired with a put of the page
};

// An interval's distance from the nearest whole number of steps, in ms.
double DeviationMs(Ns interval) {
    const auto ns = static_cast<double>(interval);
    return ToMs(std::abs(ns - std::max(1.0, std::round(ns / kIdealStepNs)) * kIdealStepNs));
}

// The ball steps of a flight: the host's frames from the shot key to the outcome, and the page's
// puts from the shot key until the screen came to rest, paired by when they came.
void AddFlight(const std::vector<Ns>& host, const std::vector<Ns>& page, PageFigures& figures) {
    const std::vector<PaintPair> pairs = PairPaints(host, page, kIdealStepNs);
    figures.host_steps += host.size();
    figures.paired_steps += pairs.size();
    for (const IntervalPair& interval : PairedIntervals(host, page, pairs)) {
        if (interval.host_frame < 1 + kSkippedIntervals)
            continue;
        figures.host_deviations_ms.Add(DeviationMs(interval.host));
        figures.page_deviations_ms.Add(DeviationMs(interval.page));
        figures.interval_off_ms.Add(
            ToMs(std::abs(static_cast<double>(interval.page - interval.host))));
    }
    for (const PaintPair& pair : pairs)
        figures.delays_ms.Add(ToMs(static_cast<double>(page[pair.page] - host[pair.host])));
}

// One shot at the host; the page's puts of the same flight are fetched once both have come to
// rest.
void ShootAndFollow(PtyGame& host, BrowserSeat& seat, Ns real_time_ahead, PageFigures& figures) {
    Require(host.WaitQuiet(300 * kMs, 5 * kSecond), "the host's screen does not come to rest");
    Require(seat.Ask("paints", host, kAnswerTimeout).has_value(), "the page does not answer");
    const Flight flight = Shoot(host, " ", kClassicStepPeriods);
    Require(host.WaitQuiet(300 * kMs, 5 * kSecond), "the host's screen does not come to rest");
    const std::optional<std::vector<std::string>> answer = seat.Ask("paints", host, kAnswerTimeout);
    Require(answer.has_value(), "the page does not answer");
    std::vector<Ns> page;
    for (const PagePaint& paint : ParsePaints(*answer, real_time_ahead)) {
        if (paint.step)
            page.push_back(paint.at);
    }
    std::vector<Ns> steps;
    for (std::size_t i = flight.first_frame; i < flight.outcome_frame; ++i)
        steps.push_back(host.frames()[i].first_byte_at);
    AddFlight(steps, page, figures);
}

double ShareOver(const Samples& samples, double limit) {
    std::size_t over = 0;
    for (const double value : samples.values)
        over += value > limit ? 1 : 0;
    return samples.size() == 0 ? NAN : 100.0 * static_cast<double>(over) / samples.size();
}

void PrintFigures(const PageFigures& figures) {
    Table table;
    table.Header();
    table.Section(
        "the page's frame pace (ball steps as the seat's page puts them on its canvas: deviation "
        "from whole steps)");
    const Samples& host = figures.host_deviations_ms;
    const Samples& page = figures.page_deviations_ms;
    table.Figure("host's terminal, p50", host.Median(), "ms", 3, host.size());
    table.Figure("host's terminal, p99", host.Percentile(0.99), "ms", 3, host.size());
    table.Figure("page, p50", page.Median(), "ms", 3, page.size());
    table.Figure("page, p99", page.Percentile(0.99), "ms", 3, page.size());
    table.Row("page's p99 beyond the host's", page.Percentile(0.99) - host.Percentile(0.99), "ms",
              3, 1.0, "< 1 ms", page.size());
    const Samples& off = figures.interval_off_ms;
    table.Section("each step interval at the page against the same at the host's terminal");
    table.Figure("difference, p50", off.Median(), "ms", 3, off.size());
    table.Row("difference, p99", off.Percentile(0.99), "ms", 3, 1.0, "< 1 ms", off.size());
    table.Figure("steps more than 1 ms off", ShareOver(off, 1.0), "%", 1, off.size());
    table.Figure("steps more than 0.5 ms off", ShareOver(off, 0.5), "%", 1, off.size());
    const Samples& delays = figures.delays_ms;
    table.Figure("page's put after the host's terminal, p50", delays.Median(), "ms", 3,
                 delays.size());
    table.Figure("page's put after the host's terminal, p99", delays.Percentile(0.99), "ms", 3,
                 delays.size());
    table.Figure("page's put after the host's terminal, least", delays.Percentile(0.0), "ms", 3,
                 delays.size());
    table.Section(
        "the page's handling of a message of the host (its time in the message's handler, the "
        "painting included)");
    const Samples& strips = figures.messages.strip_ms;
    const Samples& all = figures.messages.all_ms;
    table.Figure("a ball step's (a strip of the canvas put), p50", strips.Median(), "ms", 3,
                 strips.size());
    table.Figure("a ball step's, p99", strips.Percentile(0.99), "ms", 3, strips.size());
    table.Figure("every message, p50", all.Median(), "ms", 3, all.size());
    table.Figure("every message, p99", all.Percentile(0.99), "ms", 3, all.size());
    table.Figure("every message, largest", all.Max(), "ms", 3, all.size());
    char note[160];
    std::snprintf(note, sizeof note,
                  "%zu of the host's %zu ball steps paired with a put of the page by when they "
                  "came",
                  figures.paired_steps, figures.host_steps);
    table.Note(note);
    table.Note("the page's clock is taken onto the host's through the system's real-time clock");
    table.Tally();
}

}  // namespace

int main(int argc, char** argv) {
    const std::optional<DriverOptions> options = ParseOptions(argc, argv);
    if (!options) {
        std::fprintf(stderr,
                     "usage: page_pace DAXO WEB_DIR SEAT_SCRIPT [--steps N] [--coarse-clock]\n");
        return 2;
    }
    signal(SIGPIPE, SIG_IGN);
    const bool real_time = TakeRealTimePriority();
    const LoadAverage load_at_start = ReadLoadAverage();
    const Ns real_time_ahead = RealTimeAhead();
    Figures outcome;  // only its problems
    PageFigures figures;
    bool isolated = false;
    RunScenario("the host and the seat's page", outcome, [&] {
        PtyGroup group;
        const HostPlace place{"127.0.0.1:" + std::to_string(FreeLoopbackPort()), "", ""};
        const std::unique_ptr<HostedSession> session =
            StartHost(options->daxo, place, group, options->web_dir);
        PtyGame& host = *session->host;
        BrowserSeat seat(options->seat_script, session->seat_link,
                         options->coarse_clock ? std::vector<std::string>{"--coarse-clock"}
                                               : std::vector<std::string>{});
        const std::optional<std::vector<std::string>> joined = seat.Answer(host, 60 * kSecond);
        Require(joined && !joined->empty() && joined->front().starts_with("joined "),
                "the page does not join the host's game");
        isolated = joined->front() == "joined 1";
        WaitForSeatCounted(*session);
        StartClassicMatch(*session);
        Require(seat.Ask("messages", host, kAnswerTimeout).has_value(), "the page does not answer");
        for (int shot = 1; figures.host_deviations_ms.size() < options->steps; ++shot) {
            ShootAndFollow(host, seat, real_time_ahead, figures);
            if (shot % 5 == 0)
                std::fprintf(stderr, "  %d shots\n", shot);
            Require(shot < 200, "too few ball steps paired with the page's puts");
        }
        const std::optional<std::vector<std::string>> handled =
            seat.Ask("messages", host, kAnswerTimeout);
        Require(handled.has_value(), "the page does not answer");
        figures.messages = ParseMessages(*handled);
    });
    const LoadAverage load_at_end = ReadLoadAverage();

    std::printf(
        "DAXO shared with a browser: %s --host in a pseudo-terminal of %d x %d serving %s, the "
        "seat's page in headless Chromium\n",
        options->daxo.c_str(), kTerminalColumns, kTerminalRows, options->web_dir.c_str());
    std::printf(
        "%ld processors, load average %s at start and %s at the end, reader at %s priority, page "
        "%s\n",
        sysconf(_SC_NPROCESSORS_ONLN), LoadText(load_at_start).c_str(),
        LoadText(load_at_end).c_str(), real_time ? "real-time" : "normal",
        isolated ? "cross-origin isolated (5 us clock)" : "not isolated (100 us clock)");
    PrintFigures(figures);
    for (const std::string& problem : outcome.problems)
        std::printf("problem: %s\n", problem.c_str());
    return outcome.problems.empty() ? 0 : 1;
}
