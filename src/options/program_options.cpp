#include "options/program_options.h"

#include <vector>

#include "computer/computer_seat.h"

namespace {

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

}  // namespace

ParsedOptions ParseProgramOptions(std::span<const std::string_view> arguments) {
    ParsedOptions parsed;
    ProgramOptions& options = parsed.options;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const auto [name, value] = NameAndValue(arguments[i]);
        const bool next_exists = i + 1 < arguments.size();
        if (name == "--help" || name == "-h") {
            if (value) {
                parsed.error = "--help takes no value";
                return parsed;
            }
            options.help = true;
        } else if (name == "--computer") {
            // The role is optional: only a word that names one is taken as it.
            std::optional<std::string_view> role_text = value;
            if (!role_text && next_exists && RoleNamed(arguments[i + 1]))
                role_text = arguments[++i];
            options.computer = role_text ? RoleNamed(*role_text) : ClassicRole::Keeper;
            if (!options.computer) {
                parsed.error = "--computer takes striker or keeper, not " + Quoted(*role_text);
                return parsed;
            }
        } else if (name == "--level") {
            std::optional<std::string_view> level_text = value;
            if (!level_text && next_exists)
                level_text = arguments[++i];
            const auto level = level_text ? LevelNamed(*level_text) : std::nullopt;
            if (!level) {
                parsed.error = "--level takes 1, 2 or 3";
                return parsed;
            }
            options.level = *level;
        } else {
            parsed.error = "unknown option " + Quoted(arguments[i]) + " (--help lists the options)";
            return parsed;
        }
    }
    return parsed;
}

ParsedOptions ParseProgramOptions(int argc, char** argv) {
    std::vector<std::string_view> arguments;
    for (int i = 1; i < argc; ++i)
        arguments.emplace_back(argv[i]);
    return ParseProgramOptions(arguments);
}

std::string HelpText(std::string_view program) {
    const std::string name(program);
    return "Usage: " + name +
           " [--computer [striker]] [--level 1|2|3]\n"
           "DAXO, a football shooting game for two at one keyboard.\n"
           "\n"
           "  --computer [striker]  play against the computer: it is the keeper in the\n"
           "                        classic match (the striker with 'striker') and\n"
           "                        player 2 in the duel\n"
           "  --level 1|2|3         how well the computer plays: 1 leicht, 2 mittel\n"
           "                        (the default), 3 schwer\n"
           "  --help                this help\n";
}

std::unique_ptr<Platform> SeatFor(const ProgramOptions& options, Platform& platform,
                                  std::uint64_t seed) {
    if (!options.computer)
        return nullptr;
    const ComputerPlayer player{.classic_role = *options.computer, .skill = SkillOf(options.level)};
    return std::make_unique<ComputerSeat>(platform, player, seed);
}
