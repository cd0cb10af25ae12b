/*
 * Keeps the fixed table of what each PC key gives and answers lookups on it in both directions. A
 * scan code with modifiers goes through a search for its row, then the choice of one of the row's
 * four columns, and that code is turned into key value bytes at the end. The reverse lookups, from
 * a character or a name, walk the same rows and hand back the scan code. The table is built at
 * compile time and never changes, so no call depends on an earlier one, and a lookup that finds
 * nothing reports it by an empty result.
 */
#include "console/pc_keyboard.h"

#include <algorithm>
#include <array>

namespace {

using namespace ScanCode;

// Marks a combination that gives nothing. As a table entry it is final: Ctrl+5 yields the empty
// key value and does not fall back to the plain "5".
constexpr PcKeyCode kNone{};

// A code that becomes a one-byte key value, control characters included: Chr(13) is the single
// byte 13.
constexpr PcKeyCode Chr(unsigned char character) {
    return {PcKeyCode::Kind::Character, character};
}

// A code that becomes two bytes, NUL first. The number need not be the key's own scan code: F1 is
// 59, but with Shift its row holds Ext(84).
constexpr PcKeyCode Ext(unsigned char scan_code) {
    return {PcKeyCode::Kind::Extended, scan_code};
}

// clang-format off
constexpr auto kKeys = std::to_array<PcKey>({
    // scan code   name         plain      Shift      Ctrl       Alt
    {kEsc,        "Esc",       Chr(27),   Chr(27),   Chr(27),   Ext(1)},
    {kOne,        "1",         Chr('1'),  Chr('!'),  kNone,     Ext(120)},
    {kTwo,        "2",         Chr('2'),  Chr('@'),  Ext(3),    Ext(121)},  // Ctrl+2 is NUL
    {kThree,      "3",         Chr('3'),  Chr('#'),  kNone,     Ext(122)},
    {kFour,       "4",         Chr('4'),  Chr('$'),  kNone,     Ext(123)},
    {kFive,       "5",         Chr('5'),  Chr('%'),  kNone,     Ext(124)},
    {kSix,        "6",         Chr('6'),  Chr('^'),  Chr(30),   Ext(125)},
    {kSeven,      "7",         Chr('7'),  Chr('&'),  kNone,     Ext(126)},
    {kEight,      "8",         Chr('8'),  Chr('*'),  kNone,     Ext(127)},
    {kNine,       "9",         Chr('9'),  Chr('('),  kNone,     Ext(128)},
    {kZero,       "0",         Chr('0'),  Chr(')'),  kNone,     Ext(129)},
    {kBackspace,  "Backspace", Chr(8),    Chr(8),    Chr(127),  Ext(14)},
    {kTab,        "Tab",       Chr(9),    Ext(15),   Ext(148),  Ext(165)},
    {kQ,          "q",         Chr('q'),  Chr('Q'),  Chr(17),   Ext(kQ)},
    {kW,          "w",         Chr('w'),  Chr('W'),  Chr(23),   Ext(kW)},
    {kE,          "e",         Chr('e'),  Chr('E'),  Chr(5),    Ext(kE)},
    {kR,          "r",         Chr('r'),  Chr('R'),  Chr(18),   Ext(kR)},
    {kT,          "t",         Chr('t'),  Chr('T'),  Chr(20),   Ext(kT)},
    {kY,          "y",         Chr('y'),  Chr('Y'),  Chr(25),   Ext(kY)},
    {kU,          "u",         Chr('u'),  Chr('U'),  Chr(21),   Ext(kU)},
    {kI,          "i",         Chr('i'),  Chr('I'),  Chr(9),    Ext(kI)},
    {kO,          "o",         Chr('o'),  Chr('O'),  Chr(15),   Ext(kO)},
    {kP,          "p",         Chr('p'),  Chr('P'),  Chr(16),   Ext(kP)},
    {kEnter,      "Enter",     Chr(13),   Chr(13),   Chr(10),   Ext(28)},
    {kA,          "a",         Chr('a'),  Chr('A'),  Chr(1),    Ext(kA)},
    {kS,          "s",         Chr('s'),  Chr('S'),  Chr(19),   Ext(kS)},
    {kD,          "d",         Chr('d'),  Chr('D'),  Chr(4),    Ext(kD)},
    {kF,          "f",         Chr('f'),  Chr('F'),  Chr(6),    Ext(kF)},
    {kG,          "g",         Chr('g'),  Chr('G'),  Chr(7),    Ext(kG)},
    {kH,          "h",         Chr('h'),  Chr('H'),  Chr(8),    Ext(kH)},
    {kJ,          "j",         Chr('j'),  Chr('J'),  Chr(10),   Ext(kJ)},
    {kK,          "k",         Chr('k'),  Chr('K'),  Chr(11),   Ext(kK)},
    {kL,          "l",         Chr('l'),  Chr('L'),  Chr(12),   Ext(kL)},
    {kZ,          "z",         Chr('z'),  Chr('Z'),  Chr(26),   Ext(kZ)},
    {kX,          "x",         Chr('x'),  Chr('X'),  Chr(24),   Ext(kX)},
    {kC,          "c",         Chr('c'),  Chr('C'),  Chr(3),    Ext(kC)},
    {kV,          "v",         Chr('v'),  Chr('V'),  Chr(22),   Ext(kV)},
    {kB,          "b",         Chr('b'),  Chr('B'),  Chr(2),    Ext(kB)},
    {kN,          "n",         Chr('n'),  Chr('N'),  Chr(14),   Ext(kN)},
    {kM,          "m",         Chr('m'),  Chr('M'),  Chr(13),   Ext(kM)},
    // On the PC the space bar gives its space with Ctrl and Alt too. Here Alt never types a
    // character, and a terminal sends Ctrl+Space as Ctrl+2.
    {kSpace,      "Space",     Chr(' '),  Chr(' '),  kNone,     kNone},
    {kF1,         "F1",        Ext(59),   Ext(84),   Ext(94),   Ext(104)},
    {kF2,         "F2",        Ext(60),   Ext(85),   Ext(95),   Ext(105)},
    {kF3,         "F3",        Ext(61),   Ext(86),   Ext(96),   Ext(106)},
    {kF4,         "F4",        Ext(62),   Ext(87),   Ext(97),   Ext(107)},
    {kF5,         "F5",        Ext(63),   Ext(88),   Ext(98),   Ext(108)},
    {kF6,         "F6",        Ext(64),   Ext(89),   Ext(99),   Ext(109)},
    {kF7,         "F7",        Ext(65),   Ext(90),   Ext(100),  Ext(110)},
    {kF8,         "F8",        Ext(66),   Ext(91),   Ext(101),  Ext(111)},
    {kF9,         "F9",        Ext(67),   Ext(92),   Ext(102),  Ext(112)},
    {kF10,        "F10",       Ext(68),   Ext(93),   Ext(103),  Ext(113)},
    // The cursor block, which the keypad is without Num Lock. Shift leaves it as it is.
    {kHome,       "Home",      Ext(71),   Ext(71),   Ext(119),  Ext(151)},
    {kUp,         "Up",        Ext(72),   Ext(72),   Ext(141),  Ext(152)},
    {kPageUp,     "PageUp",    Ext(73),   Ext(73),   Ext(132),  Ext(153)},
    {kLeft,       "Left",      Ext(75),   Ext(75),   Ext(115),  Ext(155)},
    {kRight,      "Right",     Ext(77),   Ext(77),   Ext(116),  Ext(157)},
    {kEnd,        "End",       Ext(79),   Ext(79),   Ext(117),  Ext(159)},
    {kDown,       "Down",      Ext(80),   Ext(80),   Ext(145),  Ext(160)},
    {kPageDown,   "PageDown",  Ext(81),   Ext(81),   Ext(118),  Ext(161)},
    {kInsert,     "Insert",    Ext(82),   Ext(82),   Ext(146),  Ext(162)},
    {kDelete,     "Delete",    Ext(83),   Ext(83),   Ext(147),  Ext(163)},
    {kF11,        "F11",       Ext(133),  Ext(135),  Ext(137),  Ext(139)},
    {kF12,        "F12",       Ext(134),  Ext(136),  Ext(138),  Ext(140)},
});
// clang-format on

const PcKey* FindKey(unsigned char scan_code) {
    // The search compares every row in turn and does not rely on the table's order or on scan
    // codes being contiguous, which they are not.
    const auto found = std::find_if(kKeys.begin(), kKeys.end(), [scan_code](const PcKey& key) {
        return key.scan_code == scan_code;
    });
    // The pointer leads into the static table, so it stays valid for the whole run; null means
    // that no row has this scan code.
    return found == kKeys.end() ? nullptr : &*found;
}

PcKeyCode CodeWith(const PcKey& key, KeyModifiers held) {
    // This pair has to be tested before Ctrl alone, or Ctrl+Alt+C would give character 3, the same
    // as Ctrl+C. With the test first it gives nothing, while Ctrl+Alt+Left still gives extended
    // 115.
    if (held.ctrl && held.alt)
        return key.plain.kind == PcKeyCode::Kind::Character ? kNone : key.ctrl;
    // Shift is ignored from here on when Ctrl or Alt is held: Ctrl+Shift+F1 gives 94, as Ctrl+F1
    // does.
    if (held.ctrl)
        return key.ctrl;
    if (held.alt)
        return key.alt;
    if (held.shift)
        return key.shift;
    return key.plain;
}

// A key's label is the printable character it types alone. Esc, Enter, Backspace and Tab type
// control characters: they have names, not labels.
bool LabelledWith(const PcKey& key, char32_t character) {
    // The lower bound keeps control codes from matching, so character 13 does not find Enter.
    return key.plain.kind == PcKeyCode::Kind::Character && key.plain.code >= ' ' &&
           key.plain.code == character;
}

}  // namespace

