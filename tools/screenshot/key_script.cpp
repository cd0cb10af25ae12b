#include "key_script.h"

#include <array>

#include "console/cp437.h"

namespace {

struct NamedKey {
    std::string_view name;
    bool extended;
    unsigned char code;
};

// clang-format off
constexpr std::array<NamedKey, 27> kNamedKeys = {{
    {"Enter",     false, 13},  {"Esc",      false, 27},  {"Tab",       false, 9},
    {"Backspace", false, 8},   {"Space",    false, 32},
    {"Up",        true,  ScanCode::kUp},       {"Down",     true, ScanCode::kDown},
    {"Left",      true,  ScanCode::kLeft},     {"Right",    true, ScanCode::kRight},
    {"Home",      true,  ScanCode::kHome},     {"End",      true, ScanCode::kEnd},
    {"PageUp",    true,  ScanCode::kPageUp},   {"PageDown", true, ScanCode::kPageDown},
    {"Insert",    true,  ScanCode::kInsert},   {"Delete",   true, ScanCode::kDelete},
    {"F1",  true, 59}, {"F2",  true, 60}, {"F3", true, 61}, {"F4", true, 62}, {"F5", true, 63},
    {"F6",  true, 64}, {"F7",  true, 65}, {"F8", true, 66}, {"F9", true, 67}, {"F10", true, 68},
    {"F11", true, ScanCode::kF11},             {"F12",      true, ScanCode::kF12},
}};
// clang-format on

// The next UTF-8 character of a word; nothing for a malformed one.
std::optional<char32_t> NextCharacter(std::string_view& word) {
    const auto lead = static_cast<unsigned char>(word.front());
    const int length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
    if (length == 0 || static_cast<int>(word.size()) < length)
        return std::nullopt;
    char32_t code = length == 1 ? lead : lead & (0x7F >> length);
    for (int i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(word[i]);
        if ((next & 0xC0) != 0x80)
            return std::nullopt;
        code = (code << 6) | (next & 0x3F);
    }
    word.remove_prefix(length);
    return code;
}

}  // namespace

std::optional<std::vector<KeyValue>> KeysOfWord(std::string_view word) {
    for (const NamedKey& key : kNamedKeys) {
        if (key.name == word) {
            return std::vector{key.extended ? ExtendedKey(key.code) : CharacterKey(key.code)};
        }
    }
    std::vector<KeyValue> keys;
    while (!word.empty()) {
        const auto character = NextCharacter(word);
        if (!character)
            return std::nullopt;
        const auto byte = Cp437FromUnicode(*character);
        if (!byte)
            return std::nullopt;
        keys.push_back(CharacterKey(*byte));
    }
    return keys;
}
