// The command line of the game's executables, the same for each: whether the computer plays
// along, in which role and how well, or the help. A main parses its arguments here, prints the
// help or the one line of an error, and seats the computer at the keyboard when asked.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "computer/computer_player.h"
#include "computer/skill.h"
#include "console/platform.h"

struct ProgramOptions {
    bool help = false;
    // Set when the computer plays: its role in the classic match (in the duel it is player 2).
    std::optional<ClassicRole> computer;
    ComputerLevel level = ComputerLevel::Medium;
    // --host [ADDRESS][:PORT]: set, the empty text for the defaults, when the game is shared.
    std::optional<std::string> host;
    // --join URL: the host's link, when this program only shows another's game.
    std::optional<std::string> join;
    // --web DIR, --cert FILE, --key FILE: the host's web page and its TLS; empty when not given.
    std::string web_folder;
    std::string cert_file;
    std::string key_file;
    // --fair: the host's own keys are held back by the seat's measured delay.
    bool fair = false;
};

struct ParsedOptions {
    ProgramOptions options;
    std::string error;  // empty when the arguments were understood
};

// The arguments after the program's name.
ParsedOptions ParseProgramOptions(std::span<const std::string_view> arguments);
ParsedOptions ParseProgramOptions(int argc, char** argv);

// What --help prints for the program of that name.
std::string HelpText(std::string_view program);

// The computer's seat around the platform when the options ask for it, else nothing.
std::unique_ptr<Platform> SeatFor(const ProgramOptions& options, Platform& platform,
                                  std::uint64_t seed);
