#include "platform/window/key_translation.h"

#include "console/utf8.h"
#include "platform/host_keys/host_key_rules.h"

namespace {

// The left Alt key is the PC's Alt. The right one is AltGr on many layouts, which types the
// characters of the keys' third level, so it never makes Alt combinations; held together with
// the left one it still types.
HostModifiers HostHeld(const Modifiers& m) {
    return {.shift = m.shift, .ctrl = m.ctrl, .alt = m.left_alt, .alt_graph = m.right_alt};
}

KeyPressOutcome Outcome(KeyValue key) {
    if (key.empty())
        return {};
    return {std::move(key)};
}

}  // namespace

KeyPressOutcome TranslateKeyPress(const HostKeyPress& press) {
    const HostModifiers held = HostHeld(press.modifiers);
    if (press.key && SwitchesFullScreen(*press.key, held))
        return {std::nullopt, !press.repeat};
    if (press.label != 0)
        return Outcome(CombinationOfLabel(press.label, held));
    if (press.keypad_digit && press.modifiers.num_lock != press.modifiers.shift)
        return {};  // it types its digit
    if (!press.key)
        return {};
    return Outcome(KeyWithoutCharacterValue(*press.key, held));
}

std::vector<KeyValue> TranslateText(std::string_view utf8, const Modifiers& modifiers) {
    // Combinations are key presses, not text.
    if (MakesCombination(HostHeld(modifiers)))
        return {};
    std::vector<KeyValue> keys;
    while (!utf8.empty()) {
        const auto code = TakeUtf8Character(utf8);
        if (!code)
            continue;
        if (KeyValue key = TypedCharacter(*code); !key.empty())
            keys.push_back(std::move(key));
    }
    return keys;
}
