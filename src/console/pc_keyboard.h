// The PC's keyboard: the key values the game reads, the keys by their scan codes, and one table
// of what each key gives alone and with Shift, Ctrl or Alt.
//
// A key value is a text of 0, 1 or 2 bytes: empty (no key), one code page 437 character, or NUL
// followed by the PC scan code of a key that has no character. The table holds the values of the
// PC's keyboard handling (its enhanced functions, which know F11, F12 and the cursor block with
// Ctrl and Alt). Every front end describes what its host reports as a key of this table and the
// modifiers held, and asks here: the terminal, the window and the page give the same value for
// the same key stroke, and the screenshot tool's key names are the names of this table.
//
// The characters the keys type come from the host, in the user's layout; the table's plain and
// Shift columns of the character keys are those of the US layout built into the PC, and the
// front ends only ask it for the keys without a character and for Ctrl and Alt.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

using KeyValue = std::string;

// The key value of a key without a character.
inline KeyValue ExtendedKey(unsigned char scan_code) {
    return KeyValue{'\0', static_cast<char>(scan_code)};
}

// The key value of a key with a character.
inline KeyValue CharacterKey(unsigned char character) {
    return KeyValue(1, static_cast<char>(character));
}

// A key value fixed when the program is built, for the tables that compare keys. Being a
// constant it is in place before any code runs: a table copying key values that are made at
// start-up could copy them before they are made, since nothing orders the start-up of one file
// before another's. Written as its character ("s", "\r", "" for no key), or Extended(kUp).
class KeyConstant {
  public:
    // Implicit, so that a row of a table reads "s".
    template <std::size_t N>
    requires(N <= 2) consteval KeyConstant(const char (&character)[N])
        : bytes_{character[0], '\0'}, size_(N - 1) {}

    static consteval KeyConstant Extended(unsigned char scan_code) {
        KeyConstant key("");
        key.bytes_[1] = static_cast<char>(scan_code);
        key.size_ = 2;
        return key;
    }

    constexpr std::string_view View() const { return {bytes_, size_}; }

    friend constexpr bool operator==(const KeyConstant& constant, std::string_view key) {
        return constant.View() == key;
    }

  private:
    char bytes_[2];
    std::size_t size_;
};

