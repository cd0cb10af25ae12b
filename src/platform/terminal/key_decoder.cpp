#include "platform/terminal/key_decoder.h"

#include <array>
#include <optional>

#include "console/cp437.h"

namespace {

constexpr unsigned char kEsc = 0x1B;

// The keys without a character, and the PC scan code each gives alone and with a modifier.
enum class Key {
    Up,
    Down,
    Left,
    Right,
    Home,
    End,
    PageUp,
    PageDown,
    Insert,
    Delete,
    F1,
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
    F11,
    F12,
};

struct ScanCodes {
    unsigned char plain;
    unsigned char shift;
    unsigned char ctrl;
    unsigned char alt;
};

// clang-format off
constexpr std::array<ScanCodes, 22> kScanCodes = {{
    //  plain shift  ctrl   alt
    {   72,    72,   141,   152 },  // Up
    {   80,    80,   145,   160 },  // Down
    {   75,    75,   115,   155 },  // Left
    {   77,    77,   116,   157 },  // Right
    {   71,    71,   119,   151 },  // Home
    {   79,    79,   117,   159 },  // End
    {   73,    73,   132,   153 },  // Page Up
    {   81,    81,   118,   161 },  // Page Down
    {   82,    82,   146,   162 },  // Insert
    {   83,    83,   147,   163 },  // Delete
    {   59,    84,    94,   104 },  // F1
    {   60,    85,    95,   105 },  // F2
    {   61,    86,    96,   106 },  // F3
    {   62,    87,    97,   107 },  // F4
    {   63,    88,    98,   108 },  // F5
    {   64,    89,    99,   109 },  // F6
    {   65,    90,   100,   110 },  // F7
    {   66,    91,   101,   111 },  // F8
    {   67,    92,   102,   112 },  // F9
    {   68,    93,   103,   113 },  // F10
    {  133,   135,   137,   139 },  // F11
    {  134,   136,   138,   140 },  // F12
}};

// The final byte of CSI and SS3 sequences that name a key by a letter.
struct LetterKey {
    char final_byte;
    Key key;
};
constexpr std::array<LetterKey, 10> kLetterKeys = {{
    {'A', Key::Up},   {'B', Key::Down}, {'C', Key::Right}, {'D', Key::Left},
    {'H', Key::Home}, {'F', Key::End},
    {'P', Key::F1},   {'Q', Key::F2},   {'R', Key::F3},    {'S', Key::F4},
}};

// CSI n ~: the key by its number, as xterm, the Linux console and rxvt send them.
struct NumberKey {
    int number;
    Key key;
};
constexpr std::array<NumberKey, 20> kNumberKeys = {{
    { 1, Key::Home},   { 2, Key::Insert}, { 3, Key::Delete}, { 4, Key::End},
    { 5, Key::PageUp}, { 6, Key::PageDown}, { 7, Key::Home}, { 8, Key::End},
    {11, Key::F1},  {12, Key::F2},  {13, Key::F3},  {14, Key::F4},  {15, Key::F5},
    {17, Key::F6},  {18, Key::F7},  {19, Key::F8},  {20, Key::F9},  {21, Key::F10},
    {23, Key::F11}, {24, Key::F12},
}};
// clang-format on

// The modifier keys held, from xterm's parameter (1 + shift 1 + alt 2 + ctrl 4 + meta 8) or
// from rxvt's final bytes.
struct Modifiers {
    bool shift = false;
    bool alt = false;
    bool ctrl = false;
};

Modifiers ModifiersOfParameter(int parameter) {
    if (parameter < 2)
        return {};
    const int bits = parameter - 1;
    return Modifiers{(bits & 1) != 0, (bits & 2) != 0, (bits & 4) != 0};
}

KeyValue KeyWith(Key key, Modifiers modifiers) {
    const ScanCodes& codes = kScanCodes[static_cast<int>(key)];
    if (modifiers.ctrl)
        return ExtendedKey(codes.ctrl);
    if (modifiers.alt)
        return ExtendedKey(codes.alt);
    if (modifiers.shift)
        return ExtendedKey(codes.shift);
    return ExtendedKey(codes.plain);
}

// The numbers of "n;m" parameters; empty ones count as 0. Nothing for private or odd ones.
std::optional<std::vector<int>> NumbersOf(std::string_view parameters) {
    std::vector<int> numbers(1, 0);
    for (char c : parameters) {
        if (c == ';') {
            numbers.push_back(0);
        } else if (c >= '0' && c <= '9') {
            if (numbers.back() > 9999)
                return std::nullopt;
            numbers.back() = numbers.back() * 10 + (c - '0');
        } else {
            return std::nullopt;
        }
    }
    return numbers;
}

KeyValue KeyOfTilde(const std::vector<int>& numbers, Modifiers extra) {
    for (const NumberKey& entry : kNumberKeys) {
        if (entry.number != numbers[0])
            continue;
        Modifiers modifiers = numbers.size() > 1 ? ModifiersOfParameter(numbers[1]) : Modifiers{};
        modifiers.shift |= extra.shift;
        modifiers.ctrl |= extra.ctrl;
        return KeyWith(entry.key, modifiers);
    }
    return {};
}

KeyValue KeyOfLetter(char final_byte, const std::vector<int>& numbers) {
    // "1;5D" carries the modifier second; some terminals send it alone, "5D".
    const int modifier = numbers.size() > 1 ? numbers[1] : numbers[0];
    for (const LetterKey& entry : kLetterKeys) {
        if (entry.final_byte == final_byte)
            return KeyWith(entry.key, ModifiersOfParameter(modifier));
    }
    return {};
}

// rxvt sends Shift+arrows as CSI a-d and Ctrl+arrows as SS3 a-d.
KeyValue KeyOfRxvtArrow(char final_byte, Modifiers modifiers) {
    constexpr std::array<Key, 4> kArrows = {Key::Up, Key::Down, Key::Right, Key::Left};
    if (final_byte < 'a' || final_byte > 'd')
        return {};
    return KeyWith(kArrows[final_byte - 'a'], modifiers);
}

// The keypad in application mode sends SS3 and a letter for each of its keys.
KeyValue KeyOfKeypad(char final_byte) {
    constexpr std::string_view kLetters = "jklmnopqrstuvwxyX";
    constexpr std::string_view kCharacters = "*+,-./0123456789=";
    if (final_byte == 'M')
        return CharacterKey(13);
    const std::size_t at = kLetters.find(final_byte);
    if (at == std::string_view::npos)
        return {};
    return CharacterKey(static_cast<unsigned char>(kCharacters[at]));
}

}  // namespace

