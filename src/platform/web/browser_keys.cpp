#include "platform/web/browser_keys.h"

#include <array>
#include <optional>

#include "console/pc_keyboard.h"
#include "console/utf8.h"
#include "platform/host_keys/host_key_rules.h"

namespace {

struct CodeRow {
    std::string_view code;
    std::optional<unsigned char> key;  // nothing: a key that gives nothing
};

// The keys without a character, by KeyboardEvent.code. The names of the cursor block are also
// the KeyboardEvent.key of the keypad's keys without Num Lock.
// clang-format off
constexpr auto kKeysWithoutCharacter = std::to_array<CodeRow>({
    {"Enter",     ScanCode::kEnter},   {"NumpadEnter", ScanCode::kEnter},
    {"Escape",    ScanCode::kEsc},     {"Backspace",   ScanCode::kBackspace},
    {"Tab",       ScanCode::kTab},
    {"ArrowUp",   ScanCode::kUp},      {"ArrowDown",   ScanCode::kDown},
    {"ArrowLeft", ScanCode::kLeft},    {"ArrowRight",  ScanCode::kRight},
    {"Home",      ScanCode::kHome},    {"End",         ScanCode::kEnd},
    {"PageUp",    ScanCode::kPageUp},  {"PageDown",    ScanCode::kPageDown},
    {"Insert",    ScanCode::kInsert},  {"Delete",      ScanCode::kDelete},
    {"F1",  ScanCode::kF1},  {"F2",  ScanCode::kF2},  {"F3",  ScanCode::kF3},
    {"F4",  ScanCode::kF4},  {"F5",  ScanCode::kF5},  {"F6",  ScanCode::kF6},
    {"F7",  ScanCode::kF7},  {"F8",  ScanCode::kF8},  {"F9",  ScanCode::kF9},
    {"F10", ScanCode::kF10}, {"F11", ScanCode::kF11}, {"F12", ScanCode::kF12},
    {"Clear",     std::nullopt},  // the keypad's 5 without Num Lock
});

// The keypad's digit keys: with Num Lock they type their character, without it they are the
// cursor block's keys. The browser has already applied Num Lock and Shift, so KeyboardEvent.key
// says which.
constexpr auto kKeypadCodes = std::to_array<std::string_view>({
    "Numpad0", "Numpad1", "Numpad2", "Numpad3", "Numpad4", "Numpad5",
    "Numpad6", "Numpad7", "Numpad8", "Numpad9", "NumpadDecimal",
});
// clang-format on

const CodeRow* KeyWithoutCharacter(std::string_view name) {
    for (const CodeRow& row : kKeysWithoutCharacter) {
        if (row.code == name)
            return &row;
    }
    return nullptr;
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
    const auto character = TakeUtf8Character(utf8);
    return utf8.empty() ? character : std::nullopt;
}

bool BrowserKeeps(const BrowserKeyEvent& event) {
    if (event.meta || event.code == "F5" || event.code == "F11")
        return true;
    const bool ctrl_only = event.ctrl && !event.alt && !event.alt_graph;
    return ctrl_only && (event.code == "KeyW" || event.key == "w" || event.key == "W");
}

void Give(KeyValue key, BrowserKeyOutcome& outcome) {
    if (!key.empty())
        outcome.keys.push_back(std::move(key));
}

// A key that types a character, which arrives as the game's character; with Ctrl or the PC's Alt
// it types nothing and gives what the PC gives for the key with that label, if anything.
void CharacterPress(char32_t character, bool on_keypad, const HostModifiers& held,
                    BrowserKeyOutcome& outcome) {
    if (MakesCombination(held)) {
        // The keypad's digits are not the digit row's keys: with Ctrl or Alt they give nothing.
        if (!on_keypad)
            Give(CombinationOfLabel(character, held), outcome);
        return;
    }
    Give(TypedCharacter(character), outcome);
}

}  // namespace

BrowserKeyOutcome TranslateBrowserKey(const BrowserKeyEvent& event) {
    BrowserKeyOutcome outcome;
    if (BrowserKeeps(event)) {
        outcome.browser_keeps = true;
        return outcome;
    }
    const HostModifiers held{
        .shift = event.shift, .ctrl = event.ctrl, .alt = event.alt, .alt_graph = event.alt_graph};

    const bool on_keypad = IsKeypadCode(event.code);
    const CodeRow* row = KeyWithoutCharacter(event.code);
    const auto character = SingleCharacter(event.key);
    if (!row && on_keypad && !character)
        row = KeyWithoutCharacter(event.key);
    if (row) {
        if (row->key && SwitchesFullScreen(*row->key, held))
            outcome.toggle_full_screen = !event.repeat;  // and the game never sees it
        else if (row->key)
            Give(KeyWithoutCharacterValue(*row->key, held), outcome);
    } else if (character) {
        CharacterPress(*character, on_keypad, held, outcome);
    }
    return outcome;
}
