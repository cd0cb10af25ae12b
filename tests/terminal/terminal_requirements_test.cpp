// What the game needs of a terminal: a TERM that can place the cursor, and a UTF-8 locale.
#include "platform/terminal/terminal_requirements.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace {

struct Case {
    const char* term;  // null: unset
    const char* character_set;
    const char* reason;  // a part of the message; null when the game can be shown
};

const Case kCases[] = {
    {"xterm-256color", "UTF-8", nullptr},
    {"linux", "UTF-8", nullptr},
    {"screen", "utf8", nullptr},
    {"tmux-256color", "UTF-8", nullptr},
    {"vt100", "UTF-8", nullptr},
    {nullptr, "UTF-8", "TERM is not set"},
    {"", "UTF-8", "TERM is empty"},
    {"dumb", "UTF-8", "TERM=dumb cannot place the cursor"},
    {"xterm", "ANSI_X3.4-1968", "character set is ANSI_X3.4-1968"},
    {"xterm", "ISO-8859-15", "character set is ISO-8859-15"},
    {"xterm", "", "character set is not known"},
    {"dumb", "ISO-8859-1", "TERM=dumb"},  // the first reason is enough
};

TEST(TerminalRequirements, TermAndCharacterSet) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(std::string("TERM ") + (c.term ? c.term : "unset") + ", " + c.character_set);
        const ChosenLocale locale{"LANG", "xx_YY", c.character_set};
        const std::string why = WhyTheGameCannotBeShown(c.term, locale);
        if (c.reason == nullptr) {
            EXPECT_EQ(why, "");
        } else {
            EXPECT_NE(why.find(c.reason), std::string::npos) << why;
            EXPECT_EQ(why.find('\n'), std::string::npos) << "one line";
        }
    }
}

// Sets the locale variables for the test's lifetime and puts back what was there.
class LocaleEnvironment {
  public:
    LocaleEnvironment(const char* lc_all, const char* lang) {
        for (const char* name : kNames) {
            const char* value = std::getenv(name);
            saved_.push_back(value ? std::optional<std::string>(value) : std::nullopt);
            unsetenv(name);
        }
        if (lc_all)
            setenv("LC_ALL", lc_all, 1);
        if (lang)
            setenv("LANG", lang, 1);
    }
    ~LocaleEnvironment() {
        for (std::size_t i = 0; i < saved_.size(); ++i) {
            if (saved_[i])
                setenv(kNames[i], saved_[i]->c_str(), 1);
            else
                unsetenv(kNames[i]);
        }
    }
    LocaleEnvironment(const LocaleEnvironment&) = delete;
    LocaleEnvironment& operator=(const LocaleEnvironment&) = delete;

  private:
    static constexpr const char* kNames[] = {"LC_ALL", "LC_CTYPE", "LANG"};
    std::vector<std::optional<std::string>> saved_;
};

// A refusal for the locale names the variable that chose it and the fix in that variable.
TEST(TerminalRequirements, LocaleRefusalNamesTheFix) {
    struct FixCase {
        ChosenLocale locale;
        const char* shown;  // how the choice is told
        const char* fix;
    };
    const FixCase cases[] = {
        {{"LANG", "de_DE.ISO-8859-1", "ISO-8859-1"}, "LANG=de_DE.ISO-8859-1", "LANG=C.UTF-8"},
        {{"LC_ALL", "C", "ANSI_X3.4-1968"}, "(LC_ALL=C)", "LC_ALL=C.UTF-8"},
        {{"LC_CTYPE", "xx_YY", ""}, "LC_CTYPE=xx_YY", "LC_CTYPE=C.UTF-8"},
        {{"", "", "ANSI_X3.4-1968"}, "no locale is chosen", "LANG=C.UTF-8"},
    };
    for (const FixCase& c : cases) {
        SCOPED_TRACE(c.shown);
        const std::string why = WhyTheGameCannotBeShown("xterm", c.locale);
        EXPECT_NE(why.find(c.shown), std::string::npos) << why;
        EXPECT_NE(why.find(std::string("start it with ") + c.fix), std::string::npos) << why;
    }
}

