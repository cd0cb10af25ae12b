// daxo: the game in the terminal.
#include <cstdio>
#include <random>

#include "console/console.h"
#include "options/program_options.h"
#include "platform/punctual_pacing.h"
#include "platform/terminal/terminal_platform.h"
#include "program/run_program.h"

int main(int argc, char** argv) {
    const ParsedOptions parsed = ParseProgramOptions(argc, argv);
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "daxo: %s\n", parsed.error.c_str());
        return 1;
    }
    if (parsed.options.help) {
        std::fputs(HelpText("daxo").c_str(), stdout);
        return 0;
    }
    std::string error;
    auto platform = TerminalPlatform::Open(error);
    if (!platform) {
        std::fprintf(stderr, "daxo: %s\n", error.c_str());
        return 1;
    }
    RequestPunctualPacing();
    const auto seat = SeatFor(parsed.options, *platform, std::random_device{}());
    ProgramOutcome outcome;
    {
        Console con(seat ? *seat : *platform);
        outcome = RunProgram(con);
    }
    platform->Restore();
    if (!outcome.error.empty())
        std::fprintf(stderr, "daxo: %s\n", outcome.error.c_str());
    return outcome.exit_status;
}
