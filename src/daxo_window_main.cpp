// daxo-window: the game in a window that looks like the PC's monitor.
#include <cstdio>

#include "console/console.h"
#include "platform/punctual_pacing.h"
#include "platform/window/window_platform.h"
#include "program/run_program.h"

int main() {
    auto [platform, error] = WindowPlatform::Open();
    if (!platform) {
        std::fprintf(stderr, "daxo-window: %s\n", error.c_str());
        return 1;
    }
    RequestPunctualPacing();
    ProgramOutcome outcome;
    {
        Console con(*platform);
        outcome = RunProgram(con);
        if (outcome.error.empty())
            platform->KeepLastScreen();
    }
    platform.reset();
    if (!outcome.error.empty())
        std::fprintf(stderr, "daxo-window: %s\n", outcome.error.c_str());
    return outcome.exit_status;
}