KeyValue PcKeyCode::Value() const {
    switch (kind) {
        case Kind::Character:
            return CharacterKey(code);
        case Kind::Extended:
            return ExtendedKey(code);
        case Kind::None:
            break;
    }
    // Kind::None leaves the switch and ends here with an empty string, which differs from a key
    // value that starts with a NUL byte.
    return {};
}

// The span views the static table without copying it, so it and the rows seen through it remain
// valid while the program runs.
std::span<const PcKey> PcKeyboard() {
    return kKeys;
}

KeyValue PcKeyValue(unsigned char scan_code, KeyModifiers held) {
    const PcKey* key = FindKey(scan_code);
    // An unknown scan code and a combination marked kNone both come out empty, so the caller
    // cannot tell them apart. For Tab with Shift the row gives Ext(15), hence the bytes 0 and 15.
    return key ? CodeWith(*key, held).Value() : KeyValue{};
}

bool TypesACharacter(unsigned char scan_code) {
    const PcKey* key = FindKey(scan_code);
    // Only the plain column counts: Tab qualifies by its character 9, although with Shift it gives
    // an extended code.
    return key && key->plain.kind == PcKeyCode::Kind::Character;
}

std::optional<unsigned char> PcKeyOfCharacter(char32_t character) {
    // The letter rows are labelled in lower case, so "Q" (81) becomes "q" (113) before the search.
    // Shifted signs are not folded back: "!" does not find the key "1".
    if (character >= U'A' && character <= U'Z')
        character += U'a' - U'A';
    for (const PcKey& key : kKeys) {
        if (LabelledWith(key, character))
            return key.scan_code;
    }
    return std::nullopt;
}

std::optional<unsigned char> PcKeyNamed(std::string_view name) {
    for (const PcKey& key : kKeys) {
        // The match is exact and case matters: "a" and "Enter" are found, "A" and "enter" are not.
        if (key.name == name)
            return key.scan_code;
    }
    return std::nullopt;
}
