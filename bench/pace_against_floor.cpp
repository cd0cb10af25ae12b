// pace_against_floor: the ball's pace of the real game beside its floor, the least program that
// paces itself on the same grid (pace_floor.cpp), both in a pseudo-terminal of their own and
// read by the same reader (pty_game.h). Shot by shot in turn: a shot of the game with the right
// to a real-time priority, a flight of its floor with the same right, then the same two without
// it, round after round until every row has its steps; so whatever the shared machine does
// meanwhile falls on all four alike. Each match quiet, then beside one busy process per core.
//
// The figure is the deviation of each step interval from whole steps of the ideal (as in
// pty_driver), p50 and p99, the game's beside its floor's and the difference. What the floor
// shows is what the machine gives any program that paces itself; what the game shows beyond
// it is the game's own.
//
//   pace_against_floor DAXO [--steps N] [--load N] [--samples FILE] [--plot FILE.png]
//
// --steps is the least number of steps of each row (1000), --load the number of busy
// processes (one per processor; 0 leaves the loaded rows out).
#include <sched.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "busy_load.h"
#include "interval_plot.h"
#include "load_average.h"
#include "program_path.h"
#include "scenarios.h"
#include "step_grid.h"

namespace {

struct DriverOptions {
    std::string daxo;
    std::string floor;
    std::size_t steps = 1000;
    int load = 0;
    std::string samples_file;
    std::string plot_file;
};

// One program of a round and what its flights measured.
struct Contestant {
    std::string name;  // "game" or "floor"
    bool real_time_rights = true;
    std::unique_ptr<PtyGame> program;
    Samples deviations_ms;
    Samples intervals_ms;
};

// One match in one state of the machine: the four contestants and the load around them.
struct Run {
    const MatchScript* script = nullptr;
    std::string machine;  // "quiet" or "loaded"
    LoadAverage load_before{};
    LoadAverage load_after{};
    std::vector<Contestant> contestants;
};

std::optional<DriverOptions> ParseOptions(int argc, char** argv) {
    DriverOptions options;
    options.load = ProcessorsOnline();
    options.floor = BesideThisProgram("pace_floor");
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        const bool has_value = i + 1 < argc;
        if (argument == "--steps" && has_value) {
            options.steps = static_cast<std::size_t>(std::atol(argv[++i]));
        } else if (argument == "--load" && has_value) {
            options.load = std::atoi(argv[++i]);
        } else if (argument == "--samples" && has_value) {
            options.samples_file = argv[++i];
        } else if (argument == "--plot" && has_value) {
            options.plot_file = argv[++i];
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

// The floor's flights are as long as the game's: a classic ball flies some 74 steps across the
// pitch, a duel ball some 69 (the first two of each flight are left out of the figures).
int FloorSteps(const MatchScript& script) {
    return script.step_periods == kClassicStepPeriods ? 77 : 72;
}

// The share of the steps more than 0.5 ms off, in %.
double ShareOver(const Samples& deviations, double limit_ms) {
    const auto over = std::count_if(deviations.values.begin(), deviations.values.end(),
                                    [&](double value) { return value > limit_ms; });
    return deviations.size() == 0 ? NAN : 100.0 * static_cast<double>(over) / deviations.size();
}

// The game at its turn loop, or the floor waiting for its first key.
std::unique_ptr<PtyGame> Start(const Contestant& who, const MatchScript& script,
                               const DriverOptions& options) {
    if (who.name == "game") {
        auto game = std::make_unique<PtyGame>(
            PtyProgram{options.daxo, {}, "truecolor", who.real_time_rights});
        ReachTurnLoop(*game, script);
        return game;
    }
    auto floor = std::make_unique<PtyGame>(
        PtyProgram{options.floor,
                   {std::to_string(script.step_periods), std::to_string(FloorSteps(script))},
                   "",
                   who.real_time_rights});
    if (!floor->WaitForOutputBeyond(0, 5 * kSecond))
        std::fprintf(stderr, "  the floor does not start\n");
    return floor;
}

bool Full(const Run& run, std::size_t steps) {
    for (const Contestant& who : run.contestants) {
        if (who.deviations_ms.size() < steps)
            return false;
    }
    return true;
}

void PlayRounds(Run& run, const DriverOptions& options) {
    for (const bool rights : {true, false}) {
        for (const char* name : {"game", "floor"})
            run.contestants.push_back(Contestant{name, rights, nullptr, {}, {}});
    }
    for (Contestant& who : run.contestants)
        who.program = Start(who, *run.script, options);
    const auto& keys = run.script->shot_keys;
    for (std::size_t shot = 0; !Full(run, options.steps); ++shot) {
        for (Contestant& who : run.contestants) {
            const Flight flight =
                Shoot(*who.program, keys[shot % keys.size()], run.script->step_periods);
            who.deviations_ms.Add(flight.deviations_ms);
            who.intervals_ms.Add(flight.intervals_ms);
        }
        if (shot % 10 == 9)
            std::fprintf(stderr, "  %zu rounds\n", shot + 1);
    }
    for (Contestant& who : run.contestants)
        who.program.reset();  // the programs are ended where they stand
}

std::string RowName(const Run& run, const Contestant& who) {
    return run.script->name + ", " + run.machine + ", " +
           (who.real_time_rights ? "with the right" : "without it");
}

void PrintRuns(const std::vector<Run>& runs) {
    std::printf(
        "ball steps against their floor: deviation of each step interval from whole steps "
        "of the ideal, in ms; the share of steps more than 0.5 ms off\n");
    std::printf("  %-34s %11s  %8s %8s %8s  %8s %8s %8s  %13s   %s\n",
                "match, machine, real-time right", "steps", "game p50", "floor", "diff", "game p99",
                "floor", "diff", "> 0.5 ms", "p99 diff < 0.1 ms");
    int met = 0;
    int rows = 0;
    for (const Run& run : runs) {
        std::printf("  %s %s: load average %s before, %s after\n", run.script->name.c_str(),
                    run.machine.c_str(), LoadText(run.load_before).c_str(),
                    LoadText(run.load_after).c_str());
        for (std::size_t i = 0; i + 1 < run.contestants.size(); i += 2) {
            const Samples& game = run.contestants[i].deviations_ms;
            const Samples& floor = run.contestants[i + 1].deviations_ms;
            const double p50 = game.Median() - floor.Median();
            const double p99 = game.Percentile(0.99) - floor.Percentile(0.99);
            const bool ok = p99 < 0.1;
            met += ok ? 1 : 0;
            ++rows;
            char steps[32];
            std::snprintf(steps, sizeof steps, "%zu / %zu", game.size(), floor.size());
            char over[32];
            std::snprintf(over, sizeof over, "%.1f / %.1f %%", ShareOver(game, 0.5),
                          ShareOver(floor, 0.5));
            std::printf("  %-34s %11s  %8.3f %8.3f %+8.3f  %8.3f %8.3f %+8.3f  %13s   %s\n",
                        RowName(run, run.contestants[i]).c_str(), steps, game.Median(),
                        floor.Median(), p50, game.Percentile(0.99), floor.Percentile(0.99), p99,
                        over, ok ? "ok" : "MISSED");
        }
    }
    std::printf("%d of %d rows within their target\n", met, rows);
}

void SaveSamples(const std::vector<Run>& runs, const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "w");
    if (file == nullptr) {
        std::perror(path.c_str());
        return;
    }
    for (const Run& run : runs) {
        for (const Contestant& who : run.contestants) {
            const std::string series = run.script->name + "_" + run.machine + "_" + who.name +
                                       (who.real_time_rights ? "_rt" : "_normal");
            for (const double value : who.intervals_ms.values)
                std::fprintf(file, "%s %.6f\n", series.c_str(), value);
        }
    }
    std::fclose(file);
}

// The game's steps and its floor's side by side, a row of two panels for each row of the table.
void WritePlot(const std::vector<Run>& runs, const std::string& path) {
    std::vector<PlotPanel> panels;
    for (const Run& run : runs) {
        const double ideal_ms = ToMs(run.script->step_periods * kTonePeriodNs);
        for (const Contestant& who : run.contestants) {
            panels.push_back(
                {who.name + ": " + RowName(run, who), ideal_ms, who.intervals_ms.values});
        }
    }
    std::string error;
    if (!WriteIntervalPlot(panels, 2, path, error))
        std::fprintf(stderr, "pace_against_floor: %s\n", error.c_str());
}

}  // namespace

int main(int argc, char** argv) {
    const std::optional<DriverOptions> options = ParseOptions(argc, argv);
    if (!options) {
        std::fprintf(stderr,
                     "usage: pace_against_floor DAXO [--steps N] [--load N] "
                     "[--samples FILE] [--plot FILE]\n");
        return 2;
    }
    signal(SIGPIPE, SIG_IGN);
    // The reader is the instrument: at a real-time priority its own wake-ups add little.
    sched_param parameter{};
    parameter.sched_priority = 10;
    const bool reader_real_time =
        sched_setscheduler(0, SCHED_FIFO | SCHED_RESET_ON_FORK, &parameter) == 0;
    std::vector<Run> runs;
    std::vector<std::string> problems;
    for (const char* machine : {"quiet", "loaded"}) {
        if (std::string_view(machine) == "loaded" && options->load == 0)
            break;
        for (const MatchScript* script : {&ClassicScript(), &DuelScript()}) {
            Run& run = runs.emplace_back();
            run.script = script;
            run.machine = machine;
            Figures failures;
            run.load_before = ReadLoadAverage();
            {
                BusyLoad load(run.machine == "loaded" ? options->load : 0);
                RunScenario(script->name + " " + machine, failures,
                            [&] { PlayRounds(run, *options); });
            }
            run.load_after = ReadLoadAverage();
            problems.insert(problems.end(), failures.problems.begin(), failures.problems.end());
        }
    }
    std::printf(
        "%ld processors, %d busy processes at normal priority in the loaded rows, reader "
        "at %s priority\n",
        sysconf(_SC_NPROCESSORS_ONLN), options->load, reader_real_time ? "real-time" : "normal");
    PrintRuns(runs);
    for (const std::string& problem : problems)
        std::printf("failed: %s\n", problem.c_str());
    if (!options->samples_file.empty())
        SaveSamples(runs, options->samples_file);
    if (!options->plot_file.empty())
        WritePlot(runs, options->plot_file);
    return problems.empty() ? 0 : 1;
}
