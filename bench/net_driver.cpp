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
//   spectators of which one is stopped by SIGSTOP, with a seat across the slow link, and with
//   the seat while rule breakers come at the host through the whole of its shots
//   (hostile_clients.h), so that whatever the shared machine does meanwhile falls on all rows
//   alike; for the last, how many attacks were made, how many the host's log named, and whether
//   the host still had its seat at the end.
//
// The slow link is made by slow_link.sh, which hands its namespaces and the host's address here;
// without it the link's rows are left out, with the reason given.
//
//   net_driver DAXO [--moves N] [--steps N] [--spectators N] [--attacks-per-second R]
//              [--link HOST_NETNS JOIN_NETNS HOST_ADDRESS | --no-link REASON]
//
// --moves is the number of keys on each side (200), --steps the least number of ball steps of
// each pace row (600), --attacks-per-second how often each kind of rule breaker comes (2.5).
#include <sched.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <array>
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
#include "hostile_clients.h"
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
    double attacks_per_second = 2.5;  // of each kind, at the host under attack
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
        } else if (argument == "--attacks-per-second" && values >= 1) {
            options.attacks_per_second = std::atof(argv[++i]);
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
    HostileClients* attackers = nullptr;  // let loose for each of its shots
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
    if (row.attackers != nullptr)
        row.attackers->Start();
    const Flight flight = Shoot(*row.session->host, " ", kClassicStepPeriods);
    if (row.attackers != nullptr)
        row.attackers->Stop();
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

// ---- the host under attack

struct AttackOutcome {
    std::array<int, kAttackKinds> made{};
    std::array<int, kAttackKinds> named{};  // lines of the host's log that name the kind
    int other_lines = 0;                    // of the host's log, naming none of them
    long left_out = 0;                      // lines of the log the host no longer kept
    bool seat_kept = false;
};

// The host's screen below its title, whose blink changes nothing of the match.
std::string BelowTitle(const TerminalModel& shown) {
    std::string rows;
    for (int row = 2; row <= shown.rows(); ++row)
        rows += shown.Row(row) + "\n";
    return rows;
}

// The seat's keys still reach the game: the striker moves down from the seat, or up where he
// stands at the bottom already.
bool SeatMovesStriker(HostedSession& session) {
    for (const std::string_view key : ClassicScript().move_keys) {
        const std::string before = BelowTitle(session.host->shown());
        session.seat->Send(key);
        const auto moved = [&](const TerminalModel& shown) { return BelowTitle(shown) != before; };
        if (session.host->WaitForScreen(moved, kSecond).has_value())
            return true;
    }
    return false;
}

// The host ended from its quit dialog, and the lines of its log that it printed then.
std::vector<std::string> EndAndReadLog(PtyGame& host) {
    const std::size_t from = host.output_size();
    host.Send("\x1b");
    Require(host.WaitForText("Wirklich beenden", 2 * kSecond).has_value(),
            "the host under attack does not ask to end");
    host.Send("j");
    Require(host.WaitExit(5 * kSecond) == 0, "the host under attack does not end with status 0");
    std::vector<std::string> lines;
    const std::string_view output = host.output().substr(from);
    for (std::size_t at = output.find("daxo: "); at != std::string_view::npos;
         at = output.find("daxo: ", at + 1)) {
        lines.emplace_back(output.substr(at, output.find_first_of("\r\n", at) - at));
    }
    return lines;
}

void CountLog(const std::vector<std::string>& lines, AttackOutcome& outcome) {
    for (const std::string& line : lines) {
        if (std::sscanf(line.c_str(), "daxo: (%ld earlier lines", &outcome.left_out) == 1)
            continue;
        const auto& kinds = AttackKinds();
        const auto kind = std::find_if(kinds.begin(), kinds.end(), [&](const AttackKind& kind) {
            return !kind.logged_as.empty() && line.find(kind.logged_as) != std::string::npos;
        });
        if (kind == kinds.end())
            ++outcome.other_lines;
        else
            ++outcome.named[static_cast<std::size_t>(kind->attack)];
    }
}

// The seat checked, then the host ended and its log read; what the clients made is counted.
AttackOutcome AfterTheAttacks(HostedSession& session, const HostileClients& attackers) {
    AttackOutcome outcome;
    for (const AttackKind& kind : AttackKinds())
        outcome.made[static_cast<std::size_t>(kind.attack)] = attackers.Made(kind.attack);
    outcome.seat_kept = SeatMovesStriker(session);
    CountLog(EndAndReadLog(*session.host), outcome);
    return outcome;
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

void PrintAttacks(const AttackOutcome& outcome, double per_second) {
    std::printf(
        "the host under attack (the last row): rule breakers from 127.0.0.1, each kind on a "
        "thread of its own,\n%.1f a second, through the whole of each of its shots\n",
        per_second);
    std::printf("  %-30s %6s  %s\n", "attack", "made", "named in the lines its log kept");
    int made = 0;
    int named = 0;
    for (const AttackKind& kind : AttackKinds()) {
        const auto index = static_cast<std::size_t>(kind.attack);
        made += outcome.made[index];
        named += outcome.named[index];
        if (kind.logged_as.empty()) {
            std::printf("  %-30s %6d       -  (the host has no line for it)\n",
                        std::string(kind.name).c_str(), outcome.made[index]);
        } else {
            std::printf("  %-30s %6d  %6d  (\"%s\")\n", std::string(kind.name).c_str(),
                        outcome.made[index], outcome.named[index],
                        std::string(kind.logged_as).c_str());
        }
    }
    std::printf("  %-30s %6d  %6d", "all", made, named);
    if (outcome.left_out > 0) {
        // The host keeps the last lines of its log only, and says how many went before them.
        std::printf(" + %ld earlier lines left out of the log = %ld", outcome.left_out,
                    named + outcome.left_out);
    }
    std::printf("\n");
    if (outcome.other_lines > 0)
        std::printf("  (%d further lines of the log named none of these)\n", outcome.other_lines);
    std::printf("  the host's seat at the end: %s\n",
                outcome.seat_kept ? "kept (a key from the seat moved the striker)"
                                  : "LOST (a key from the seat moved nothing)");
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
                     "[--attacks-per-second R] [--link HOST_NETNS JOIN_NETNS HOST_ADDRESS | "
                     "--no-link REASON]\n");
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
    std::unique_ptr<HostileClients> attackers;
    std::optional<AttackOutcome> attacked;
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
        add("the seat, rule breakers at the host", OnLoopback(), true);
        const HostedSession& session = *rows.back().session;
        attackers = std::make_unique<HostileClients>(
            AttackTarget{PortOfAddress(session.place.address), CodeOfLink(session.seat_link),
                         CodeOfLink(session.spectators_link)},
            options->attacks_per_second);
        rows.back().attackers = attackers.get();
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
        RunScenario("the host under attack", outcome,
                    [&] { attacked = AfterTheAttacks(*rows.back().session, *attackers); });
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
    if (options->link && rows.size() > 3)
        SeatPaceRows(table, "link", rows[3], true);
    table.Note("a step's frame at the seat is found by the glyphs it left; late: shown more than");
    table.Note("2 ms after the host's terminal plus the median delay; the joiner shows each step");
    table.Note("when its playout buffer says it is due");
    table.Tally();
    std::printf("\n");
    if (!rows.empty())
        PrintPaceRows(rows);
    if (attacked) {
        std::printf("\n");
        PrintAttacks(*attacked, options->attacks_per_second);
    }
    for (const std::string& problem : outcome.problems)
        std::printf("problem: %s\n", problem.c_str());
    return outcome.problems.empty() ? 0 : 1;
}
