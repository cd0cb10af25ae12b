// daxo-window: the game in a window that looks like the PC's monitor, shared from here (--host)
// or joined from here (--join).
#include <chrono>
#include <cstdio>
#include <optional>
#include <random>

#include "console/console.h"
#include "options/program_options.h"
#include "platform/punctual_pacing.h"
#include "platform/window/window_platform.h"
#include "program/run_program.h"

#if DAXO_HOSTING
#include "console/errors.h"
#include "hosting/hosted_game.h"
#include "hosting/joined_game.h"
#endif

namespace {

#if DAXO_HOSTING
// Shows the host's game until it ends. The window blinks in the host's phase, and keeps the
// host's last screen as it keeps its own; closing the window leaves the game to the others. The
// one who plays here is player 2, and so is the first pad (a spectator's keys count for nothing).
int Join(WindowPlatform& window, const JoinUrl& url) {
    window.PadsPlayerTwoFirst();
    const auto follow_blink = [&window](int blink_phase_ms) {
        window.FollowBlink(window.Now() - std::chrono::milliseconds(blink_phase_ms));
    };
    Screen screen;
    JoinEnd end;
    try {
        end = RunJoinedGame(window, url, screen, follow_blink);
    } catch (const ProgramEnd&) {
        return 0;
    }
    std::FILE* out = end.status == 0 ? stdout : stderr;
    std::fprintf(out, "daxo-window: %s\n", end.reason.c_str());
    std::fflush(out);
    if (end.status == 0)
        window.KeepHostsLastScreen();
    return end.status;
}
#endif

}  // namespace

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
#if DAXO_HOSTING
    std::optional<JoinUrl> join_url;
    if (parsed.options.join) {
        join_url = ParseJoinUrl(*parsed.options.join);
        if (!join_url) {
            std::fprintf(stderr, "daxo-window: not a link to a game: %s\n",
                         parsed.options.join->c_str());
            return 1;
        }
    }
#else
    if (parsed.options.join) {
        std::fputs("daxo-window: this daxo-window was built without hosting and joining\n", stderr);
        return 1;
    }
#endif
    auto [platform, error] = WindowPlatform::Open();
    if (!platform) {
        std::fprintf(stderr, "daxo-window: %s\n", error.c_str());
        return 1;
    }
#if DAXO_HOSTING
    if (join_url) {
        const int status = Join(*platform, *join_url);
        platform.reset();
        return status;
    }
#endif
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
