// pty_driver: the real game in a pseudo-terminal of its own, played by a script, with every byte
// it writes back timestamped on the monotonic clock (pty_game.h). From the frames follow the
// figures:
//
// - pacing: the intervals between the frames of a ball flight and of the intro, against whole
//   numbers of the ideal step (the intro's blank lines scroll an unchanged screen and write
//   nothing, so one interval there may span several steps);
// - idle cost: the processor time of the game (/proc/PID/schedstat) over a few seconds in which
//   it waits for a key, as a share of the time passed;
// - key latency: from the write of a key into the terminal to the first byte of the answer,
//   beside the floor: the same for the least program that answers a key (key_echo.cpp);
// - output: the bytes written while a turn loop idles and per ball step;
// - start-up: from the fork to the last byte of the drawn menu; peak memory from VmHWM.
//
// The pacing is taken twice: on the machine as it is, and again with one busy process per
// processor beside the game (--load N sets their number, 0 leaves that run out).
//
// It prints one table, each figure beside its target (table.h); the scenarios are in
// scenarios.h.
//
//   pty_driver DAXO [--startups N] [--moves N] [--shots N] [--intros N] [--idle-seconds S]
//              [--load N] [--load-intros N] [--no-real-time] [--key-echo PATH]
//              [--colorterm VALUE] [--samples FILE] [--plot FILE.png]
//
// COLORTERM is "truecolor" unless given (an empty value leaves it unset: 16 colours).
// --no-real-time starts the game without the right to a real-time priority, as an ordinary
// user's game is.
#include <sched.h>
#include <signal.h>
#include <unistd.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string_view>
#include <tuple>
#include <vector>

#include "busy_load.h"
#include "interval_plot.h"
#include "load_average.h"
#include "program_path.h"
#include "pty_table.h"
#include "scenarios.h"

namespace {

// The driver is the measuring instrument: at a real-time priority (where it may have one) its
// own wake-ups add little to what it measures. The game it starts runs at the normal priority.
bool TakeRealTimePriority() {
    sched_param parameter{};
    parameter.sched_priority = 10;
    return sched_setscheduler(0, SCHED_FIFO | SCHED_RESET_ON_FORK, &parameter) == 0;
}

// What the figures were taken on, read before the first run and after the last.
struct Machine {
    long processors = sysconf(_SC_NPROCESSORS_ONLN);
    LoadAverage load_at_start = ReadLoadAverage();
    LoadAverage load_at_end{NAN, NAN, NAN};
    bool real_time = false;
};

void PrintMachine(const Options& options, const Machine& machine) {
    std::printf("DAXO in a pseudo-terminal of %d x %d (%s, COLORTERM %s), %s: %s\n",
                kTerminalColumns, kTerminalRows, kTerminalType,
                options.daxo.colorterm.empty() ? "unset" : options.daxo.colorterm.c_str(),
                options.daxo.real_time_rights ? "with the right to a real-time priority"
                                              : "without the right to a real-time priority",
                options.daxo.path.c_str());
    std::printf(
        "%ld processors, load average %s at start and %s at the end, driver at %s priority\n",
        machine.processors, LoadText(machine.load_at_start).c_str(),
        LoadText(machine.load_at_end).c_str(), machine.real_time ? "real-time" : "normal");
}

std::optional<Options> ParseOptions(int argc, char** argv) {
    Options options;
    options.load = ProcessorsOnline();
    options.key_echo = BesideThisProgram("key_echo");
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
        } else if (argument == "--load" && has_value) {
            options.load = std::atoi(argv[++i]);
        } else if (argument == "--load-intros" && has_value) {
            options.load_intros = std::atoi(argv[++i]);
        } else if (argument == "--key-echo" && has_value) {
            options.key_echo = argv[++i];
        } else if (argument == "--no-real-time") {
            options.daxo.real_time_rights = false;
        } else if (argument == "--colorterm" && has_value) {
            options.daxo.colorterm = argv[++i];
        } else if (argument == "--plot" && has_value) {
            options.plot_file = argv[++i];
        } else if (argument == "--samples" && has_value) {
            options.samples_file = argv[++i];
        } else if (argument == "--idle-seconds" && has_value) {
            options.idle_s = std::atof(argv[++i]);
        } else if (options.daxo.path.empty() && !argument.starts_with("--")) {
            options.daxo.path = argument;
        } else {
            return std::nullopt;
        }
    }
    if (options.daxo.path.empty())
        return std::nullopt;
    return options;
}

