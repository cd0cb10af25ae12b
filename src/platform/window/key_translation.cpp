#include "platform/window/key_translation.h"

#include <array>

#include "console/alt_keys.h"
#include "console/cp437.h"

namespace {

// A key value that the PC gives nothing for.
constexpr int kNone = -1;

// The scan codes of the keys without a character, plain, with Shift, with Ctrl and with Alt, as
// the PC's keyboard handling reports them. Shift leaves the cursor keys as they are.
struct ExtendedRow {
    HostKey key;
    int plain;
    int shift;
    int ctrl;
    int alt;
};

// clang-format off
constexpr std::array<ExtendedRow, 22> kExtendedKeys = {{
    // key               plain  shift  ctrl   alt
    {HostKey::Home,        71,    71,   119,   151},
    {HostKey::Up,          72,    72, kNone,   152},
    {HostKey::PageUp,      73,    73,   132,   153},
    {HostKey::Left,        75,    75,   115,   155},
    {HostKey::Right,       77,    77,   116,   157},
    {HostKey::End,         79,    79,   117,   159},
    {HostKey::Down,        80,    80, kNone,   160},
    {HostKey::PageDown,    81,    81,   118,   161},
    {HostKey::Insert,      82,    82, kNone,   162},
    {HostKey::Delete,      83,    83, kNone,   163},
    {HostKey::F1,          59,    84,    94,   104},
    {HostKey::F2,          60,    85,    95,   105},
    {HostKey::F3,          61,    86,    96,   106},
    {HostKey::F4,          62,    87,    97,   107},
    {HostKey::F5,          63,    88,    98,   108},
    {HostKey::F6,          64,    89,    99,   109},
    {HostKey::F7,          65,    90,   100,   110},
    {HostKey::F8,          66,    91,   101,   111},
    {HostKey::F9,          67,    92,   102,   112},
    {HostKey::F10,         68,    93,   103,   113},
    {HostKey::F11,        133,   135,   137,   139},
    {HostKey::F12,        134,   136,   138,   140},
}};

// The keys that give a control character; Shift+Tab is the PC's back tab, NUL and 15.
struct ControlRow {
    HostKey key;
    int plain;
    int shift;
    int ctrl;
    bool extended_shift;  // the Shift value is a scan code
};
constexpr std::array<ControlRow, 5> kControlKeys = {{
    // key                 plain  shift  ctrl   shift is a scan code
    {HostKey::Enter,         13,    13,    10,  false},
    {HostKey::KeypadEnter,   13,    13,    10,  false},
    {HostKey::Escape,        27,    27,    27,  false},
    {HostKey::Backspace,      8,     8,   127,  false},
    {HostKey::Tab,            9,    15, kNone,  true},
}};

// The keypad's keys without Num Lock: the cursor block's keys (the 5 gives nothing).
struct KeypadRow {
    HostKey key;
    HostKey navigation;
};
constexpr std::array<KeypadRow, 11> kKeypadKeys = {{
    {HostKey::Keypad7,      HostKey::Home},
    {HostKey::Keypad8,      HostKey::Up},
    {HostKey::Keypad9,      HostKey::PageUp},
    {HostKey::Keypad4,      HostKey::Left},
    {HostKey::Keypad5,      HostKey::Other},
    {HostKey::Keypad6,      HostKey::Right},
    {HostKey::Keypad1,      HostKey::End},
    {HostKey::Keypad2,      HostKey::Down},
    {HostKey::Keypad3,      HostKey::PageDown},
    {HostKey::Keypad0,      HostKey::Insert},
    {HostKey::KeypadPeriod, HostKey::Delete},
}};
// clang-format on

bool AnyAlt(const Modifiers& m) {
    return m.left_alt || m.right_alt;
}

// The left Alt key is the PC's Alt. The right one is AltGr on many layouts, which types the
// characters of the keys' third level, so it never makes Alt combinations; held together with
// the left one it still types.
bool PcAlt(const Modifiers& m) {
    return m.left_alt && !m.right_alt;
}

int Pick(int plain, int shift, int ctrl, const Modifiers& m) {
    if (m.ctrl)
        return ctrl;
    if (m.shift)
        return shift;
    return plain;
}

KeyPressOutcome Extended(int scan_code) {
    if (scan_code == kNone)
        return {};
    return {ExtendedKey(static_cast<unsigned char>(scan_code))};
}

KeyPressOutcome Character(int character) {
    if (character == kNone)
        return {};
    return {CharacterKey(static_cast<unsigned char>(character))};
}

// Alt with a character key: by the character on the key's label, so it follows the layout as the
// terminal's Alt+key does; only letters and digits have an Alt code.
KeyPressOutcome AltCharacter(char32_t label) {
    if (label >= 0x80)
        return {};
    KeyValue key = AltKeyOf(static_cast<unsigned char>(label));
    if (key.empty())
        return {};
    return {std::move(key)};
}

// A keypad key gives its navigation key when Num Lock and Shift agree (both off, or Shift
// undoing Num Lock); otherwise it types its digit, which arrives as text.
HostKey KeypadNavigation(const HostKeyPress& press) {
    for (const KeypadRow& row : kKeypadKeys) {
        if (row.key != press.key)
            continue;
        return press.modifiers.num_lock == press.modifiers.shift ? row.navigation : HostKey::Other;
    }
    return press.key;
}

// Decodes one UTF-8 sequence at the front of text; malformed bytes give U+FFFD.
char32_t NextCodePoint(std::string_view& text) {
    const auto lead = static_cast<unsigned char>(text.front());
    int length = 1;
    char32_t code = lead;
    if (lead >= 0xF0 && lead < 0xF8) {
        length = 4;
        code = lead & 0x07;
    } else if (lead >= 0xE0) {
        length = 3;
        code = lead & 0x0F;
    } else if (lead >= 0xC0) {
        length = 2;
        code = lead & 0x1F;
    } else if (lead >= 0x80) {
        text.remove_prefix(1);
        return U'\uFFFD';
    }
    if (static_cast<int>(text.size()) < length) {
        text = {};
        return U'\uFFFD';
    }
    for (int i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[i]);
        if ((next & 0xC0) != 0x80) {
            text.remove_prefix(i);
            return U'\uFFFD';
        }
        code = (code << 6) | (next & 0x3F);
    }
    text.remove_prefix(length);
    return code;
}

