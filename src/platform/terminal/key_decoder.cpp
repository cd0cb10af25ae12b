#include "platform/terminal/key_decoder.h"

#include <algorithm>
#include <array>
#include <optional>

#include "console/alt_keys.h"
#include "console/cp437.h"

namespace {

constexpr unsigned char kBell = 0x07;
constexpr unsigned char kEsc = 0x1B;
// Cancel and Substitute end any report string unfinished.
constexpr unsigned char kCancel = 0x18;
constexpr unsigned char kSubstitute = 0x1A;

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

Modifiers Together(Modifiers modifiers, Modifiers extra) {
    modifiers.shift |= extra.shift;
    modifiers.alt |= extra.alt;
    modifiers.ctrl |= extra.ctrl;
    return modifiers;
}

KeyValue KeyOfTilde(const std::vector<int>& numbers, Modifiers extra) {
    for (const NumberKey& entry : kNumberKeys) {
        if (entry.number != numbers[0])
            continue;
        const Modifiers modifiers =
            numbers.size() > 1 ? ModifiersOfParameter(numbers[1]) : Modifiers{};
        return KeyWith(entry.key, Together(modifiers, extra));
    }
    return {};
}

KeyValue KeyOfLetter(char final_byte, const std::vector<int>& numbers, Modifiers extra) {
    // "1;5D" carries the modifier second; some terminals send it alone, "5D".
    const int modifier = numbers.size() > 1 ? numbers[1] : numbers[0];
    for (const LetterKey& entry : kLetterKeys) {
        if (entry.final_byte == final_byte)
            return KeyWith(entry.key, Together(ModifiersOfParameter(modifier), extra));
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

// Alt with a key that sends a control byte. The PC gives Alt+Enter, Alt+Backspace and Alt+Tab
// scan codes of their own; Ctrl+Alt with a letter gives nothing.
KeyValue AltKeyOfControl(unsigned char byte) {
    switch (byte) {
        case '\r':
        case '\n':
            return ExtendedKey(28);
        case 8:
        case 127:
            return ExtendedKey(14);
        case '\t':
            return ExtendedKey(165);
        default:
            return {};
    }
}

bool IsUtf8Continuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

// The lead bytes of two-byte UTF-8 characters, the longest form a mouse report value takes.
bool IsUtf8PairLead(unsigned char byte) {
    return byte >= 0xC2 && byte <= 0xDF;
}

}  // namespace

namespace {

KeyValue KeyOfSs3(char final_byte, const std::vector<int>& numbers, bool alt) {
    if (KeyValue key = KeyOfRxvtArrow(final_byte, Modifiers{.alt = alt, .ctrl = true});
        !key.empty()) {
        return key;
    }
    if (KeyValue key = KeyOfKeypad(final_byte); !key.empty())
        return alt ? KeyValue{} : key;  // Alt with a keypad key: nothing
    return KeyOfLetter(final_byte, numbers, Modifiers{.alt = alt});
}

KeyValue KeyOfCsi(char final_byte, const std::vector<int>& numbers, bool alt) {
    switch (final_byte) {
        case '~':
            return KeyOfTilde(numbers, Modifiers{.alt = alt});
        case '$':
            return KeyOfTilde(numbers, Modifiers{.shift = true, .alt = alt});
        case '^':
            return KeyOfTilde(numbers, Modifiers{.alt = alt, .ctrl = true});
        case '@':
            return KeyOfTilde(numbers, Modifiers{.shift = true, .alt = alt, .ctrl = true});
        case 'Z':
            return alt ? KeyValue{} : ExtendedKey(15);  // Shift+Tab
        case 'R':
            // A row and a column: the answer to a query of the cursor position. Ctrl, Alt or
            // Shift with F3 in this form look the same; the game has no use for them.
            if (numbers.size() == 2)
                return {};
            break;
        default:
            break;
    }
    if (KeyValue key = KeyOfRxvtArrow(final_byte, Modifiers{.shift = true, .alt = alt});
        !key.empty()) {
        return key;
    }
    return KeyOfLetter(final_byte, numbers, Modifiers{.alt = alt});
}

}  // namespace

KeyValue KeyOfSequence(char introducer, std::string_view parameters, char final_byte, bool alt) {
    if (introducer == '[' && parameters == "[") {
        if (final_byte >= 'A' && final_byte <= 'E') {
            const int f1 = static_cast<int>(Key::F1);
            return KeyWith(static_cast<Key>(f1 + (final_byte - 'A')), Modifiers{.alt = alt});
        }
        return {};
    }
    // Private parameters ("<", "?", ">") only come in reports: the mouse in its SGR form, the
    // answers about the terminal's attributes and modes.
    const auto numbers = NumbersOf(parameters);
    if (!numbers)
        return {};
    return introducer == 'O' ? KeyOfSs3(final_byte, *numbers, alt)
                             : KeyOfCsi(final_byte, *numbers, alt);
}

void KeyDecoder::Watched(Instant now) {
    quiet_until_ = std::max(quiet_until_, now);
}

void KeyDecoder::NothingWaiting(Instant now, std::vector<KeyValue>& keys) {
    Watched(now);
    if (Pending() && now >= pending_since_ + kGrace)
        GiveUp(keys);
}

Instant KeyDecoder::LookAgainBy(Instant deadline) const {
    if (!Pending())
        return deadline;
    return std::min(deadline, pending_since_ + kGrace);
}

void KeyDecoder::Feed(std::string_view bytes, std::vector<KeyValue>& keys) {
    for (char byte : bytes)
        FeedByte(static_cast<unsigned char>(byte), keys);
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
        case State::Mouse:
            Mouse(byte, keys);
            return;
        case State::String:
        case State::StringEscape:
            String(byte, keys);
            return;
        case State::Utf8:
            Utf8(byte, keys);
            return;
    }
}

// Whatever starts here can have arrived no earlier than the last moment the terminal was seen
// with nothing new; its grace counts from then.
void KeyDecoder::Ground(unsigned char byte, std::vector<KeyValue>& keys) {
    alt_ = false;
    if (byte == kEsc) {
        state_ = State::Escape;
        pending_since_ = quiet_until_;
    } else if (byte == '\r' || byte == '\n') {
        keys.push_back(CharacterKey('\r'));
    } else if (byte == 127 || byte == 8) {
        keys.push_back(CharacterKey(8));
    } else if (byte == 0) {
        keys.push_back(ExtendedKey(3));  // Ctrl+Space and Ctrl+2 give NUL, as Ctrl+2 on the PC
    } else if (byte < 0x80) {
        keys.push_back(CharacterKey(byte));
    } else if (StartUtf8(byte)) {
        pending_since_ = quiet_until_;
    }
}

void KeyDecoder::Escape(unsigned char byte, std::vector<KeyValue>& keys) {
    switch (byte) {
        case '[':
            EnterSequence(State::Csi, '[');
            return;
        case 'O':
            EnterSequence(State::Ss3, 'O');
            return;
        case ']':  // an operating system command: colours, titles, the clipboard
        case 'P':  // a device control string: capabilities, settings, the terminal's version
        case '_':  // an application program command
            EnterSequence(State::String, static_cast<char>(byte));
            return;
        case kEsc:
            // ESC ESC may still become Alt with a sequence (ESC ESC [ A is Alt+Up); a third ESC
            // makes the first the Esc key.
            if (alt_)
                keys.push_back(CharacterKey(kEsc));
            alt_ = true;
            return;
        default:
            break;
    }
    if (alt_) {
        keys.push_back(CharacterKey(kEsc));  // ESC ESC and no sequence: the first was the Esc key
        alt_ = false;
    }
    AltWith(byte, keys);
}

// The byte after one ESC: Alt with that key, which on the PC has no character.
void KeyDecoder::AltWith(unsigned char byte, std::vector<KeyValue>& keys) {
    state_ = State::Ground;
    KeyValue key;
    if (byte >= 0x20 && byte < 0x7F) {
        key = AltKeyOf(byte);
    } else if (byte < 0x80) {
        key = AltKeyOfControl(byte);
    } else if (StartUtf8(byte)) {
        alt_ = true;  // Alt with a character beyond ASCII: nothing, once the character is whole
        return;
    } else {
        key = CharacterKey(kEsc);  // no character follows: the Esc key, and the byte is dropped
    }
    if (!key.empty())
        keys.push_back(std::move(key));
}

void KeyDecoder::EnterSequence(State state, char introducer) {
    state_ = state;
    introducer_ = introducer;
    body_ = false;
    sequence_.clear();
}

// The body of a sequence: parameter bytes 0x30-0x3F, intermediate bytes 0x20-0x2F, and a final
// byte 0x40-0x7E that ends it. Any other byte abandons the sequence and counts on its own.
void KeyDecoder::Csi(unsigned char byte, std::vector<KeyValue>& keys) {
    const bool in_body = byte >= 0x20 && byte <= 0x3F;
    if (state_ == State::Csi && !body_ && byte == '[') {
        state_ = State::LinuxF;
        body_ = true;
        sequence_.push_back('[');
        return;
    }
    if (in_body && state_ != State::LinuxF) {
        body_ = true;
        if (state_ == State::Overlong)
            return;
        if (sequence_.size() >= kMaxSequenceBytes) {
            state_ = State::Overlong;
            return;
        }
        sequence_ += static_cast<char>(byte);
        return;
    }
    if (byte >= 0x40 && byte <= 0x7E) {
        FinalByte(byte, keys);
        return;
    }
    state_ = State::Ground;
    Ground(byte, keys);
}

void KeyDecoder::FinalByte(unsigned char byte, std::vector<KeyValue>& keys) {
    const State state = state_;
    state_ = State::Ground;
    if (state == State::Overlong)
        return;
    if (state == State::Csi && !body_ && byte == 'M') {
        // ESC [ M: a mouse report of the oldest form, three values follow.
        state_ = State::Mouse;
        mouse_values_ = 3;
        mouse_lead_ = false;
        return;
    }
    const char introducer = state == State::Ss3 ? 'O' : '[';
    KeyValue key = KeyOfSequence(introducer, sequence_, static_cast<char>(byte), alt_);
    if (!key.empty())
        keys.push_back(std::move(key));
}

// A value of a mouse report after ESC [ M is one byte, 32 plus the button or the position, or,
// when the terminal was asked for its UTF-8 form, that number as a UTF-8 character of one or two
// bytes. A two-byte lead is taken together with a continuation byte after it, and as a value of
// its own otherwise; either way every byte of the report is consumed.
void KeyDecoder::Mouse(unsigned char byte, std::vector<KeyValue>& keys) {
    if (mouse_lead_) {
        mouse_lead_ = false;
        --mouse_values_;  // the lead's value, with this byte or without it
        if (IsUtf8Continuation(byte)) {
            if (mouse_values_ == 0)
                state_ = State::Ground;
            return;
        }
        if (mouse_values_ == 0) {
            state_ = State::Ground;
            Ground(byte, keys);
            return;
        }
    }
    if (IsUtf8PairLead(byte)) {
        mouse_lead_ = true;
        return;
    }
    if (--mouse_values_ == 0)
        state_ = State::Ground;
}

// A report string ends with BEL or with ESC \ (the string terminator); its content gives nothing.
void KeyDecoder::String(unsigned char byte, std::vector<KeyValue>& keys) {
    if (state_ == State::StringEscape) {
        if (byte == '\\') {
            state_ = State::Ground;
            return;
        }
        // The ESC ended the string; it starts something of its own.
        state_ = State::Escape;
        alt_ = false;
        Escape(byte, keys);
        return;
    }
    body_ = true;
    if (byte == kBell || byte == kCancel || byte == kSubstitute) {
        state_ = State::Ground;
    } else if (byte == kEsc) {
        state_ = State::StringEscape;
    }
}

bool KeyDecoder::StartUtf8(unsigned char byte) {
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
        return false;  // not a lead byte: dropped
    }
    state_ = State::Utf8;
    return true;
}

void KeyDecoder::Utf8(unsigned char byte, std::vector<KeyValue>& keys) {
    if (!IsUtf8Continuation(byte)) {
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
    if (!valid || alt_)
        return;
    const auto character = Cp437FromUnicode(code_point_);
    if (character && *character >= 0x80)
        keys.push_back(CharacterKey(*character));
}

// Nothing more came within the grace. A lone ESC was the Esc key (ESC ESC two of them), ESC and
// an introducer alone were Alt with that key; the rest of anything else was cut off and gives
// nothing.
void KeyDecoder::GiveUp(std::vector<KeyValue>& keys) {
    const State state = state_;
    state_ = State::Ground;
    switch (state) {
        case State::Escape:
            keys.push_back(CharacterKey(kEsc));
            if (alt_)
                keys.push_back(CharacterKey(kEsc));
            break;
        case State::Csi:
        case State::Ss3:
        case State::String:
            if (!body_ && !alt_) {
                KeyValue key = AltKeyOf(static_cast<unsigned char>(introducer_));
                if (!key.empty())
                    keys.push_back(std::move(key));
            }
            break;
        default:
            break;
    }
    alt_ = false;
}