KeyValue KeyOfSequence(char introducer, std::string_view parameters, char final_byte) {
    if (introducer == '[' && parameters == "[") {
        if (final_byte >= 'A' && final_byte <= 'E') {
            return KeyWith(static_cast<Key>(static_cast<int>(Key::F1) + (final_byte - 'A')), {});
        }
        return {};
    }
    const auto numbers = NumbersOf(parameters);
    if (!numbers)
        return {};
    if (introducer == 'O') {
        if (KeyValue key = KeyOfRxvtArrow(final_byte, Modifiers{.ctrl = true}); !key.empty()) {
            return key;
        }
        if (KeyValue key = KeyOfKeypad(final_byte); !key.empty())
            return key;
        return KeyOfLetter(final_byte, *numbers);
    }
    switch (final_byte) {
        case '~':
            return KeyOfTilde(*numbers, {});
        case '$':
            return KeyOfTilde(*numbers, Modifiers{.shift = true});
        case '^':
            return KeyOfTilde(*numbers, Modifiers{.ctrl = true});
        case '@':
            return KeyOfTilde(*numbers, Modifiers{.shift = true, .ctrl = true});
        case 'Z':
            return ExtendedKey(15);  // Shift+Tab
        default:
            break;
    }
    if (KeyValue key = KeyOfRxvtArrow(final_byte, Modifiers{.shift = true}); !key.empty()) {
        return key;
    }
    return KeyOfLetter(final_byte, *numbers);
}

void KeyDecoder::Feed(std::string_view bytes, std::vector<KeyValue>& keys) {
    for (char byte : bytes)
        FeedByte(static_cast<unsigned char>(byte), keys);
}

void KeyDecoder::Timeout(std::vector<KeyValue>& keys) {
    if (state_ != State::Escape)
        return;
    keys.push_back(CharacterKey(kEsc));
    state_ = State::Ground;
}

