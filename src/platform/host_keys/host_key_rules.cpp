/*
 * Decides which key value a host's key event gives: PcModifiersOf takes AltGr's share out of the
 * modifiers, MakesCombination judges by the rest whether a character key combines or types, and
 * CombinationOfLabel and TypedCharacter give the value for either case.
 */
#include "platform/host_keys/host_key_rules.h"

#include "console/cp437.h"
#include "console/pc_keyboard.h"

KeyModifiers PcModifiersOf(const HostModifiers& held) {
    // Ctrl, Alt and AltGr reported together leave neither Ctrl nor Alt; Shift always stays.
    return {.shift = held.shift,
            .ctrl = held.ctrl && !held.alt_graph,
            .alt = held.alt && !held.alt_graph};
}

bool SwitchesFullScreen(unsigned char key, const HostModifiers& held) {
    return key == ScanCode::kEnter && (held.alt || held.alt_graph);
}

KeyValue KeyWithoutCharacterValue(unsigned char key, const HostModifiers& held) {
    if (held.alt_graph && !TypesACharacter(key))
        return {};
    return PcKeyValue(key,
                      {.shift = held.shift, .ctrl = held.ctrl, .alt = held.alt && !held.alt_graph});
}

bool MakesCombination(const HostModifiers& held) {
    const KeyModifiers pc = PcModifiersOf(held);
    return pc.ctrl || pc.alt;
}

KeyValue CombinationOfLabel(char32_t label, const HostModifiers& held) {
    const auto key = PcKeyOfCharacter(label);
    if (!key || !MakesCombination(held))
        return {};
    return PcKeyValue(*key, PcModifiersOf(held));
}

KeyValue TypedCharacter(char32_t character) {
    if (character < U' ' || character == U'\x7F')
        return {};
    // An ü becomes byte 0x81; the euro sign has no place in the code page and gives nothing.
    const auto byte = Cp437FromUnicode(character);
    return byte ? CharacterKey(*byte) : KeyValue{};
}
