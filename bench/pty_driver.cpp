// pty_driver: the real game in a pseudo-terminal of its own, played by a script, with every byte
// it writes back timestamped on the monotonic clock (pty_game.h). From the frames follow the
// figures:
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
// It prints one table, each figure beside its target (table.h); the scenarios are in
// scenarios.h.
//
//   pty_driver DAXO [--startups N] [--moves N] [--shots N] [--intros N] [--idle-seconds S]
//              [--colorterm VALUE] [--samples FILE]
//
// COLORTERM is "truecolor" unless given (an empty value leaves it unset: 16 colours).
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

#include "scenarios.h"
#include "table.h"

namespace {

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
                options.daxo.colorterm.empty() ? "unset" : options.daxo.colorterm.c_str(),
                options.daxo.path.c_str());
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
            options.daxo.colorterm = argv[++i];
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
    RunScenario("start-up", figures, [&] { StartUps(figures, *options); });
    RunScenario("menu", figures, [&] { MenuIdle(figures, *options); });
    RunScenario("classic match", figures,
                [&] { WholeMatch(ClassicScript(), figures.classic, figures, *options); });
    RunScenario("duel match", figures,
                [&] { WholeMatch(DuelScript(), figures.duel, figures, *options); });
    for (int intro = 1; intro < options->intros; ++intro) {
        for (const MatchScript* script : {&ClassicScript(), &DuelScript()}) {
            RunScenario(script->name + " intro", figures,
                        [&] { IntroOnly(*script, figures, *options); });
        }
    }
    if (!options->samples_file.empty())
        WriteSamples(figures, options->samples_file);
    PrintMachine(*options, machine);
    PrintFigures(figures, *options);
    return figures.problems.empty() ? 0 : 1;
}
