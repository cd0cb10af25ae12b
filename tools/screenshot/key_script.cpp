/*
 * Turns one command-line word into key values: the word as a whole is first tried as a key's name,
 * otherwise it becomes one key per character, and one bad character discards them all.
 */
#include "key_script.h"

#include "console/cp437.h"
#include "console/pc_keyboard.h"
#include "console/utf8.h"

std::optional<std::vector<KeyValue>> KeysOfWord(std::string_view word) {
    if (const auto key = PcKeyNamed(word))
        return std::vector{PcKeyValue(*key, {})};
    std::vector<KeyValue> keys;
    while (!word.empty()) {
        const auto character = TakeUtf8Character(word);
        if (!character)
            return std::nullopt;
        const auto byte = Cp437FromUnicode(*character);
        if (!byte)
            return std::nullopt;
        keys.push_back(CharacterKey(*byte));
    }
    return keys;
}
