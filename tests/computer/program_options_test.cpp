// The command line both mains share.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "options/program_options.h"

namespace {

// The tests go through this call with the arguments alone, without a program name in front; an
// empty list is a valid input.
ParsedOptions Parse(const std::vector<std::string_view>& arguments) {
    return ParseProgramOptions(arguments);
}

// Each case has to parse with an empty error text, and all four results are compared, so a case
// also shows which values stay at their defaults: no computer player, medium level, no help.
TEST(ProgramOptions, UnderstoodArguments) {
    struct Case {
        std::vector<std::string_view> arguments;
        std::optional<ClassicRole> computer;
        ComputerLevel level;
        bool help;
    };
    // A value may be the next argument or follow an equals sign, and the order of the options is
    // free. A bare --computer means the keeper. In "--computer --level=3" the word after
    // --computer is an option, so it is not taken as a role. Help does not stop the parsing: "-h
    // --computer" gives both the help flag and the keeper.
    const Case cases[] = {
        {{}, std::nullopt, ComputerLevel::Medium, false},
        {{"--computer"}, ClassicRole::Keeper, ComputerLevel::Medium, false},
        {{"--computer", "striker"}, ClassicRole::Striker, ComputerLevel::Medium, false},
        {{"--computer=striker"}, ClassicRole::Striker, ComputerLevel::Medium, false},
        {{"--computer", "keeper", "--level", "3"}, ClassicRole::Keeper, ComputerLevel::Hard, false},
        {{"--level", "1", "--computer"}, ClassicRole::Keeper, ComputerLevel::Easy, false},
        {{"--computer", "--level=3"}, ClassicRole::Keeper, ComputerLevel::Hard, false},
        {{"--help"}, std::nullopt, ComputerLevel::Medium, true},
        {{"-h", "--computer"}, ClassicRole::Keeper, ComputerLevel::Medium, true},
    };
    for (const Case& c : cases) {
        const ParsedOptions parsed = Parse(c.arguments);
        // The argument list goes into each failure message, since the loop would otherwise not
        // tell which case failed.
        const std::string shown = testing::PrintToString(c.arguments);
        EXPECT_EQ(parsed.error, "") << shown;
        EXPECT_EQ(parsed.options.computer, c.computer) << shown;
        EXPECT_EQ(parsed.options.level, c.level) << shown;
        EXPECT_EQ(parsed.options.help, c.help) << shown;
    }
}

// The whole message is compared, so rewording an error in the parser means changing it here too.
TEST(ProgramOptions, RefusedArgumentsGiveOneLine) {
    struct Case {
        std::vector<std::string_view> arguments;
        std::string error;
    };
    // The form of the argument decides the message. In "--computer goalie" the second word is no
    // role, so it is read as an argument of its own and refused as an unknown option; in
    // "--computer=goalie" it belongs to --computer, which names its two roles. Other cases parse
    // word by word but fail as a combination, such as --cert without --key, or --web without
    // --host.
    const Case cases[] = {
        {{"--computr"}, "unknown option '--computr' (--help lists the options)"},
        {{"striker"}, "unknown option 'striker' (--help lists the options)"},
        {{"--computer", "goalie"}, "unknown option 'goalie' (--help lists the options)"},
        {{"--computer=goalie"}, "--computer takes striker or keeper, not 'goalie'"},
        {{"--level"}, "--level takes 1, 2 or 3"},
        {{"--level", "4"}, "--level takes 1, 2 or 3"},
        {{"--level=0"}, "--level takes 1, 2 or 3"},
        {{"--level", "--computer"}, "--level takes 1, 2 or 3"},
        {{"--help=yes"}, "--help takes no value"},
        {{"--join"}, "--join takes the host's link"},
        {{"--join="}, "--join takes the host's link"},
        {{"--host", "--web"}, "--web takes a folder"},
        {{"--host", "--cert", "c.pem"}, "--cert and --key go together"},
        {{"--host", "--key=k.pem"}, "--cert and --key go together"},
        {{"--web", "www"}, "--web, --cert and --key are for the host (--host)"},
        {{"--host", "--join", "http://h/#c"}, "--host and --join cannot go together"},
        {{"--join", "http://h/#c", "--computer"}, "--computer plays at the host, not at a joiner"},
        {{"--fair"}, "--fair is for the host (--host)"},
        {{"--join", "http://h/#c", "--fair"}, "--fair is for the host (--host)"},
        {{"--host", "--fair=yes"}, "--fair takes no value"},
    };
    for (const Case& c : cases) {
        const ParsedOptions parsed = Parse(c.arguments);
        EXPECT_EQ(parsed.error, c.error) << testing::PrintToString(c.arguments);
        // This holds for the expected texts as well: a new case whose message has a line break
        // fails here even when both texts agree.
        EXPECT_EQ(parsed.error.find('\n'), std::string::npos);
    }
}

TEST(ProgramOptions, HostingAndJoining) {
    // The host has three states: no value when --host is absent, an empty string when it comes
    // without an address, and otherwise the address. Fair has a default, so only the cases that
    // set it need to name it.
    struct Case {
        std::vector<std::string_view> arguments;
        std::optional<std::string> host;
        std::optional<std::string> join;
        std::string web, cert, key;
        bool fair = false;
    };
    const Case cases[] = {
        {{}, std::nullopt, std::nullopt, "", "", ""},
        {{"--host"}, "", std::nullopt, "", "", ""},
        {{"--host", "0.0.0.0:7700"}, "0.0.0.0:7700", std::nullopt, "", "", ""},
        {{"--host=:7601"}, ":7601", std::nullopt, "", "", ""},
        // An option after --host is not its address.
        {{"--host", "--computer"}, "", std::nullopt, "", "", ""},
        {{"--host", "--web", "www", "--cert=c.pem", "--key", "k.pem"},
         "",
         std::nullopt,
         "www",
         "c.pem",
         "k.pem"},
        {{"--join", "http://127.0.0.1:7600/#ab"},
         std::nullopt,
         "http://127.0.0.1:7600/#ab",
         "",
         "",
         ""},
        {{"--join=http://[::1]/#ab"}, std::nullopt, "http://[::1]/#ab", "", "", ""},
        {{"--host", "--fair"}, "", std::nullopt, "", "", "", true},
        {{"--fair", "--host", "0.0.0.0"}, "0.0.0.0", std::nullopt, "", "", "", true},
    };
    for (const Case& c : cases) {
        const ParsedOptions parsed = Parse(c.arguments);
        const std::string shown = testing::PrintToString(c.arguments);
        EXPECT_EQ(parsed.error, "") << shown;
        // Comparing the optionals keeps "not hosting" apart from "hosting without an address";
        // comparing only the text would make the two look alike.
        EXPECT_EQ(parsed.options.host, c.host) << shown;
        EXPECT_EQ(parsed.options.join, c.join) << shown;
        EXPECT_EQ(parsed.options.web_folder, c.web) << shown;
        EXPECT_EQ(parsed.options.cert_file, c.cert) << shown;
        EXPECT_EQ(parsed.options.key_file, c.key) << shown;
        EXPECT_EQ(parsed.options.fair, c.fair) << shown;
    }
}

TEST(ProgramOptions, HelpNamesEveryOption) {
    const std::string help = HelpText("daxo-window");
    // Only the first usage line is fixed word for word, with the given program name in it.
    EXPECT_TRUE(help.starts_with("Usage: daxo-window [--computer [striker]] [--level 1|2|3]\n"));
    // These are plain substring searches, so order and layout of the help may change freely.
    // Besides the options, the list holds level names and other words the text must mention.
    for (const char* option :
         {"--computer", "--level", "--help", "leicht", "mittel", "schwer", "--host", "--join",
          "--web", "--cert", "--key", "--fair", "0.25 s", "127.0.0.1", "7600", "ssh -L",
          "browser"})
        EXPECT_NE(help.find(option), std::string::npos) << option;
}

}  // namespace