// The ball steps of both matches, quiet and under load, as a picture.
void WritePlot(const Figures& quiet, const Figures* loaded, const std::string& path) {
    std::vector<PlotPanel> panels;
    for (const auto& [script, quiet_match, loaded_match] :
         {std::tuple{&ClassicScript(), &quiet.classic, loaded ? &loaded->classic : nullptr},
          std::tuple{&DuelScript(), &quiet.duel, loaded ? &loaded->duel : nullptr}}) {
        const double ideal_ms = ToMs(script->step_periods * kTonePeriodNs);
        panels.push_back(
            {script->name + " ball steps, quiet", ideal_ms, quiet_match->step_interval_ms.values});
        if (loaded_match != nullptr) {
            panels.push_back({script->name + " ball steps, under load", ideal_ms,
                              loaded_match->step_interval_ms.values});
        }
    }
    std::string error;
    if (!WriteIntervalPlot(panels, loaded ? 2 : 1, path, error))
        std::fprintf(stderr, "pty_driver: %s\n", error.c_str());
}

// Every sample of both runs, those under load marked so.
void SaveSamples(const Figures& quiet, const Figures& loaded, const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "w");
    if (file == nullptr) {
        std::perror(path.c_str());
        return;
    }
    WriteSamples(quiet, "", file);
    WriteSamples(loaded, "loaded_", file);
    std::fclose(file);
}

// Both matches whole, then further intros of each.
void PlayMatches(Figures& figures, const Options& options, int intros, const std::string& suffix) {
    RunScenario("classic match" + suffix, figures,
                [&] { WholeMatch(ClassicScript(), figures.classic, figures, options); });
    RunScenario("duel match" + suffix, figures,
                [&] { WholeMatch(DuelScript(), figures.duel, figures, options); });
    for (int intro = 1; intro < intros; ++intro) {
        for (const MatchScript* script : {&ClassicScript(), &DuelScript()}) {
            RunScenario(script->name + " intro" + suffix, figures,
                        [&] { IntroOnly(*script, figures, options); });
        }
    }
}

// The pacing again beside the busy processes, without moves or idle screens; gives how loaded
// the machine was.
std::string PlayUnderLoad(Figures& loaded, const Options& options) {
    Options pacing_only = options;
    pacing_only.moves = 0;
    pacing_only.idle_s = 0;
    const LoadAverage before = ReadLoadAverage();
    {
        BusyLoad load(options.load);
        PlayMatches(loaded, pacing_only, options.load_intros, " under load");
    }
    return std::to_string(options.load) + " busy processes at normal priority; load average " +
           LoadText(before) + " before, " + LoadText(ReadLoadAverage()) + " after";
}

}  // namespace

int main(int argc, char** argv) {
    const std::optional<Options> options = ParseOptions(argc, argv);
    if (!options) {
        std::fprintf(stderr,
                     "usage: pty_driver DAXO [--startups N] [--moves N] [--shots N] [--intros N] "
                     "[--idle-seconds S] [--load N] [--load-intros N] [--no-real-time] "
                     "[--key-echo PATH] [--colorterm VALUE] [--samples FILE] [--plot FILE]\n");
        return 2;
    }
    signal(SIGPIPE, SIG_IGN);
    Machine machine;
    machine.real_time = TakeRealTimePriority();
    Figures figures;
    RunScenario("start-up", figures, [&] { StartUps(figures, *options); });
    RunScenario("menu", figures, [&] { MenuIdle(figures, *options); });
    PlayMatches(figures, *options, options->intros, "");
    RunScenario("key floor", figures, [&] { KeyFloor(figures, *options); });
    Figures loaded;
    const std::string load_text = options->load > 0 ? PlayUnderLoad(loaded, *options) : "";
    figures.problems.insert(figures.problems.end(), loaded.problems.begin(), loaded.problems.end());
    machine.load_at_end = ReadLoadAverage();
    if (!options->samples_file.empty())
        SaveSamples(figures, loaded, options->samples_file);
    if (!options->plot_file.empty())
        WritePlot(figures, options->load > 0 ? &loaded : nullptr, options->plot_file);
    PrintMachine(*options, machine);
    PrintFigures(figures, options->load > 0 ? &loaded : nullptr, load_text, *options);
    return figures.problems.empty() ? 0 : 1;
}
