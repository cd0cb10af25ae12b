// daxo: the game in the terminal.
#include <cstdio>

#include "console/console.h"
#include "platform/punctual_pacing.h"
#include "platform/terminal/terminal_platform.h"
#include "program/run_program.h"

int main() {
    std::string error;
    auto platform = TerminalPlatform::Open(error);
    if (!platform) {
        std::fprintf(stderr, "daxo: %s\n", error.c_str());
        return 1;
    }
    RequestPunctualPacing();
    ProgramOutcome outcome;
    {
        Console con(*platform);
        outcome = RunProgram(con);
    }
    platform->Restore();
    if (!outcome.error.empty())
        std::fprintf(stderr, "daxo: %s\n", outcome.error.c_str());
    return outcome.exit_status;
}
