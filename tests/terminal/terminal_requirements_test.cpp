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
        const std::string why = WhyTheGameCannotBeShown(c.term, c.character_set);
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
