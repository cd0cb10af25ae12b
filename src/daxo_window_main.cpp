// daxo-window: the game in a window that looks like the PC's monitor.
#include <cstdio>
#include <random>

#include "console/console.h"
#include "options/program_options.h"
#include "platform/punctual_pacing.h"
#include "platform/window/window_platform.h"
#include "program/run_program.h"

int main(int argc, char** argv) {
    const ParsedOptions parsed = ParseProgramOptions(argc, argv);
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "daxo-window: %s\n", parsed.error.c_str());
        return 1;
    }
    if (parsed.options.help) {
        std::fputs(HelpText("daxo-window").c_str(), stdout);
        return 0;
    }
    auto [platform, error] = WindowPlatform::Open();
    if (!platform) {
        std::fprintf(stderr, "daxo-window: %s\n", error.c_str());
        return 1;
    }
    RequestPunctualPacing();
    const auto seat = SeatFor(parsed.options, *platform, std::random_device{}());
    ProgramOutcome outcome;
    {
        Console con(seat ? *seat : *platform);
        outcome = RunProgram(con);
        if (outcome.error.empty())
            platform->KeepLastScreen(con.GraphicsScreenBeforeEnd());
    }
    platform.reset();
    if (!outcome.error.empty())
        std::fprintf(stderr, "daxo-window: %s\n", outcome.error.c_str());
    return outcome.exit_status;
}
