/*
 * Holds one fixed table of controls for each kind of screen and translates in two directions.
 * TouchControlLines writes a screen's table out as text, and KeysOfControl turns the key words of
 * a control into key values. The two meet in the keys column: a word there that KeysOfWord does
 * not understand leaves its control without effect.
 */
#include "platform/controls/touch_controls.h"

namespace {

using enum ControlSide;

constexpr bool kHeld = true;  // a step, which repeats while the control is held

// The order of the rows is the order of the lines written out. No text in these tables may hold a
// tab or a line break, because TouchControlLines puts them between fields and lines without
// escaping.
constexpr TouchControl kMenu[] = {
    {Middle, "1", "1 Klassisch", "1: Spieler gegen Torwart (Klassisch)"},
    {Middle, "2", "2 Duell", "2: Spieler gegen Spieler"},
    {Middle, "Esc", "Esc", "Esc: beenden"},
};

constexpr TouchControl kNumberEntry[] = {
    {Middle, "1", "1", "1"},
    {Middle, "2", "2", "2"},
    {Middle, "3", "3", "3"},
    {Middle, "4", "4", "4"},
    {Middle, "5", "5", "5"},
    {Middle, "6", "6", "6"},
    {Middle, "7", "7", "7"},
    {Middle, "8", "8", "8"},
    {Middle, "9", "9", "9"},
    {Middle, "0", "0", "0"},
    {Middle, "Backspace", "\u232b", "Zeichen l\u00f6schen"},
    {Middle, "Esc Enter", "Leer", "Keine Eingabe: unendlich"},
    {Middle, "Enter", "OK", "Eingabe best\u00e4tigen"},
    {Middle, "Esc", "Esc", "Esc: Eingabe l\u00f6schen"},
};

// The keeper's first button shows the typographic minus but sends the plain one, as a key word
// that is no key's name must be a single byte.
constexpr TouchControl kClassic[] = {
    {Player1, "q", "\u25b2", "St\u00fcrmer hoch", kHeld},
    {Player1, "a", "\u25bc", "St\u00fcrmer runter", kHeld},
    {Player1, "Space", "Schuss", "Schuss"},
    {Player2, "-", "\u2212", "Torwart hoch", kHeld},
    {Player2, "+", "+", "Torwart runter", kHeld},
    {Middle, "Esc", "Esc", "Esc: beenden"},
};

// The same word can mean another step on another screen: "a" is left here and down in the classic
// match.
constexpr TouchControl kDuel[] = {
    {Player1, "w", "\u25b2", "Spieler 1 hoch", kHeld},
    {Player1, "a", "\u25c0", "Spieler 1 links", kHeld},
    {Player1, "d", "\u25b6", "Spieler 1 rechts", kHeld},
    {Player1, "s", "\u25bc", "Spieler 1 runter", kHeld},
    {Player1, "Space", "Schuss", "Spieler 1 Schuss"},
    {Player2, "Up", "\u25b2", "Spieler 2 hoch", kHeld},
    {Player2, "Left", "\u25c0", "Spieler 2 links", kHeld},
    {Player2, "Right", "\u25b6", "Spieler 2 rechts", kHeld},
    {Player2, "Down", "\u25bc", "Spieler 2 runter", kHeld},
    {Player2, "Enter", "Schuss", "Spieler 2 Schuss"},
    {Middle, "Esc", "Esc", "Esc: beenden"},
};

constexpr TouchControl kQuitQuestion[] = {
    {Middle, "j", "J", "J: ja, beenden"},
    {Middle, "n", "N", "N: nein, weiterspielen"},
    {Middle, "Esc", "Esc", "Esc"},
};

// A key's name, a letter, digit or blank by the key that bears it, and a sign (the keeper's - and
// +, which the keyboard's table leaves to the layout) as the character itself.
std::vector<KeyValue> KeysOfWord(std::string_view word) {
    // Names are tried before the length is looked at, so words such as "Enter" or "Up" are found
    // here and the rest must be one character.
    if (const auto key = PcKeyNamed(word))
        return {PcKeyValue(*key, {})};
    if (word.size() != 1)
        return {};
    // Through unsigned char, a byte above 127 stays positive and fails the range check below.
    const auto character = static_cast<unsigned char>(word[0]);
    if (const auto key = PcKeyOfCharacter(character))
        return {PcKeyValue(*key, {})};
    if (character > ' ' && character < 127)
        return {CharacterKey(character)};
    return {};
}

char SideLetter(ControlSide side) {
    switch (side) {
        case Player1:
            return '1';
        case Player2:
            return '2';
        case Middle:
            return 'm';
    }
    return 'm';
}

}  // namespace

// The spans point into tables that live as long as the program, so a caller may keep them.
std::span<const TouchControl> TouchControlsOf(ScreenKind shown) {
    switch (shown) {
        case ScreenKind::Menu:
            return kMenu;
        case ScreenKind::NumberEntry:
            return kNumberEntry;
        case ScreenKind::Classic:
            return kClassic;
        case ScreenKind::Duel:
            return kDuel;
        case ScreenKind::QuitQuestion:
            return kQuitQuestion;
    }
    return kMenu;
}

std::vector<KeyValue> KeysOfControl(std::string_view keys) {
    std::vector<KeyValue> values;
    while (!keys.empty()) {
        const std::size_t blank = keys.find(' ');
        // "Esc Enter" is cut at 3 into "Esc" and the rest "Enter"; then no blank is found, and
        // substr with npos takes the whole rest.
        const std::string_view word = keys.substr(0, blank);
        const std::vector<KeyValue> word_keys = KeysOfWord(word);
        // One unknown word drops the keys already gathered too, so a control sends its full
        // sequence or nothing.
        if (word_keys.empty())
            return {};
        values.insert(values.end(), word_keys.begin(), word_keys.end());
        // The last word needs its own case: npos + 1 wraps round to 0, and the loop would read the
        // same word for ever.
        keys = blank == std::string_view::npos ? std::string_view{} : keys.substr(blank + 1);
    }
    return values;
}

std::string TouchControlLines(ScreenKind shown) {
    std::string lines;
    for (const TouchControl& control : TouchControlsOf(shown)) {
        lines += SideLetter(control.side);
        lines += '\t';
        lines += control.keys;
        lines += '\t';
        lines += control.label;
        lines += '\t';
        lines += control.aria_label;
        // This tab is written for a control that does not repeat as well, so each line has five
        // fields, the last one possibly empty.
        lines += '\t';
        if (control.repeats)
            lines += 'r';
        lines += '\n';
    }
    return lines;
}
