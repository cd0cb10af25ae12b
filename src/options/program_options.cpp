/*
 * Reads the command line from left to right into ProgramOptions and stops at the first argument it
 * cannot use, with the reason in the error text. Each argument is split into a name and an
 * optional value, and an option without "=value" may take the next argument by moving the index
 * past it. Rules between options are checked only after the whole line is read, so their order
 * does not matter. SeatFor later turns the computer options into a platform that plays one side.
 */
#include "options/program_options.h"

#include <vector>

#include "computer/computer_seat.h"

namespace {

// Only the exact texts count: "02" or "1 " gives nothing, which the parser reports as an error.
std::optional<ComputerLevel> LevelNamed(std::string_view text) {
    if (text == "1")
        return ComputerLevel::Easy;
    if (text == "2")
        return ComputerLevel::Medium;
    if (text == "3")
        return ComputerLevel::Hard;
    return std::nullopt;
}

std::optional<ClassicRole> RoleNamed(std::string_view text) {
    if (text == "striker")
        return ClassicRole::Striker;
    if (text == "keeper")
        return ClassicRole::Keeper;
    return std::nullopt;
}

// Splits "--name=value" into its name and value.
std::pair<std::string_view, std::optional<std::string_view>> NameAndValue(std::string_view arg) {
    // The first equals sign splits, so a link keeps its later ones: "--join=a?b=c" gives "--join"
    // and "a?b=c". "--web=" gives an empty value, which is not the same as none.
    const auto equals = arg.find('=');
    if (arg.starts_with("--") && equals != std::string_view::npos)
        return {arg.substr(0, equals), arg.substr(equals + 1)};
    return {arg, std::nullopt};
}

// Appended piece by piece: GCC's release build wrongly flags a literal added to a string.
std::string Quoted(std::string_view text) {
    std::string quoted(1, '\'');
    quoted.append(text);
    quoted += '\'';
    return quoted;
}

// Where an option that takes a text keeps it, for those that do.
std::string* TextOption(std::string_view name, ProgramOptions& options) {
    if (name == "--join") {
        // The optional must hold a string before its address can be handed out, so looking up the
        // name already marks the program as joining. If no value follows, the parser returns an
        // error anyway.
        options.join.emplace();
        return &*options.join;
    }
    if (name == "--web")
        return &options.web_folder;
    if (name == "--cert")
        return &options.cert_file;
    if (name == "--key")
        return &options.key_file;
    return nullptr;
}

const char* WhatTextOptionTakes(std::string_view name) {
    if (name == "--join")
        return "the host's link";
    return name == "--web" ? "a folder" : "a file";
}

// Options that cannot go together, or one that needs another; empty when none.
std::string ConflictIn(const ProgramOptions& options) {
    // Only the first conflict found is reported.
    if (options.host && options.join)
        return "--host and --join cannot go together";
    if (options.join && options.computer)
        return "--computer plays at the host, not at a joiner";
    // An empty text means the option was not given, which holds because the parser refuses empty
    // values for these three.
    if (!options.host &&
        (!options.web_folder.empty() || !options.cert_file.empty() || !options.key_file.empty()))
        return "--web, --cert and --key are for the host (--host)";
    if (options.fair && !options.host)
        return "--fair is for the host (--host)";
    // True when exactly one of the two is set; both or neither pass.
    if (options.cert_file.empty() != options.key_file.empty())
        return "--cert and --key go together";
    return {};
}

}  // namespace