// Left Alt held: NUL and the Alt scan code for letters, digits, the cursor block (the keypad's
// too) and the function keys; every other key gives nothing. Ctrl goes before Alt, as in the
// terminal: Ctrl+Alt with a key of the cursor block is Ctrl with it, with a letter nothing.
KeyPressOutcome AltPress(const HostKeyPress& press) {
    const bool ctrl = press.modifiers.ctrl;
    if (press.key == HostKey::Character)
        return ctrl ? KeyPressOutcome{} : AltCharacter(press.label);
    const HostKey key = KeypadNavigation(press);
    for (const ExtendedRow& row : kExtendedKeys) {
        if (row.key == key)
            return Extended(ctrl ? row.ctrl : row.alt);
    }
    return {};
}

}  // namespace

KeyPressOutcome TranslateKeyPress(const HostKeyPress& press) {
    const Modifiers& m = press.modifiers;
    const bool enter = press.key == HostKey::Enter || press.key == HostKey::KeypadEnter;
    if (enter && AnyAlt(m))
        return {std::nullopt, !press.repeat};
    if (PcAlt(m))
        return AltPress(press);

    for (const ControlRow& row : kControlKeys) {
        if (row.key != press.key)
            continue;
        if (m.shift && !m.ctrl && row.extended_shift)
            return Extended(row.shift);
        return Character(Pick(row.plain, row.shift, row.ctrl, m));
    }
    if (press.key == HostKey::Character) {
        // Ctrl+letter by the letter on the key; AltGr with Ctrl gives whatever text it types.
        const bool letter = press.label >= U'a' && press.label <= U'z';
        if (m.ctrl && !m.right_alt && letter)
            return Character(1 + int(press.label - U'a'));
        return {};
    }
    if (m.right_alt)
        return {};
    const HostKey key = KeypadNavigation(press);
    for (const ExtendedRow& row : kExtendedKeys) {
        if (row.key == key)
            return Extended(Pick(row.plain, row.shift, row.ctrl, m));
    }
    return {};
}

std::vector<KeyValue> TranslateText(std::string_view utf8, const Modifiers& modifiers) {
    // Left Alt and Ctrl (without AltGr) make key combinations, not text.
    if (PcAlt(modifiers) || (modifiers.ctrl && !modifiers.right_alt))
        return {};
    std::vector<KeyValue> keys;
    while (!utf8.empty()) {
        const char32_t code = NextCodePoint(utf8);
        // Control characters come from key presses; as text they would arrive twice.
        if (code < U' ' || code == U'\x7F')
            continue;
        if (const auto byte = Cp437FromUnicode(code))
            keys.push_back(CharacterKey(*byte));
    }
    return keys;
}
