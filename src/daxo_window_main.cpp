// daxo-window: the game in a window that looks like the PC's monitor.
#include <cstdio>
#include <random>

#include "console/console.h"
#include "options/program_options.h"
#include "platform/punctual_pacing.h"
#include "platform/window/window_platform.h"
#include "program/run_program.h"

#if DAXO_HOSTING
#include "hosting/hosted_game.h"
#endif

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
    if (parsed.options.join) {
        std::fputs("daxo-window: --join is not built into the window yet (daxo --join is)\n",
                   stderr);
        return 1;
    }
    auto [platform, error] = WindowPlatform::Open();
    if (!platform) {
        std::fprintf(stderr, "daxo-window: %s\n", error.c_str());
        return 1;
    }
    RequestPunctualPacing();
    ProgramOutcome outcome;
    // A structured binding cannot be captured by every compiler this builds with.
    WindowPlatform* const window = platform.get();
    const auto keep_last_screen = [window](Console& con, const ProgramOutcome& end) {
        if (end.error.empty())
            window->KeepLastScreen(con.GraphicsScreenBeforeEnd());
    };
    if (parsed.options.host) {
#if DAXO_HOSTING
        HostedGameHooks hooks;
        hooks.log = [](std::string_view line) {
            std::fprintf(stderr, "daxo-window: %.*s\n", static_cast<int>(line.size()), line.data());
        };
        hooks.after_game = keep_last_screen;
        outcome = RunHostedGame(*platform, parsed.options, std::random_device{}(), hooks);
#else
        outcome = {1, "this daxo-window was built without hosting"};
#endif
    } else {
        const auto seat = SeatFor(parsed.options, *platform, std::random_device{}());
        Console con(seat ? *seat : *platform);
        outcome = RunProgram(con);
        keep_last_screen(con, outcome);
    }
    platform.reset();
    if (!outcome.error.empty())
        std::fprintf(stderr, "daxo-window: %s\n", outcome.error.c_str());
    return outcome.exit_status;
}
