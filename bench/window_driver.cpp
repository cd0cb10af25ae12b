// window_driver: the real daxo-window on a display of the benchmark's own (Xvfb), played by a
// script, with every picture it shows stamped when the display reports it (window_game.h).
//
// - pacing: the intervals between the pictures of the ball flights and of the intro, against
//   whole numbers of the ideal step, as in the terminal; once on the machine as it is and once
//   beside one busy process per processor (--load N, 0 leaves that run out);
// - the game's processor share during the ball flights;
// - idle cost: the processor time of all the game's threads over a few seconds in which the
//   menu and each turn loop wait for a key, beside the floor: the same for sdl_floor, an SDL
//   window that only waits for events, waking at the menu's blink (sdl_floor.cpp).
//
//   window_driver DAXO_WINDOW [--shots N] [--intros N] [--idle-seconds S] [--load N]
//                 [--no-real-time] [--sdl-floor PATH]
#include <sched.h>
#include <signal.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string_view>

#include "busy_load.h"
#include "program_path.h"
#include "table.h"
#include "window_game.h"
#include "window_scenarios.h"

namespace {

struct Options {
    WindowOptions window;
    int load = ProcessorsOnline();
};

std::string LoadAverage() {
    std::ifstream loadavg("/proc/loadavg");
    double load[3] = {NAN, NAN, NAN};
    loadavg >> load[0] >> load[1] >> load[2];
    char text[48];
    std::snprintf(text, sizeof text, "%.2f %.2f %.2f", load[0], load[1], load[2]);
    return text;
}

void PlayAll(XDisplay& x, WindowFigures& figures, const WindowOptions& options,
             const std::string& suffix) {
    for (std::size_t match = 0; match < WindowMatches().size(); ++match) {
        RunWindowScenario(WindowMatches()[match].name + " match in the window" + suffix, figures,
                          [&] { WindowWholeMatch(x, match, figures, options); });
    }
    for (int intro = 1; intro < options.intros; ++intro) {
        for (std::size_t match = 0; match < WindowMatches().size(); ++match) {
            RunWindowScenario(WindowMatches()[match].name + " intro in the window" + suffix,
                              figures, [&] { WindowIntroOnly(x, match, figures, options); });
        }
    }
}

void PacingSection(Table& table, const WindowFigures& f, const std::string& title) {
    table.Section(title);
    for (std::size_t match = 0; match < WindowMatches().size(); ++match) {
        const WindowMatch& script = WindowMatches()[match];
        PacingRows(table, StepName(script.name + " ball step", script.step_periods),
                   match < f.step_deviation_ms.size() ? f.step_deviation_ms[match] : Samples{});
    }
    PacingRows(table, StepName("intro line step", kIntroStepPeriods), f.intro_step_deviation_ms);
    FlightCostRows(table, f.flights);
}

void PrintFigures(const WindowFigures& quiet, const WindowFigures* loaded,
                  const std::string& load_text, const Options& options) {
    char idle_time[16];
    std::snprintf(idle_time, sizeof idle_time, "%g s", options.window.idle_s);
    Table table;
    table.Header();
    PacingSection(table, quiet,
                  "pacing in the window (deviation of picture intervals from the ideal)");
    if (loaded != nullptr)
        PacingSection(table, *loaded, "pacing in the window under load (" + load_text + ")");
    table.Section(
        "idle cost of the window (share of one core) against an SDL window that only waits");
    for (const WindowFigures::Idle& idle : quiet.idle) {
        table.Row(idle.screen, idle.daxo_percent, "%", 3, 1.0, "< 1 %", idle_time);
        table.Row(idle.screen + ", floor", idle.floor_percent, "%", 3, 1.0, "< 1 %", idle_time);
        table.Row(idle.screen + ", above the floor", idle.daxo_percent - idle.floor_percent, "pp",
                  3, 0.2, "< 0.2 pp", idle_time);
    }
    table.Tally();
    for (const WindowFigures* figures : {&quiet, loaded}) {
        if (figures == nullptr)
            continue;
        for (const std::string& problem : figures->problems)
            std::printf("problem: %s\n", problem.c_str());
    }
}

std::optional<Options> ParseOptions(int argc, char** argv) {
    Options options;
    options.window.sdl_floor = BesideThisProgram("sdl_floor");
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        const bool has_value = i + 1 < argc;
        if (argument == "--shots" && has_value) {
            options.window.shots = std::atoi(argv[++i]);
        } else if (argument == "--intros" && has_value) {
            options.window.intros = std::atoi(argv[++i]);
        } else if (argument == "--idle-seconds" && has_value) {
            options.window.idle_s = std::atof(argv[++i]);
        } else if (argument == "--load" && has_value) {
            options.load = std::atoi(argv[++i]);
        } else if (argument == "--no-real-time") {
            options.window.real_time_rights = false;
        } else if (argument == "--sdl-floor" && has_value) {
            options.window.sdl_floor = argv[++i];
        } else if (options.window.daxo_window.empty() && !argument.starts_with("--")) {
            options.window.daxo_window = argument;
        } else {
            return std::nullopt;
        }
    }
    if (options.window.daxo_window.empty())
        return std::nullopt;
    return options;
}

}  // namespace

int main(int argc, char** argv) {
    const std::optional<Options> options = ParseOptions(argc, argv);
    if (!options) {
        std::fprintf(stderr,
                     "usage: window_driver DAXO_WINDOW [--shots N] [--intros N] "
                     "[--idle-seconds S] [--load N] [--no-real-time] [--sdl-floor PATH]\n");
        return 2;
    }
    signal(SIGPIPE, SIG_IGN);
    sched_param parameter{};
    parameter.sched_priority = 10;
    const bool real_time = sched_setscheduler(0, SCHED_FIFO | SCHED_RESET_ON_FORK, &parameter) == 0;
    const std::string load_at_start = LoadAverage();
    std::string error;
    const std::unique_ptr<XDisplay> x = XDisplay::Start(error);
    if (!x) {
        std::fprintf(stderr, "window_driver: %s\n", error.c_str());
        return 1;
    }
    WindowFigures quiet;
    PlayAll(*x, quiet, options->window, "");
    RunWindowScenario("idle floor", quiet, [&] { WindowIdleFloor(*x, quiet, options->window); });
    WindowFigures loaded;
    std::string load_text;
    if (options->load > 0) {
        WindowOptions pacing_only = options->window;
        pacing_only.idle_s = 0;
        const std::string before = LoadAverage();
        {
            BusyLoad load(options->load);
            PlayAll(*x, loaded, pacing_only, " under load");
        }
        load_text = std::to_string(options->load) +
                    " busy processes at normal priority; load average " + before + " before, " +
                    LoadAverage() + " after";
    }
    std::printf("daxo-window of %d x %d on Xvfb %s (at a real-time priority), %s: %s\n",
                quiet.window_width, quiet.window_height, x->name().c_str(),
                options->window.real_time_rights ? "with the right to a real-time priority"
                                                 : "without the right to a real-time priority",
                options->window.daxo_window.c_str());
    std::printf(
        "%d processors, load average %s at start and %s at the end, driver at %s priority\n",
        ProcessorsOnline(), load_at_start.c_str(), LoadAverage().c_str(),
        real_time ? "real-time" : "normal");
    PrintFigures(quiet, options->load > 0 ? &loaded : nullptr, load_text, *options);
    return quiet.problems.empty() && loaded.problems.empty() ? 0 : 1;
}
