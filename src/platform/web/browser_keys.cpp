#include "platform/web/browser_keys.h"

#include <array>
#include <optional>

#include "console/alt_keys.h"
#include "platform/window/key_translation.h"

namespace {

struct CodeRow {
    std::string_view code;
    HostKey key;
};

// The keys without a character, by KeyboardEvent.code. The names of the cursor block are also
// the KeyboardEvent.key of the keypad's keys without Num Lock.
// clang-format off
constexpr std::array<CodeRow, 28> kKeysWithoutCharacter = {{
    {"Enter",     HostKey::Enter},     {"NumpadEnter", HostKey::KeypadEnter},
    {"Escape",    HostKey::Escape},    {"Backspace",   HostKey::Backspace},
    {"Tab",       HostKey::Tab},
    {"ArrowUp",   HostKey::Up},        {"ArrowDown",   HostKey::Down},
    {"ArrowLeft", HostKey::Left},      {"ArrowRight",  HostKey::Right},
    {"Home",      HostKey::Home},      {"End",         HostKey::End},
    {"PageUp",    HostKey::PageUp},    {"PageDown",    HostKey::PageDown},
    {"Insert",    HostKey::Insert},    {"Delete",      HostKey::Delete},
    {"F1",  HostKey::F1},  {"F2",  HostKey::F2},  {"F3",  HostKey::F3},  {"F4",  HostKey::F4},
    {"F5",  HostKey::F5},  {"F6",  HostKey::F6},  {"F7",  HostKey::F7},  {"F8",  HostKey::F8},
    {"F9",  HostKey::F9},  {"F10", HostKey::F10}, {"F11", HostKey::F11}, {"F12", HostKey::F12},
    {"Clear",     HostKey::Other},  // the keypad's 5 without Num Lock
}};

// The keypad's digit keys: with Num Lock they type their character, without it they are the
// cursor block's keys. The browser has already applied Num Lock and Shift, so KeyboardEvent.key
// says which.
constexpr std::array<std::string_view, 11> kKeypadCodes = {
    "Numpad0", "Numpad1", "Numpad2", "Numpad3", "Numpad4", "Numpad5",
    "Numpad6", "Numpad7", "Numpad8", "Numpad9", "NumpadDecimal",
};
// clang-format on

std::optional<HostKey> KeyWithoutCharacter(std::string_view name) {
    for (const CodeRow& row : kKeysWithoutCharacter) {
        if (row.code == name)
            return row.key;
    }
    return std::nullopt;
}

bool IsKeypadCode(std::string_view code) {
    for (std::string_view keypad : kKeypadCodes) {
        if (keypad == code)
            return true;
    }
    return false;
}

// The one character a KeyboardEvent.key holds, or nothing for a name ("Shift", "Dead", ...).
std::optional<char32_t> SingleCharacter(std::string_view utf8) {
    if (utf8.empty())
        return std::nullopt;
    const auto lead = static_cast<unsigned char>(utf8.front());
    const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    if (utf8.size() != length)
        return std::nullopt;
    if (length == 1)
        return lead;
    char32_t code = lead & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i)
        code = (code << 6) | (static_cast<unsigned char>(utf8[i]) & 0x3F);
    return code;
}

// The character on the key, as the window's key translation takes it: a letter in lower case.
char32_t LabelOf(char32_t character) {
    return character >= U'A' && character <= U'Z' ? character - U'A' + U'a' : character;
}

bool BrowserKeeps(const BrowserKeyEvent& event) {
    if (event.meta || event.code == "F5" || event.code == "F11")
        return true;
    const bool ctrl_only = event.ctrl && !event.alt && !event.alt_graph;
    return ctrl_only && (event.code == "KeyW" || event.key == "w" || event.key == "W");
}

}  // namespace

BrowserKeyOutcome TranslateBrowserKey(const BrowserKeyEvent& event) {
    BrowserKeyOutcome outcome;
    if (BrowserKeeps(event)) {
        outcome.browser_keeps = true;
        return outcome;
    }

    HostKeyPress press;
    press.repeat = event.repeat;
    Modifiers& m = press.modifiers;
    m.shift = event.shift;
    m.ctrl = event.ctrl;
    // AltGr types characters; any other Alt is the PC's Alt. Where AltGr is sent as Ctrl+Alt
    // (Windows), Ctrl stays set and the key translation lets AltGr's text through.
    m.right_alt = event.alt_graph;
    m.left_alt = event.alt && !event.alt_graph;
    m.num_lock = event.num_lock;
    m.caps_lock = event.caps_lock;

    std::optional<char32_t> character;
    if (const auto key = KeyWithoutCharacter(event.code)) {
        press.key = *key;
    } else if (IsKeypadCode(event.code) && !SingleCharacter(event.key)) {
        press.key = KeyWithoutCharacter(event.key).value_or(HostKey::Other);
    } else if ((character = SingleCharacter(event.key))) {
        press.key = HostKey::Character;
        press.label = LabelOf(*character);
    }

    if (character && m.left_alt && !m.ctrl) {
        // Alt with a letter or digit has no character on the PC, only the key's Alt code.
        if (*character < 0x80) {
            if (KeyValue alt = AltKeyOf(static_cast<unsigned char>(*character)); !alt.empty())
                outcome.keys.push_back(std::move(alt));
        }
        return outcome;
    }
    const KeyPressOutcome translated = TranslateKeyPress(press);
    outcome.toggle_full_screen = translated.toggle_full_screen;
    if (translated.key)
        outcome.keys.push_back(*translated.key);
    if (character) {
        for (KeyValue& key : TranslateText(event.key, m))
            outcome.keys.push_back(std::move(key));
    }
    return outcome;
}