// A locale name comes from the user's environment, and a non-UTF-8 terminal takes the bytes
// 0x80-0x9F as controls too: the message shows none of them raw.
TEST(TerminalRequirements, LocaleNameIsShownEscaped) {
    struct EscapeCase {
        const char* text;
        const char* shown;
    };
    const EscapeCase cases[] = {
        {"de_DE.ISO-8859-1", "de_DE.ISO-8859-1"},
        {"x\x1b[2Jy", "x\\x1B[2Jy"},
        {"\r\n\t\x7f", "\\x0D\\x0A\\x09\\x7F"},
        {"\xc2\x9b"
         "31m",
         "\\xC2\\x9B31m"},
        {"a\\xb", "a\\\\xb"},  // a backslash in the name cannot pass for an escape
    };
    for (const EscapeCase& c : cases) {
        EXPECT_EQ(EscapedForMessage(c.text), c.shown) << c.text;
    }
    const ChosenLocale hostile{"LANG", "xx.\x1b]0;owned\x07", "\x1b]0;owned\x07"};
    const std::string why = WhyTheGameCannotBeShown("xterm", hostile);
    for (const char c : why) {
        const auto byte = static_cast<unsigned char>(c);
        EXPECT_TRUE(byte >= 0x20 && byte < 0x7F) << "byte " << int{byte} << " in " << why;
    }
    EXPECT_NE(why.find("LANG=xx.\\x1B]0;owned\\x07"), std::string::npos) << why;
}

TEST(TerminalRequirements, LocaleOfTheEnvironmentNamesItsVariable) {
    {
        LocaleEnvironment environment("C", "C.UTF-8");
        const ChosenLocale locale = LocaleOfTheEnvironment();
        EXPECT_EQ(locale.variable, "LC_ALL");
        EXPECT_EQ(locale.name, "C");
        EXPECT_EQ(locale.character_set, "ANSI_X3.4-1968");
    }
    {
        LocaleEnvironment environment(nullptr, nullptr);
        const ChosenLocale locale = LocaleOfTheEnvironment();
        EXPECT_EQ(locale.variable, "");
        EXPECT_EQ(locale.name, "");
    }
}

TEST(TerminalRequirements, CharacterSetOfTheLocale) {
    {
        LocaleEnvironment environment("C.UTF-8", nullptr);
        EXPECT_EQ(LocaleCharacterSet(), "UTF-8");
    }
    {
        LocaleEnvironment environment(nullptr, "C.UTF-8");
        EXPECT_EQ(LocaleCharacterSet(), "UTF-8");
    }
    {
        LocaleEnvironment environment("C", "C.UTF-8");  // LC_ALL decides
        EXPECT_EQ(LocaleCharacterSet(), "ANSI_X3.4-1968");
    }
    {
        LocaleEnvironment environment(nullptr, nullptr);  // nothing chosen: the C locale
        EXPECT_EQ(LocaleCharacterSet(), "ANSI_X3.4-1968");
    }
    // Locales not installed here: the name tells.
    {
        LocaleEnvironment environment("xx_YY.UTF-8@daxo", nullptr);
        EXPECT_EQ(LocaleCharacterSet(), "UTF-8");
    }
    {
        LocaleEnvironment environment(nullptr, "xx_YY.ISO-8859-1");
        EXPECT_EQ(LocaleCharacterSet(), "ISO-8859-1");
    }
    {
        LocaleEnvironment environment(nullptr, "xx_YY");
        EXPECT_EQ(LocaleCharacterSet(), "");
    }
    EXPECT_STREQ(std::setlocale(LC_CTYPE, nullptr), "C") << "the program's own locale stays";
}

}  // namespace