void KeyDecoder::FeedByte(unsigned char byte, std::vector<KeyValue>& keys) {
    switch (state_) {
        case State::Ground:
            Ground(byte, keys);
            return;
        case State::Escape:
            Escape(byte, keys);
            return;
        case State::Csi:
        case State::LinuxF:
        case State::Ss3:
        case State::Overlong:
            Csi(byte, keys);
            return;
        case State::Utf8:
            Utf8(byte, keys);
            return;
    }
}

void KeyDecoder::Ground(unsigned char byte, std::vector<KeyValue>& keys) {
    if (byte == kEsc) {
        state_ = State::Escape;
    } else if (byte == '\r' || byte == '\n') {
        keys.push_back(CharacterKey('\r'));
    } else if (byte == 127 || byte == 8) {
        keys.push_back(CharacterKey(8));
    } else if (byte == 0) {
        keys.push_back(ExtendedKey(3));  // Ctrl+Space and Ctrl+2 give NUL, as Ctrl+2 on the PC
    } else if (byte < 0x80) {
        keys.push_back(CharacterKey(byte));
    } else {
        StartUtf8(byte);
    }
}

void KeyDecoder::Escape(unsigned char byte, std::vector<KeyValue>& keys) {
    sequence_.clear();
    if (byte == '[') {
        state_ = State::Csi;
    } else if (byte == 'O') {
        state_ = State::Ss3;
    } else {
        // Anything else came after an Esc key press: first the Esc, then the byte on its own.
        keys.push_back(CharacterKey(kEsc));
        state_ = State::Ground;
        Ground(byte, keys);
    }
}

// The body of a sequence: parameter bytes 0x30-0x3F, intermediate bytes 0x20-0x2F, and a final
// byte 0x40-0x7E that ends it. Any other byte abandons the sequence and counts on its own.
void KeyDecoder::Csi(unsigned char byte, std::vector<KeyValue>& keys) {
    const bool in_body = byte >= 0x20 && byte <= 0x3F;
    const bool final_byte = byte >= 0x40 && byte <= 0x7E;
    if (state_ == State::Csi && sequence_.empty() && byte == '[') {
        state_ = State::LinuxF;
        sequence_.push_back('[');
        return;
    }
    if (in_body && state_ != State::LinuxF) {
        if (state_ == State::Overlong)
            return;
        if (sequence_.size() >= kMaxSequenceBytes) {
            state_ = State::Overlong;
            return;
        }
        sequence_ += static_cast<char>(byte);
        return;
    }
    if (final_byte) {
        if (state_ != State::Overlong) {
            const char introducer = state_ == State::Ss3 ? 'O' : '[';
            KeyValue key = KeyOfSequence(introducer, sequence_, static_cast<char>(byte));
            if (!key.empty())
                keys.push_back(std::move(key));
        }
        state_ = State::Ground;
        return;
    }
    state_ = State::Ground;
    Ground(byte, keys);
}

void KeyDecoder::StartUtf8(unsigned char byte) {
    if (byte >= 0xC2 && byte <= 0xDF) {
        code_point_ = byte & 0x1F;
        continuation_bytes_ = 1;
        minimum_code_point_ = 0x80;
    } else if (byte >= 0xE0 && byte <= 0xEF) {
        code_point_ = byte & 0x0F;
        continuation_bytes_ = 2;
        minimum_code_point_ = 0x800;
    } else if (byte >= 0xF0 && byte <= 0xF4) {
        code_point_ = byte & 0x07;
        continuation_bytes_ = 3;
        minimum_code_point_ = 0x10000;
    } else {
        return;  // not a lead byte: dropped
    }
    state_ = State::Utf8;
}

void KeyDecoder::Utf8(unsigned char byte, std::vector<KeyValue>& keys) {
    if ((byte & 0xC0) != 0x80) {
        // A character cut short is dropped; the byte starts something new.
        state_ = State::Ground;
        Ground(byte, keys);
        return;
    }
    code_point_ = (code_point_ << 6) | (byte & 0x3F);
    if (--continuation_bytes_ > 0)
        return;
    state_ = State::Ground;
    const bool valid = code_point_ >= minimum_code_point_ && code_point_ <= 0x10FFFF &&
                       (code_point_ < 0xD800 || code_point_ > 0xDFFF);
    if (!valid)
        return;
    const auto character = Cp437FromUnicode(code_point_);
    if (character && *character >= 0x80)
        keys.push_back(CharacterKey(*character));
}