// The keys of the table, by their scan code: for a key without a character the code it gives
// alone (F11 and F12 give codes of their own, not the key's number on the keyboard), for a key
// with one the number of the key, which is also what Alt with a letter gives. Then the codes of
// the combinations that the game and the number entry compare with.
namespace ScanCode {
inline constexpr unsigned char kEsc = 1;
inline constexpr unsigned char kOne = 2;  // the digit row: 1..9 are 2..10, 0 is 11
inline constexpr unsigned char kTwo = 3;
inline constexpr unsigned char kThree = 4;
inline constexpr unsigned char kFour = 5;
inline constexpr unsigned char kFive = 6;
inline constexpr unsigned char kSix = 7;
inline constexpr unsigned char kSeven = 8;
inline constexpr unsigned char kEight = 9;
inline constexpr unsigned char kNine = 10;
inline constexpr unsigned char kZero = 11;
inline constexpr unsigned char kBackspace = 14;
inline constexpr unsigned char kTab = 15;
inline constexpr unsigned char kQ = 16;
inline constexpr unsigned char kW = 17;
inline constexpr unsigned char kE = 18;
inline constexpr unsigned char kR = 19;
inline constexpr unsigned char kT = 20;
inline constexpr unsigned char kY = 21;
inline constexpr unsigned char kU = 22;
inline constexpr unsigned char kI = 23;
inline constexpr unsigned char kO = 24;
inline constexpr unsigned char kP = 25;
inline constexpr unsigned char kEnter = 28;
inline constexpr unsigned char kA = 30;
inline constexpr unsigned char kS = 31;
inline constexpr unsigned char kD = 32;
inline constexpr unsigned char kF = 33;
inline constexpr unsigned char kG = 34;
inline constexpr unsigned char kH = 35;
inline constexpr unsigned char kJ = 36;
inline constexpr unsigned char kK = 37;
inline constexpr unsigned char kL = 38;
inline constexpr unsigned char kZ = 44;
inline constexpr unsigned char kX = 45;
inline constexpr unsigned char kC = 46;
inline constexpr unsigned char kV = 47;
inline constexpr unsigned char kB = 48;
inline constexpr unsigned char kN = 49;
inline constexpr unsigned char kM = 50;
inline constexpr unsigned char kSpace = 57;
inline constexpr unsigned char kF1 = 59;  // F1..F10 are 59..68
inline constexpr unsigned char kF2 = 60;
inline constexpr unsigned char kF3 = 61;
inline constexpr unsigned char kF4 = 62;
inline constexpr unsigned char kF5 = 63;
inline constexpr unsigned char kF6 = 64;
inline constexpr unsigned char kF7 = 65;
inline constexpr unsigned char kF8 = 66;
inline constexpr unsigned char kF9 = 67;
inline constexpr unsigned char kF10 = 68;
inline constexpr unsigned char kHome = 71;
inline constexpr unsigned char kUp = 72;
inline constexpr unsigned char kPageUp = 73;
inline constexpr unsigned char kLeft = 75;
inline constexpr unsigned char kRight = 77;
inline constexpr unsigned char kEnd = 79;
inline constexpr unsigned char kDown = 80;
inline constexpr unsigned char kPageDown = 81;
inline constexpr unsigned char kInsert = 82;
inline constexpr unsigned char kDelete = 83;
inline constexpr unsigned char kF11 = 133;
inline constexpr unsigned char kF12 = 134;

inline constexpr unsigned char kCtrlLeft = 115;
inline constexpr unsigned char kCtrlRight = 116;
inline constexpr unsigned char kCtrlEnd = 117;
}  // namespace ScanCode

// The modifier keys held with a key.
struct KeyModifiers {
    bool shift = false;
    bool ctrl = false;
    bool alt = false;
};

// What a key gives with one set of modifiers: nothing, a character, or NUL and a scan code.
struct PcKeyCode {
    enum class Kind : unsigned char { None, Character, Extended };
    Kind kind = Kind::None;
    unsigned char code = 0;

    KeyValue Value() const;
    friend bool operator==(const PcKeyCode&, const PcKeyCode&) = default;
};

// One key of the table.
struct PcKey {
    unsigned char scan_code;  // its name in ScanCode
    std::string_view name;    // its name in key scripts: "Enter", "Up", "F1", "a", "1"
    PcKeyCode plain;
    PcKeyCode shift;
    PcKeyCode ctrl;
    PcKeyCode alt;
};

// Every key of the table, in the order of their scan codes.
std::span<const PcKey> PcKeyboard();

// What a key gives with the modifiers held, the empty value for nothing. Ctrl goes before Alt
// and Alt before Shift. Ctrl and Alt together give the Ctrl value of a key without a character
// (as terminals send Ctrl+Alt with the cursor keys) and nothing with a character key, which has
// no code for them on the PC. A scan code the table lacks gives nothing.
KeyValue PcKeyValue(unsigned char scan_code, KeyModifiers held);

// Whether a key gives a character alone (the letters, the digits, the space bar, Enter, Esc,
// Backspace and Tab) rather than NUL and a scan code. False for a scan code the table lacks.
bool TypesACharacter(unsigned char scan_code);

// The key whose label is this character: a key of the table that types it alone (the letters
// a-z, in either case here, the digits and the space bar). Every other character (signs,
// umlauts) names no key here: it differs from layout to layout, and with Ctrl or Alt it gives
// nothing.
std::optional<unsigned char> PcKeyOfCharacter(char32_t character);

// The key of a name of the table, exactly as written there.
std::optional<unsigned char> PcKeyNamed(std::string_view name);
