// net_driver: the real game shared. `daxo --host` and its joiners (`daxo --join LINK`), each in a
// pseudo-terminal of its own, the hosts' and the seats' read together by one reader at a
// real-time priority, the spectators' by another (hosted_session.h, background_reader.h). From what
// the terminals receive follow the figures:
//
// - key to screen at the joiner: from the write of a key into the seat's terminal until that
//   terminal shows its effect (the striker moves: the first byte of the answer), in turn with the
//   same for a key written into the host's own terminal, its floor;
// - the joiner's frame pace: the intervals of the ball's steps as the seat's terminal receives
//   them, beside the host's terminal's of the same flights; how long after the host's terminal
//   the seat's showed each step (the frames matched by the glyphs they left on the screen), how
//   many steps the seat showed only within a later frame, and how many came late;
// - the host's ball pace with viewers: the host's own terminal, shot by shot in turn over hosts
//   with nobody attached (the floor), with the seat and 8 spectators, with the seat and 8
//   spectators of which one is stopped by SIGSTOP, and with a seat across the slow link, so that
//   whatever the shared machine does meanwhile falls on all rows alike.
//
// The slow link is made by slow_link.sh, which hands its namespaces and the host's address here;
// without it the link's rows are left out, with the reason given.
//
//   net_driver DAXO [--moves N] [--steps N] [--spectators N]
//              [--link HOST_NETNS JOIN_NETNS HOST_ADDRESS | --no-link REASON]
//
// --moves is the number of keys on each side (200), --steps the least number of ball steps of
// each pace row (600).
#include <sched.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "background_reader.h"
#include "hosted_session.h"
#include "link_round_trip.h"
#include "load_average.h"
#include "scenarios.h"
#include "step_grid.h"
#include "step_match.h"
#include "table.h"

