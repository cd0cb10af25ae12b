// The game shared from this machine (--host): the server listens, the host's lobby shows the
// links until Enter, the game runs on the sharing platform, and when it ends every joiner hears
// so. For every main: the platform is the main's choice.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "console/console.h"
#include "console/platform.h"
#include "options/program_options.h"
#include "program/run_program.h"

struct HostedGameHooks {
    // One line of the host's log (a joiner refused or dropped); from the server's thread.
    std::function<void(std::string_view line)> log;
    // Called with the game's console once the game has ended, before the joiners are told.
    std::function<void(Console&, const ProgramOutcome&)> after_game;
};

// Runs the game as the options say, shared; an address that cannot be listened on ends it at
// once with status 1 and the reason.
ProgramOutcome RunHostedGame(Platform& platform, const ProgramOptions& options, std::uint64_t seed,
                             const HostedGameHooks& hooks);
