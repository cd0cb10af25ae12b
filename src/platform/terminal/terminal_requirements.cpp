/*
 * Decides from TERM and the locale whether the game can be shown, and otherwise words a one-line
 * refusal with its remedy. The environment is read into a ChosenLocale first; the verdict then
 * works on that value and TERM alone, so it can be tried with made-up settings. An empty verdict
 * means yes. Text taken from the locale is escaped before it enters a message.
 */
#include "platform/terminal/terminal_requirements.h"

#include <langinfo.h>

#include <algorithm>
#include <cctype>
#include <clocale>
#include <cstdlib>

namespace {

bool IsUtf8(std::string_view character_set) {
    auto same = [](std::string_view a, std::string_view b) {
        // With both ends given, ranges of different length compare unequal, so "UTF-8" never
        // matches "UTF-16" or a mere prefix.
        return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
            // tolower() is undefined for negative values other than EOF, which a plain char above
            // 0x7F may be.
            return std::tolower(static_cast<unsigned char>(x)) ==
                   std::tolower(static_cast<unsigned char>(y));
        });
    };
    return same(character_set, "UTF-8") || same(character_set, "utf8");
}

// The variable that decides the character set, as the C library would choose it; null when
// none is set.
const char* ChosenLocaleVariable() {
    for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const char* value = std::getenv(variable);
        // An empty value counts as unset: with LC_ALL="" and LANG=de_DE.UTF-8, LANG decides.
        if (value != nullptr && *value != '\0')
            return variable;
    }
    return nullptr;
}

std::string_view ChosenLocaleName() {
    const char* variable = ChosenLocaleVariable();
    return variable != nullptr ? std::getenv(variable) : "";
}

// Where the character set came from, in parentheses, and the fix: the same variable set to the
// one UTF-8 locale that every system has.
std::string SourceAndFix(const ChosenLocale& locale) {
    if (locale.variable.empty()) {
        return " (no locale is chosen: LC_ALL, LC_CTYPE and LANG are unset), the game needs "
               "UTF-8: start it with LANG=C.UTF-8";
    }
    return std::string(" (")
        .append(locale.variable)
        .append("=")
        .append(EscapedForMessage(locale.name))
        .append("), the game needs UTF-8: start it with ")
        .append(locale.variable)
        .append("=C.UTF-8");
}

// "de_DE.UTF-8@euro" gives "UTF-8"; a name without a character set gives nothing.
std::string_view CharacterSetInName(std::string_view name) {
    const std::size_t dot = name.find('.');
    if (dot == std::string_view::npos)
        return "";
    const std::string_view rest = name.substr(dot + 1);
    // Without an '@', find() gives npos and substr() keeps everything after the dot.
    return rest.substr(0, rest.find('@'));
}

}  // namespace

std::string WhyTheGameCannotBeShown(const char* term, const ChosenLocale& locale) {
    constexpr std::string_view kNeedsCursor =
        "; the game needs a terminal that can place the cursor";
    // Null has to be ruled out before TERM is dereferenced or made into a string_view.
    if (term == nullptr)
        return std::string("TERM is not set").append(kNeedsCursor);
    if (*term == '\0')
        return std::string("TERM is empty").append(kNeedsCursor);
    if (std::string_view(term) == "dumb")
        return "TERM=dumb cannot place the cursor, which the game needs";
    const std::string_view character_set = locale.character_set;
    if (character_set.empty())
        return "the locale's character set is not known" + SourceAndFix(locale);
    if (!IsUtf8(character_set)) {
        return std::string("the locale's character set is ")
            .append(EscapedForMessage(character_set))
            .append(SourceAndFix(locale));
    }
    return "";
}

ChosenLocale LocaleOfTheEnvironment() {
    const char* variable = ChosenLocaleVariable();
    return ChosenLocale{variable != nullptr ? variable : "", std::string(ChosenLocaleName()),
                        LocaleCharacterSet()};
}

std::string EscapedForMessage(std::string_view text) {
    constexpr char kHex[] = "0123456789ABCDEF";
    std::string escaped;
    for (const char c : text) {
        // Unsigned, so that the shift below gives an index from 0 to 15: 0xC3 becomes \xC3.
        const auto byte = static_cast<unsigned char>(c);
        if (byte == '\\') {
            escaped += "\\\\";
        } else if (byte >= 0x20 && byte < 0x7F) {
            escaped += c;
        } else {
            escaped.append("\\x").append(1, kHex[byte >> 4]).append(1, kHex[byte & 0xF]);
        }
    }
    return escaped;
}

std::string LocaleCharacterSet() {
    // Copied, because the next setlocale() may overwrite the string returned here.
    const std::string previous = std::setlocale(LC_CTYPE, nullptr);
    std::string character_set;
    if (std::setlocale(LC_CTYPE, "") != nullptr) {
        // Copied before the old locale is put back, since that call may invalidate nl_langinfo()'s
        // result.
        character_set = nl_langinfo(CODESET);
    } else {
        // A failed setlocale() leaves the locale as it was, so nl_langinfo() would describe the
        // wrong one; the name is the only source left.
        character_set = CharacterSetInName(ChosenLocaleName());
    }
    std::setlocale(LC_CTYPE, previous.c_str());
    return character_set;
}
