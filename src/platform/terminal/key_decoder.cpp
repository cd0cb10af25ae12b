#include "platform/terminal/key_decoder.h"

#include <algorithm>
#include <array>
#include <optional>

#include "console/cp437.h"
#include "console/pc_keyboard.h"
#include "console/utf8.h"

namespace {

constexpr unsigned char kBell = 0x07;
constexpr unsigned char kEsc = 0x1B;
// Cancel and Substitute end any report string unfinished.
constexpr unsigned char kCancel = 0x18;
constexpr unsigned char kSubstitute = 0x1A;
// The 8-bit forms of ESC [, ESC ] and ESC \.
constexpr char32_t kCsi8 = 0x9B;
constexpr char32_t kOsc8 = 0x9D;
constexpr unsigned char kSt8 = 0x9C;
constexpr unsigned char kUtf8C1Lead = 0xC2;  // U+0080 to U+00BF: C2 and the byte itself

bool IsParameterByte(unsigned char byte) {
    return byte >= 0x30 && byte <= 0x3F;
}
bool IsFinalByte(unsigned char byte) {
    return byte >= 0x40 && byte <= 0x7E;
}

// The final byte of CSI and SS3 sequences that name a key by a letter.
struct LetterKey {
    char final_byte;
    unsigned char key;
};
// clang-format off
constexpr std::array<LetterKey, 10> kLetterKeys = {{
    {'A', ScanCode::kUp},   {'B', ScanCode::kDown}, {'C', ScanCode::kRight}, {'D', ScanCode::kLeft},
    {'H', ScanCode::kHome}, {'F', ScanCode::kEnd},
    {'P', ScanCode::kF1},   {'Q', ScanCode::kF2},   {'R', ScanCode::kF3},    {'S', ScanCode::kF4},
}};
// clang-format on

// CSI n ~: the key by its number, as xterm, the Linux console and rxvt send them.
struct NumberKey {
    int number;
    unsigned char key;
};
// clang-format off
constexpr std::array<NumberKey, 20> kNumberKeys = {{
    { 1, ScanCode::kHome},   { 2, ScanCode::kInsert},   { 3, ScanCode::kDelete},
    { 4, ScanCode::kEnd},    { 5, ScanCode::kPageUp},   { 6, ScanCode::kPageDown},
    { 7, ScanCode::kHome},   { 8, ScanCode::kEnd},
    {11, ScanCode::kF1},     {12, ScanCode::kF2},       {13, ScanCode::kF3},
    {14, ScanCode::kF4},     {15, ScanCode::kF5},       {17, ScanCode::kF6},
    {18, ScanCode::kF7},     {19, ScanCode::kF8},       {20, ScanCode::kF9},
    {21, ScanCode::kF10},    {23, ScanCode::kF11},      {24, ScanCode::kF12},
}};
// clang-format on

// The modifier keys held, from xterm's parameter (1 + shift 1 + alt 2 + ctrl 4 + meta 8).
KeyModifiers ModifiersOfParameter(int parameter) {
    if (parameter < 2)
        return {};
    const int bits = parameter - 1;
    return KeyModifiers{.shift = (bits & 1) != 0, .ctrl = (bits & 4) != 0, .alt = (bits & 2) != 0};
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

// rxvt ends the sequence of a key with Shift in "$" (CSI 11 $ is Shift+F1), a byte that is
// otherwise an intermediate one, as in the answer about a mode (CSI 2026 ; 2 $ y). After a
// plain number it can only be rxvt's.
bool IsPlainNumber(std::string_view parameters) {
    return !parameters.empty() && std::all_of(parameters.begin(), parameters.end(),
                                              [](char c) { return c >= '0' && c <= '9'; });
}

KeyModifiers Together(KeyModifiers modifiers, KeyModifiers extra) {
    modifiers.shift |= extra.shift;
    modifiers.ctrl |= extra.ctrl;
    modifiers.alt |= extra.alt;
    return modifiers;
}

KeyValue KeyOfTilde(const std::vector<int>& numbers, KeyModifiers extra) {
    for (const NumberKey& entry : kNumberKeys) {
        if (entry.number != numbers[0])
            continue;
        const KeyModifiers modifiers =
            numbers.size() > 1 ? ModifiersOfParameter(numbers[1]) : KeyModifiers{};
        return PcKeyValue(entry.key, Together(modifiers, extra));
    }
    return {};
}

KeyValue KeyOfLetter(char final_byte, const std::vector<int>& numbers, KeyModifiers extra) {
    // "1;5D" carries the modifier second; some terminals send it alone, "5D".
    const int modifier = numbers.size() > 1 ? numbers[1] : numbers[0];
    for (const LetterKey& entry : kLetterKeys) {
        if (entry.final_byte == final_byte)
            return PcKeyValue(entry.key, Together(ModifiersOfParameter(modifier), extra));
    }
    return {};
}

// rxvt sends Shift+arrows as CSI a-d and Ctrl+arrows as SS3 a-d.
KeyValue KeyOfRxvtArrow(char final_byte, KeyModifiers modifiers) {
    constexpr std::array<unsigned char, 4> kArrows = {ScanCode::kUp, ScanCode::kDown,
                                                      ScanCode::kRight, ScanCode::kLeft};
    if (final_byte < 'a' || final_byte > 'd')
        return {};
    return PcKeyValue(kArrows[final_byte - 'a'], modifiers);
}

// The keypad in application mode sends SS3 and a letter for each of its keys.
KeyValue KeyOfKeypad(char final_byte) {
    constexpr std::string_view kLetters = "jklmnopqrstuvwxyX";
    constexpr std::string_view kCharacters = "*+,-./0123456789=";
    if (final_byte == 'M')
        return PcKeyValue(ScanCode::kEnter, {});
    const std::size_t at = kLetters.find(final_byte);
    if (at == std::string_view::npos)
        return {};
    return CharacterKey(static_cast<unsigned char>(kCharacters[at]));
}

// The key that sends a control byte, with Ctrl where the byte says so: Enter sends CR (or LF),
// Backspace DEL (or BS), Tab HT, Ctrl with a letter the letter's control character, and
// Ctrl+Space and Ctrl+2 NUL, which the PC gives for Ctrl+2. Nothing for the others (ESC, and
// the bytes 28-31 of Ctrl with signs), which no key of the table sends.
struct ControlKey {
    unsigned char key;
    KeyModifiers held;
};
std::optional<ControlKey> KeyOfControlByte(unsigned char byte) {
    switch (byte) {
        case '\r':
        case '\n':
            return ControlKey{ScanCode::kEnter, {}};
        case 8:
        case 127:
            return ControlKey{ScanCode::kBackspace, {}};
        case '\t':
            return ControlKey{ScanCode::kTab, {}};
        case 0:
            return ControlKey{ScanCode::kTwo, {.ctrl = true}};
        default:
            break;
    }
    if (byte >= 1 && byte <= 26)
        return ControlKey{*PcKeyOfCharacter(U'a' + (byte - 1)), {.ctrl = true}};
    return std::nullopt;
}

KeyValue KeyOfSs3(char final_byte, const std::vector<int>& numbers, bool alt) {
    if (KeyValue key = KeyOfRxvtArrow(final_byte, KeyModifiers{.ctrl = true, .alt = alt});
        !key.empty()) {
        return key;
    }
    if (KeyValue key = KeyOfKeypad(final_byte); !key.empty())
        return alt ? KeyValue{} : key;  // Alt with a keypad key: nothing
    return KeyOfLetter(final_byte, numbers, KeyModifiers{.alt = alt});
}

KeyValue KeyOfCsi(char final_byte, const std::vector<int>& numbers, bool alt) {
    switch (final_byte) {
        case '~':
            return KeyOfTilde(numbers, KeyModifiers{.alt = alt});
        case '$':
            return KeyOfTilde(numbers, KeyModifiers{.shift = true, .alt = alt});
        case '^':
            return KeyOfTilde(numbers, KeyModifiers{.ctrl = true, .alt = alt});
        case '@':
            return KeyOfTilde(numbers, KeyModifiers{.shift = true, .ctrl = true, .alt = alt});
        case 'Z':
            return PcKeyValue(ScanCode::kTab, KeyModifiers{.shift = true, .alt = alt});  // back tab
        case 'R':
            // A row and a column: the answer to a query of the cursor position. Ctrl, Alt or
            // Shift with F3 in this form look the same; the game has no use for them.
            if (numbers.size() == 2)
                return {};
            break;
        default:
            break;
    }
    if (KeyValue key = KeyOfRxvtArrow(final_byte, KeyModifiers{.shift = true, .alt = alt});
        !key.empty()) {
        return key;
    }
    return KeyOfLetter(final_byte, numbers, KeyModifiers{.alt = alt});
}

// The key of a finished escape sequence: introducer '[' or 'O', the parameter bytes, the final
// byte, and whether an ESC came before it (Alt). Empty for a sequence that is no key the game
// knows, and for the terminal's reports.
KeyValue KeyOfSequence(char introducer, std::string_view parameters, char final_byte, bool alt) {
    if (introducer == '[' && parameters == "[") {
        // The Linux console's F1-F5.
        if (final_byte >= 'A' && final_byte <= 'E') {
            const auto key = static_cast<unsigned char>(ScanCode::kF1 + (final_byte - 'A'));
            return PcKeyValue(key, KeyModifiers{.alt = alt});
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

// Alt with a character key: the key whose label the character is, or nothing.
KeyValue AltKeyOfCharacter(unsigned char character) {
    const auto key = PcKeyOfCharacter(character);
    return key ? PcKeyValue(*key, KeyModifiers{.alt = true}) : KeyValue{};
}

}  // namespace

void KeyDecoder::Watched(Instant now) {
    quiet_until_ = std::max(quiet_until_, now);
}

void KeyDecoder::NothingWaiting(Instant now, std::vector<KeyValue>& keys) {
    Watched(now);
    if (Pending() && now >= pending_since_ + Grace())
        GiveUp(now, keys);
}

Instant KeyDecoder::LookAgainBy(Instant deadline) const {
    if (!Pending())
        return deadline;
    return std::min(deadline, pending_since_ + Grace());
}

// A lone ESC, an introducer alone or a character may be a key typed by hand; once a sequence has
// more, only the terminal can have sent it, and its rest is waited for longer.
Instant KeyDecoder::Grace() const {
    switch (state_) {
        case State::Csi:
        case State::Ss3:
        case State::LinuxF:
        case State::Overlong:
        case State::String:
        case State::StringEscape:
            return body_ ? kReportGrace : kGrace;
        case State::Mouse:
            return kReportGrace;
        default:
            return kGrace;
    }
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
        case State::Tail:
            Tail(byte, keys);
            return;
    }
}

// Whatever starts here can have arrived no earlier than the last moment the terminal was seen
// with nothing new; its grace counts from then.
void KeyDecoder::Ground(unsigned char byte, std::vector<KeyValue>& keys) {
    alt_ = false;
    if (StartTail(byte))
        return;
    if (StartEightBit(byte, StringForm::Raw)) {
        pending_since_ = quiet_until_;
    } else if (byte == kEsc) {
        state_ = State::Escape;
        pending_since_ = quiet_until_;
    } else if (const auto control = KeyOfControlByte(byte)) {
        keys.push_back(PcKeyValue(control->key, control->held));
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
        key = AltKeyOfCharacter(byte);
    } else if (byte < 0x80) {
        if (auto control = KeyOfControlByte(byte)) {
            control->held.alt = true;
            key = PcKeyValue(control->key, control->held);
        }
    } else if (StartUtf8(byte)) {
        alt_ = true;  // Alt with a character beyond ASCII: nothing, once the character is whole
        return;
    } else {
        // No character follows: the Esc key, and the byte is dropped unless it starts a sequence.
        keys.push_back(CharacterKey(kEsc));
        if (StartEightBit(byte, StringForm::Raw))
            return;
    }
    if (!key.empty())
        keys.push_back(std::move(key));
}

void KeyDecoder::EnterSequence(State state, char introducer) {
    state_ = state;
    introducer_ = introducer;
    body_ = false;
    sequence_.clear();
    string_form_ = StringForm::SevenBit;
    string_c2_ = false;
}

// CSI and OSC in one byte, or as their UTF-8 characters: as ESC [ and ESC ].
bool KeyDecoder::StartEightBit(char32_t control, StringForm form) {
    if (control == kCsi8) {
        EnterSequence(State::Csi, '[');
    } else if (control == kOsc8) {
        EnterSequence(State::String, ']');
        string_form_ = form;
    } else {
        return false;
    }
    return true;
}

// After a sequence with a body was given up, parameter bytes may be its tail; they are held to
// see how they end.
bool KeyDecoder::StartTail(unsigned char byte) {
    if (!tail_expected_)
        return false;
    tail_expected_ = false;
    if (quiet_until_ > given_up_at_ + kTailWindow)
        return false;
    // What was cut just before its final byte: ESC [ alone may have been Alt+[ and a typed key
    // after it, but a sequence with parameters was the terminal's.
    if (tail_after_body_ && IsFinalByte(byte))
        return true;
    if (!IsParameterByte(byte))
        return false;
    state_ = State::Tail;
    sequence_.assign(1, static_cast<char>(byte));
    pending_since_ = quiet_until_;
    return true;
}

// A final byte after them makes them the tail of what was given up, and it all goes. Anything
// else, or more than a sequence holds, makes them typed characters.
void KeyDecoder::Tail(unsigned char byte, std::vector<KeyValue>& keys) {
    if (IsParameterByte(byte) && sequence_.size() < kMaxSequenceBytes) {
        sequence_ += static_cast<char>(byte);
        return;
    }
    if (IsFinalByte(byte)) {
        state_ = State::Ground;
        return;
    }
    ReleaseTail(keys);
    Ground(byte, keys);
}

void KeyDecoder::ReleaseTail(std::vector<KeyValue>& keys) {
    state_ = State::Ground;
    for (char c : sequence_)
        keys.push_back(CharacterKey(static_cast<unsigned char>(c)));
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
    if (byte == '$' && state_ == State::Csi && IsPlainNumber(sequence_)) {
        FinalByte(byte, keys);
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
    if (Utf8Length(byte) == 2) {  // two bytes are the longest form a value takes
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
    const bool terminator = (string_form_ == StringForm::Raw && byte == kSt8) ||
                            (string_form_ == StringForm::Utf8 && string_c2_ && byte == kSt8);
    string_c2_ = byte == kUtf8C1Lead;
    if (byte == kBell || byte == kCancel || byte == kSubstitute || terminator) {
        state_ = State::Ground;
    } else if (byte == kEsc) {
        state_ = State::StringEscape;
    }
}

bool KeyDecoder::StartUtf8(unsigned char byte) {
    character_length_ = Utf8Length(byte);
    if (character_length_ < 2)
        return false;  // not a lead byte: dropped
    character_.assign(1, static_cast<char>(byte));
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
    character_ += static_cast<char>(byte);
    if (static_cast<int>(character_.size()) < character_length_)
        return;
    state_ = State::Ground;
    const auto code_point = Utf8Character(character_);
    if (code_point && StartEightBit(*code_point, StringForm::Utf8))
        return;  // its grace counts from the character's first byte
    if (!code_point || alt_)
        return;
    const auto character = Cp437FromUnicode(*code_point);
    if (character && *character >= 0x80)
        keys.push_back(CharacterKey(*character));
}

// Nothing more came within the grace. A lone ESC was the Esc key (ESC ESC two of them), ESC and
// an introducer alone were Alt with that key; the rest of anything else was cut off and gives
// nothing.
void KeyDecoder::GiveUp(Instant now, std::vector<KeyValue>& keys) {
    const State state = state_;
    state_ = State::Ground;
    if ((state == State::Csi || state == State::Overlong) && introducer_ == '[') {
        tail_expected_ = true;
        tail_after_body_ = body_;
        given_up_at_ = now;
    }
    switch (state) {
        case State::Tail:
            ReleaseTail(keys);
            break;
        case State::Escape:
            keys.push_back(CharacterKey(kEsc));
            if (alt_)
                keys.push_back(CharacterKey(kEsc));
            break;
        case State::Csi:
        case State::Ss3:
        case State::String:
            if (!body_ && !alt_) {
                KeyValue key = AltKeyOfCharacter(static_cast<unsigned char>(introducer_));
                if (!key.empty())
                    keys.push_back(std::move(key));
            }
            break;
        default:
            break;
    }
    alt_ = false;
}
