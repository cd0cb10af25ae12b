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

// The keys of the cursor block, which the number entry edits with, also with Ctrl.
bool InCursorBlock(unsigned char key) {
    return key >= ScanCode::kHome && key <= ScanCode::kDelete;
}

bool IsFunctionKey(unsigned char key) {
    return (key >= ScanCode::kF1 && key <= ScanCode::kF10) || key == ScanCode::kF11 ||
           key == ScanCode::kF12;
}

// Whether the game reads a key of the PC's keyboard with these modifiers. It reads no function
// key. With Ctrl it reads Ctrl+C, which stops the number entry, and Ctrl with the cursor block
// and Backspace, which edit in it; every other Ctrl combination gives it nothing it acts on or
// the same as a key alone (Ctrl+H is Backspace, Ctrl+M Enter). The PC's Alt codes change
// nothing a player needs. Everything else, alone or with Shift, is the game's.
bool GameReads(unsigned char key, KeyModifiers held) {
    if (IsFunctionKey(key))
        return false;
    if (held.alt)
        return false;
    if (held.ctrl)
        return key == ScanCode::kC || key == ScanCode::kBackspace || InCursorBlock(key);
    return true;
}

// A key press as the host reports it: a key without a character (by its place) or the
// character the layout types.
struct Press {
    const CodeRow* row = nullptr;
    std::optional<char32_t> character;  // when there is no row
    bool on_keypad = false;
    HostModifiers held;
};

Press PressOf(const BrowserKeyEvent& event) {
    Press press;
    press.held = {
        .shift = event.shift, .ctrl = event.ctrl, .alt = event.alt, .alt_graph = event.alt_graph};
    press.on_keypad = IsKeypadCode(event.code);
    press.row = KeyWithoutCharacter(event.code);
    const auto character = SingleCharacter(event.key);
    if (!press.row && press.on_keypad && !character)
        press.row = KeyWithoutCharacter(event.key);
    if (!press.row)
        press.character = character;
    return press;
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

bool BrowserKeeps(const BrowserKeyEvent& event) {
    if (event.meta)
        return true;
    const Press press = PressOf(event);
    if (press.row) {
        if (!press.row->key || SwitchesFullScreen(*press.row->key, press.held))
            return false;
        return !GameReads(*press.row->key, PcModifiersOf(press.held));
    }
    if (!press.character || !MakesCombination(press.held))
        return false;
    // A character without a key of the PC (a sign, an umlaut, the keypad's digits) gives nothing
    // with Ctrl or Alt.
    const auto key = press.on_keypad ? std::nullopt : PcKeyOfCharacter(*press.character);
    return !key || !GameReads(*key, PcModifiersOf(press.held));
}

BrowserKeyOutcome TranslateBrowserKey(const BrowserKeyEvent& event) {
    BrowserKeyOutcome outcome;
    outcome.browser_keeps = BrowserKeeps(event);
    const Press press = PressOf(event);
    if (press.row) {
        if (press.row->key && SwitchesFullScreen(*press.row->key, press.held))
            outcome.toggle_full_screen = !event.repeat;  // and the game never sees it
        else if (press.row->key)
            Give(KeyWithoutCharacterValue(*press.row->key, press.held), outcome);
    } else if (press.character) {
        CharacterPress(*press.character, press.on_keypad, press.held, outcome);
    }
    return outcome;
}

BrowserKeyEvent BrowserKeyEventOf(std::string_view code, std::string_view key, int flags) {
    BrowserKeyEvent event;
    event.code = code;
    event.key = key;
    event.shift = (flags & 1) != 0;
    event.ctrl = (flags & 2) != 0;
    event.alt = (flags & 4) != 0;
    event.meta = (flags & 8) != 0;
    event.alt_graph = (flags & 16) != 0;
    event.num_lock = (flags & 32) != 0;
    event.caps_lock = (flags & 64) != 0;
    event.repeat = (flags & 128) != 0;
    return event;
}