ParsedOptions ParseProgramOptions(std::span<const std::string_view> arguments) {
    ParsedOptions parsed;
    ProgramOptions& options = parsed.options;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const auto [name, value] = NameAndValue(arguments[i]);
        // Guards each look at the following argument, so an option at the end of the line never
        // reads past the span.
        const bool next_exists = i + 1 < arguments.size();
        if (name == "--help" || name == "-h") {
            if (value) {
                parsed.error = "--help takes no value";
                return parsed;
            }
            options.help = true;
        } else if (name == "--fair") {
            if (value) {
                parsed.error = "--fair takes no value";
                return parsed;
            }
            options.fair = true;
        } else if (name == "--computer") {
            // The role is optional: only a word that names one is taken as it.
            std::optional<std::string_view> role_text = value;
            // "--computer striker" uses up both words, while in "--computer --level 2" the next
            // word names no role and is left for the next pass.
            if (!role_text && next_exists && RoleNamed(arguments[i + 1]))
                role_text = arguments[++i];
            // A plain --computer means the keeper. A wrong word after "=" gives an empty optional,
            // which the test below turns into an error.
            options.computer = role_text ? RoleNamed(*role_text) : ClassicRole::Keeper;
            if (!options.computer) {
                parsed.error = "--computer takes striker or keeper, not " + Quoted(*role_text);
                return parsed;
            }
        } else if (name == "--level") {
            std::optional<std::string_view> level_text = value;
            // Unlike the role, the level is required, so the next argument is used up whatever it
            // says: "--level --fair" is an error about the level.
            if (!level_text && next_exists)
                level_text = arguments[++i];
            const auto level = level_text ? LevelNamed(*level_text) : std::nullopt;
            if (!level) {
                parsed.error = "--level takes 1, 2 or 3";
                return parsed;
            }
            options.level = *level;
        } else if (name == "--host") {
            // The address is optional: a next argument that is no option is taken as it.
            std::optional<std::string_view> address = value;
            // "--host :8000" takes the address, while "--host --fair" leaves --fair to be read as
            // an option.
            if (!address && next_exists && !arguments[i + 1].starts_with("-"))
                address = arguments[++i];
            // A bare --host stores an empty text, not an empty optional, since having a value is
            // what marks hosting. Whether the address is valid is decided later, in PlanOf.
            options.host = std::string(address.value_or(""));
        } else if (std::string* text = TextOption(name, options)) {
            std::optional<std::string_view> given = value;
            // Taken even if it starts with a dash, so "--web --fair" names a folder called
            // "--fair". If an option is repeated, the last text wins.
            if (!given && next_exists)
                given = arguments[++i];
            if (!given || given->empty()) {
                parsed.error = std::string(name) + " takes " + WhatTextOptionTakes(name);
                return parsed;
            }
            *text = *given;
        } else {
            // Stray words end here too, such as a role that does not directly follow --computer.
            parsed.error = "unknown option " + Quoted(arguments[i]) + " (--help lists the options)";
            return parsed;
        }
    }
    parsed.error = ConflictIn(options);
    return parsed;
}

ParsedOptions ParseProgramOptions(int argc, char** argv) {
    std::vector<std::string_view> arguments;
    // Starts at 1 to skip the program's own name. The views point into argv, and the parser copies
    // the texts it keeps into strings.
    for (int i = 1; i < argc; ++i)
        arguments.emplace_back(argv[i]);
    return ParseProgramOptions(arguments);
}

// The text is written by hand, apart from the option tests above, so a new option or default has
// to be entered in both places.
std::string HelpText(std::string_view program) {
    const std::string name(program);
    return "Usage: " + name +
           " [--computer [striker]] [--level 1|2|3]\n"
           "       " +
           name +
           " --host [ADDRESS][:PORT] [--fair] [--web DIR] [--cert FILE --key FILE]\n"
           "       " +
           name +
           " --join URL\n"
           "DAXO, a football shooting game for two at one keyboard.\n"
           "\n"
           "  --computer [striker]  play against the computer: it is the keeper in the\n"
           "                        classic match (the striker with 'striker') and\n"
           "                        player 2 in the duel\n"
           "  --level 1|2|3         how well the computer plays: 1 leicht, 2 mittel\n"
           "                        (the default), 3 schwer\n"
           "  --host [ADDRESS][:PORT]\n"
           "                        share the game: player 2 and up to eight\n"
           "                        spectators join by the links the lobby shows,\n"
           "                        in a browser or with --join\n"
           "                        (127.0.0.1 and port 7600 unless given; 0.0.0.0\n"
           "                        or a named address opens it to the network)\n"
           "  --fair                hold the host's own keys back by player 2's\n"
           "                        round trip over the network (at most 0.25 s), so\n"
           "                        that both answer what the screen shows equally late\n"
           "  --web DIR             the web page's folder the host serves, where a\n"
           "                        browser opens the links (build-web/ of the\n"
           "                        source tree, or /usr/share/daxo-web)\n"
           "  --cert FILE --key FILE  serve the links over TLS (https)\n"
           "  --join URL            show a host's game here and play at its seat\n"
           "                        (the seat's link) or watch (the spectators')\n"
           "  --help                this help\n"
           "\n"
           "Over the internet, forward the port: ssh -L 7600:127.0.0.1:7600 HOST\n";
}

std::unique_ptr<Platform> SeatFor(const ProgramOptions& options, Platform& platform,
                                  std::uint64_t seed) {
    // Null tells the caller to use its own platform unchanged; a level given without --computer
    // therefore has no effect here.
    if (!options.computer)
        return nullptr;
    const ComputerPlayer player{.classic_role = *options.computer, .skill = SkillOf(options.level)};
    return std::make_unique<ComputerSeat>(platform, player, seed);
}