namespace {

struct DriverOptions {
    std::string daxo;
    int moves = 200;
    std::size_t steps = 600;
    int spectators = 8;
    std::optional<SlowLink> link;
    std::string no_link_reason = "no link was made (slow_link.sh makes one)";
};

std::optional<DriverOptions> ParseOptions(int argc, char** argv) {
    DriverOptions options;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        const int values = argc - i - 1;
        if (argument == "--moves" && values >= 1) {
            options.moves = std::atoi(argv[++i]);
        } else if (argument == "--steps" && values >= 1) {
            options.steps = static_cast<std::size_t>(std::atol(argv[++i]));
        } else if (argument == "--spectators" && values >= 1) {
            options.spectators = std::atoi(argv[++i]);
        } else if (argument == "--link" && values >= 3) {
            options.link = SlowLink{argv[i + 1], argv[i + 2], argv[i + 3]};
            i += 3;
        } else if (argument == "--no-link" && values >= 1) {
            options.no_link_reason = argv[++i];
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

// ---- key to screen

struct KeyFigures {
    Samples host_ms;  // a key at the host's own terminal, answered there
    Samples seat_ms;  // a key at the seat's terminal, answered there
};

// A key written into one terminal, timed to the first byte of its answer there; returns once
// both terminals have drawn the answer whole.
double KeyToScreen(PtyGame& typed, PtyGame& other, std::string_view key) {
    const std::size_t from = typed.output_size();
    const std::size_t other_from = other.output_size();
    const Ns sent = typed.Send(key);
    Require(typed.WaitForOutputBeyond(from, 2 * kSecond), "no answer to a key");
    const double latency_ms = ToMs(static_cast<double>(typed.ArrivalOf(from) - sent));
    Require(typed.WaitForFrame(typed.FrameAt(from), kSecond),
            "the frame of an answer does not end");
    Require(other.WaitForOutputBeyond(other_from, 2 * kSecond) &&
                other.WaitForFrame(other.FrameAt(other_from), kSecond),
            "the other terminal does not follow a key");
    return latency_ms;
}

// The striker's keys, in turn at the host and at the seat: the host's down, the seat's up, so
// that every key moves him. Each key waits 3 to 12 ms after the answers to the one before, so
// it meets a game that waits for input.
KeyFigures KeysInTurn(HostedSession& session, int moves) {
    std::mt19937 random(12345);
    std::uniform_int_distribution<int> gap_us(3000, 12000);
    const std::vector<std::string_view>& keys = ClassicScript().move_keys;
    KeyFigures figures;
    for (int i = 0; i < 2 * moves; ++i) {
        session.host->PumpUntil(Now() + gap_us(random) * 1000);
        if (i % 2 == 0)
            figures.host_ms.Add(KeyToScreen(*session.host, *session.seat, keys[0]));
        else
            figures.seat_ms.Add(KeyToScreen(*session.seat, *session.host, keys[1]));
    }
    return figures;
}

// ---- the ball's pace at the host and at the seat

// What the seat's terminal showed of the host's ball steps.
struct SeatPace {
    Samples deviations_ms;  // of its own intervals from whole steps
    StepsShown shown;       // when it showed each of the host's frames
};

struct PaceRow {
    std::string name;
    HostedSession* session = nullptr;
    bool follow_seat = false;
    Samples deviations_ms;  // of the host's own terminal
    SeatPace seat;
};

// The frames the seat's terminal showed of one flight of the host's, from the shot key to the
// outcome, and when it showed each of the host's.
void FollowFlight(const PtyGame& host, const Flight& flight, const PtyGame& seat,
                  std::size_t seat_outcome, SeatPace& pace) {
    const std::vector<Frame>& at_seat = seat.frames();
    const std::vector<Frame>& at_host = host.frames();
    const auto first = std::partition_point(
        at_seat.begin(), at_seat.begin() + static_cast<long>(seat_outcome),
        [&](const Frame& frame) { return frame.first_byte_at < flight.started; });
    const auto seat_first = static_cast<std::size_t>(first - at_seat.begin());
    std::vector<Ns> steps;
    for (std::size_t j = seat_first; j < seat_outcome; ++j)
        steps.push_back(at_seat[j].first_byte_at);
    pace.deviations_ms.Add(StepDeviations(steps, kClassicStepPeriods * kTonePeriodNs, 2));

    const std::span<const Frame> host_frames(at_host);
    const std::span<const Frame> seat_frames(at_seat);
    MatchShownFrames(
        host_frames.subspan(flight.first_frame, flight.outcome_frame - flight.first_frame + 1),
        seat_frames.subspan(seat_first, seat_outcome - seat_first + 1), pace.shown);
}

void ShootAndFollow(PaceRow& row) {
    PtyGame* seat = row.follow_seat ? row.session->seat.get() : nullptr;
    if (seat != nullptr) {
        if (ShowsOutcome(seat->shown())) {
            Require(seat->WaitForScreen(std::not_fn(ShowsOutcome), 5 * kSecond).has_value(),
                    "the seat keeps the last outcome");
        }
        seat->Watch(ShowsOutcome);
    }
    const Flight flight = Shoot(*row.session->host, " ", kClassicStepPeriods);
    row.deviations_ms.Add(flight.deviations_ms);
    if (seat != nullptr) {
        const std::optional<std::size_t> outcome = seat->WaitForWatched(5 * kSecond);
        Require(outcome.has_value(), "the seat does not show the outcome");
        FollowFlight(*row.session->host, flight, *seat, *outcome, row.seat);
    }
}

void PlayRounds(std::vector<PaceRow>& rows, std::size_t steps) {
    const auto full = [&] {
        return std::all_of(rows.begin(), rows.end(),
                           [&](const PaceRow& row) { return row.deviations_ms.size() >= steps; });
    };
    for (int round = 1; !full(); ++round) {
        for (PaceRow& row : rows)
            ShootAndFollow(row);
        if (round % 5 == 0)
            std::fprintf(stderr, "  %d rounds\n", round);
    }
}

// ---- the tables

double ShareOver(const Samples& samples, double limit) {
    const auto over = std::count_if(samples.values.begin(), samples.values.end(),
                                    [&](double value) { return value > limit; });
    return samples.size() == 0 ? NAN : 100.0 * static_cast<double>(over) / samples.size();
}

void KeyRows(Table& table, const std::string& where, const KeyFigures& keys, double median_target,
             const std::string& median_text, double p99_target, const std::string& p99_text) {
    const Samples& seat = keys.seat_ms;
    const Samples& host = keys.host_ms;
    table.Row(where + ": at the seat (q: striker up), median", seat.Median(), "ms", 3,
              median_target, median_text.c_str(), seat.size());
    if (std::isnan(p99_target))
        table.Figure(where + ": at the seat, p99", seat.Percentile(0.99), "ms", 3, seat.size());
    else
        table.Row(where + ": at the seat, p99", seat.Percentile(0.99), "ms", 3, p99_target,
                  p99_text.c_str(), seat.size());
    table.Figure(where + ": at the host's terminal (a: down), median", host.Median(), "ms", 3,
                 host.size());
    table.Figure(where + ": at the host's terminal, p99", host.Percentile(0.99), "ms", 3,
                 host.size());
    table.Figure(where + ": the seat's median over the host's", seat.Median() - host.Median(), "ms",
                 3, seat.size());
}

// The seat's frame pace beside the host's terminal's of the same flights, and when the steps
// came. A step is late that the seat showed more than 2 ms after the host's terminal plus the
// median delay: what a joiner that showed each step a fixed time after the host would miss.
void SeatPaceRows(Table& table, const std::string& where, const PaceRow& row, bool link) {
    const SeatPace& seat = row.seat;
    const Samples& host = row.deviations_ms;
    table.Figure(where + ": host's terminal, p50", host.Median(), "ms", 3, host.size());
    table.Figure(where + ": host's terminal, p99", host.Percentile(0.99), "ms", 3, host.size());
    table.Figure(where + ": seat's terminal, p50", seat.deviations_ms.Median(), "ms", 3,
                 seat.deviations_ms.size());
    if (link) {
        table.Row(where + ": seat's terminal, p99", seat.deviations_ms.Percentile(0.99), "ms", 3,
                  2.0, "< 2 ms", seat.deviations_ms.size());
    } else {
        table.Figure(where + ": seat's terminal, p99", seat.deviations_ms.Percentile(0.99), "ms", 3,
                     seat.deviations_ms.size());
        table.Row(where + ": seat's p99 beyond the host's",
                  seat.deviations_ms.Percentile(0.99) - host.Percentile(0.99), "ms", 3, 0.5,
                  "< 0.5 ms", seat.deviations_ms.size());
    }
    const StepsShown& shown = seat.shown;
    const double median_delay = shown.delays_ms.Median();
    table.Figure(where + ": seat after the host's terminal, p50", median_delay, "ms", 3,
                 shown.delays_ms.size());
    table.Figure(where + ": seat after the host's terminal, p99", shown.delays_ms.Percentile(0.99),
                 "ms", 3, shown.delays_ms.size());
    const double late = ShareOver(shown.delays_ms, median_delay + 2.0);
    if (link)
        table.Row(where + ": steps late", late, "%", 1, 10, "< 10 %", shown.delays_ms.size());
    else
        table.Figure(where + ": steps late", late, "%", 1, shown.delays_ms.size());
    table.Figure(where + ": steps shown only in a later frame",
                 shown.found == 0 ? NAN : 100.0 * static_cast<double>(shown.unshown) / shown.found,
                 "%", 1, shown.found);
    if (shown.unmatched > 0) {
        table.Note(std::to_string(shown.unmatched) +
                   " of the host's frames were never found at the seat");
    }
}

// The host's ball pace, each row beside the first (nobody attached) of the same rounds.
void PrintPaceRows(const std::vector<PaceRow>& rows) {
    std::printf(
        "the host's ball pace with viewers: classic ball step (9 periods, %.3f ms) on the "
        "host's own terminal,\ndeviation of each step interval from whole steps, in ms\n",
        ToMs(kClassicStepPeriods * kTonePeriodNs));
    std::printf("  %-36s %6s  %7s %7s  %7s %7s  %8s   %s\n", "viewers", "steps", "p50", "diff",
                "p99", "diff", "> 0.5 ms", "p50 < 0.1, p99 < 0.5 ms");
    const Samples& floor = rows.front().deviations_ms;
    int met = 0;
    for (const PaceRow& row : rows) {
        const Samples& steps = row.deviations_ms;
        const bool ok = steps.Median() < 0.1 && steps.Percentile(0.99) < 0.5;
        met += ok ? 1 : 0;
        std::printf("  %-36s %6zu  %7.3f %+7.3f  %7.3f %+7.3f  %6.1f %%   %s\n", row.name.c_str(),
                    steps.size(), steps.Median(), steps.Median() - floor.Median(),
                    steps.Percentile(0.99), steps.Percentile(0.99) - floor.Percentile(0.99),
                    ShareOver(steps, 0.5), ok ? "ok" : "MISSED");
    }
    std::printf(
        "  (diff: beside the first row, a host with nobody attached, in the same rounds)\n");
    std::printf("%d of %zu rows within their targets\n", met, rows.size());
}

bool TakeRealTimePriority() {
    sched_param parameter{};
    parameter.sched_priority = 10;
    return sched_setscheduler(0, SCHED_FIFO | SCHED_RESET_ON_FORK, &parameter) == 0;
}

HostPlace OnLoopback() {
    return HostPlace{"127.0.0.1:" + std::to_string(FreeLoopbackPort()), "", ""};
}

}  // namespace

int main(int argc, char** argv) {
    const std::optional<DriverOptions> options = ParseOptions(argc, argv);
    if (!options) {
        std::fprintf(stderr,
                     "usage: net_driver DAXO [--moves N] [--steps N] [--spectators N] "
                     "[--link HOST_NETNS JOIN_NETNS HOST_ADDRESS | --no-link REASON]\n");
        return 2;
    }
    signal(SIGPIPE, SIG_IGN);
    const bool real_time = TakeRealTimePriority();
    const LoadAverage load_at_start = ReadLoadAverage();
    Figures outcome;  // only its problems
    // The host's terminals and the seats' are read by this thread, the spectators' by one of
    // their own: what the spectators draw at each step, all at once, never holds up the stamps
    // of the terminals measured.
    PtyGroup group;
    PtyGroup spectators_group;
    std::optional<BackgroundReader> spectators_reader;
    std::vector<std::unique_ptr<HostedSession>> sessions;
    std::vector<PaceRow> rows;
    KeyFigures loopback_keys;
    KeyFigures link_keys;
    Samples round_trip_ms;
    const std::string& daxo = options->daxo;
    RunScenario("hosts and their seats", outcome, [&] {
        const auto add = [&](const std::string& name, const HostPlace& place, bool seat) {
            sessions.push_back(StartHost(daxo, place, group));
            if (seat)
                JoinSeat(*sessions.back(), group);
            StartClassicMatch(*sessions.back());
            rows.push_back(PaceRow{name, sessions.back().get(), false, {}, {}});
        };
        add("nobody attached", OnLoopback(), false);
        add("the seat and " + std::to_string(options->spectators) + " spectators", OnLoopback(),
            true);
        add("the seat and " + std::to_string(options->spectators) + ", one stopped", OnLoopback(),
            true);
        if (options->link) {
            round_trip_ms = RoundTrips(*options->link, 50);
            add("the seat across the slow link", LinkPlace(*options->link), true);
        }
    });
    if (outcome.problems.empty()) {
        RunScenario("key to screen on loopback", outcome,
                    [&] { loopback_keys = KeysInTurn(*rows[1].session, options->moves); });
        if (options->link) {
            RunScenario("key to screen across the link", outcome,
                        [&] { link_keys = KeysInTurn(*rows[3].session, options->moves); });
        }
        RunScenario("spectators", outcome, [&] {
            JoinSpectators(*rows[1].session, options->spectators, group);
            JoinSpectators(*rows[2].session, options->spectators, group);
            for (const int row : {1, 2}) {
                for (const auto& spectator : rows[row].session->spectators)
                    spectator->ReadWith(spectators_group);
            }
            if (!rows[2].session->spectators.empty())
                kill(rows[2].session->spectators.back()->pid(), SIGSTOP);
        });
        spectators_reader.emplace(spectators_group);
        rows[1].follow_seat = true;
        if (options->link)
            rows[3].follow_seat = true;
        RunScenario("ball pace", outcome, [&] { PlayRounds(rows, options->steps); });
        for (const auto& session : sessions) {
            for (const auto& spectator : session->spectators)
                kill(spectator->pid(), SIGCONT);
        }
    }
    spectators_reader.reset();
    sessions.clear();
    const LoadAverage load_at_end = ReadLoadAverage();

    std::printf(
        "DAXO shared: build/daxo --host and --join, each in a pseudo-terminal of %d x %d: "
        "%s\n",
        kTerminalColumns, kTerminalRows, daxo.c_str());
    std::printf(
        "%ld processors, load average %s at start and %s at the end, reader at %s "
        "priority\n",
        sysconf(_SC_NPROCESSORS_ONLN), LoadText(load_at_start).c_str(),
        LoadText(load_at_end).c_str(), real_time ? "real-time" : "normal");
    if (options->link) {
        std::printf("slow link: %s\n", LinkText(*options->link, round_trip_ms).c_str());
    } else {
        std::printf("slow link: left out, %s\n", options->no_link_reason.c_str());
    }
    Table table;
    table.Header();
    table.Section("key to screen (a key written into a terminal until it shows the striker moved)");
    KeyRows(table, "loopback", loopback_keys, 1.0, "< 1 ms", 3.0, "< 3 ms");
    if (options->link) {
        const double target = round_trip_ms.Median() + 2.0;
        char text[32];
        std::snprintf(text, sizeof text, "< %.1f ms", target);
        KeyRows(table, "link", link_keys, target, text, NAN, "");
    }
    table.Section(
        "the joiner's frame pace (ball steps as the seat's terminal receives them: "
        "deviation from whole steps)");
    if (rows.size() > 1)
        SeatPaceRows(table, "loopback", rows[1], false);
    if (rows.size() > 3)
        SeatPaceRows(table, "link", rows[3], true);
    table.Note("a step's frame at the seat is found by the glyphs it left; late: shown more than");
    table.Note("2 ms after the host's terminal plus the median delay; the joiner shows each step");
    table.Note("when its playout buffer says it is due");
    table.Tally();
    std::printf("\n");
    if (!rows.empty())
        PrintPaceRows(rows);
    for (const std::string& problem : outcome.problems)
        std::printf("problem: %s\n", problem.c_str());
    return outcome.problems.empty() ? 0 : 1;
}
