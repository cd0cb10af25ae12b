// What the game needs of a terminal beyond its being one: that it can place the cursor, and that
// it takes UTF-8, in which every glyph is written.
//
// Whether a terminal can place the cursor is told by TERM alone, without a terminal database:
// unset, empty or "dumb" (the name of a terminal that only prints lines, such as an editor's
// shell window) cannot; every other name is taken for a terminal that speaks the ANSI sequences,
// as all terminals in use today do. The terminal's character set is the locale's.
#pragma once

#include <string>
#include <string_view>

// The locale the environment chooses for the character set: the first of LC_ALL, LC_CTYPE and
// LANG that is set and not empty decides.
struct ChosenLocale {
    std::string variable;       // "LC_ALL", "LC_CTYPE", "LANG"; empty when none is set
    std::string name;           // its value, as the user gave it
    std::string character_set;  // as LocaleCharacterSet() gives it
};
ChosenLocale LocaleOfTheEnvironment();

// Why a terminal of this TERM (null when unset), in this locale, cannot show the game, in one
// line that names the fix; empty when it can. What the user gave is shown with every byte that
// is not printable ASCII escaped, so a name cannot move the cursor of the terminal it is told in.
std::string WhyTheGameCannotBeShown(const char* term, const ChosenLocale& locale);

// The character set of the locale the environment chooses (LC_ALL, LC_CTYPE, LANG), as the C
// library names it ("UTF-8", "ANSI_X3.4-1968"). Where that locale is not installed here (a
// remote login may bring its own), the set its name gives ("de_DE.UTF-8"), or empty.
std::string LocaleCharacterSet();

// The text with each byte outside printable ASCII as \xHH, and a backslash doubled.
std::string EscapedForMessage(std::string_view text);
