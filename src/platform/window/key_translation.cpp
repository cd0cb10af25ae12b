#include "platform/window/key_translation.h"

#include "console/cp437.h"
#include "console/pc_keyboard.h"
#include "console/utf8.h"

namespace {

// The left Alt key is the PC's Alt. The right one is AltGr on many layouts, which types the
// characters of the keys' third level, so it never makes Alt combinations; held together with
// the left one it still types.
bool PcAlt(const Modifiers& m) {
    return m.left_alt && !m.right_alt;
}

KeyPressOutcome Outcome(KeyValue key) {
    if (key.empty())
        return {};
    return {std::move(key)};
}

// A character key gives a key value only with the PC's Alt or with Ctrl (without AltGr, whose
// Ctrl combinations type what AltGr types).
KeyPressOutcome CharacterPress(const HostKeyPress& press) {
    const Modifiers& m = press.modifiers;
    const KeyModifiers held{.shift = m.shift, .ctrl = m.ctrl && !m.right_alt, .alt = PcAlt(m)};
    const auto key = PcKeyOfCharacter(press.label);
    if (!key || !(held.ctrl || held.alt))
        return {};
    return Outcome(PcKeyValue(*key, held));
}

// A key without a character. AltGr makes no combinations: with it the cursor block and the
// function keys give nothing, and Enter, Esc, Backspace and Tab are themselves.
KeyPressOutcome KeyPress(unsigned char key, const Modifiers& m) {
    if (m.right_alt && !TypesACharacter(key))
        return {};
    return Outcome(PcKeyValue(key, {.shift = m.shift, .ctrl = m.ctrl, .alt = PcAlt(m)}));
}

}  // namespace

KeyPressOutcome TranslateKeyPress(const HostKeyPress& press) {
    const Modifiers& m = press.modifiers;
    if (press.key == ScanCode::kEnter && (m.left_alt || m.right_alt))
        return {std::nullopt, !press.repeat};
    if (press.label != 0)
        return CharacterPress(press);
    if (press.keypad_digit && m.num_lock != m.shift)
        return {};  // it types its digit
    if (!press.key)
        return {};
    return KeyPress(*press.key, m);
}

std::vector<KeyValue> TranslateText(std::string_view utf8, const Modifiers& modifiers) {
    // Left Alt and Ctrl (without AltGr) make key combinations, not text.
    if (PcAlt(modifiers) || (modifiers.ctrl && !modifiers.right_alt))
        return {};
    std::vector<KeyValue> keys;
    while (!utf8.empty()) {
        const auto code = TakeUtf8Character(utf8);
        // Control characters come from key presses; as text they would arrive twice.
        if (!code || *code < U' ' || *code == U'\x7F')
            continue;
        if (const auto byte = Cp437FromUnicode(*code))
            keys.push_back(CharacterKey(*byte));
    }
    return keys;
}
