// The PC keyboard's table: every key with each of its four columns, the order in which modifiers
// count, the keys named by a character or by a name, and the values the game compares with.
#include "console/pc_keyboard.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Takes an int so that table rows can give plain decimal numbers. The value is two characters
// long, a NUL and then the scan code: Ext(72) is "\0\x48".
KeyValue Ext(int scan_code) {
    return ExtendedKey(static_cast<unsigned char>(scan_code));
}
// Gives a value of one character. The int parameter lets callers do letter arithmetic, which C++
// carries out in int, without a cast of their own.
KeyValue Chr(int character) {
    return CharacterKey(static_cast<unsigned char>(character));
}
// The empty value: the key press gives the program nothing. It differs from a value that holds a
// lone NUL, which has one character.
const KeyValue kNothing;

const KeyModifiers kPlain{};
const KeyModifiers kShift{.shift = true};
const KeyModifiers kCtrl{.ctrl = true};
const KeyModifiers kAlt{.alt = true};

// One expected key. The scan code finds the key, while the four values are what it gives plain and
// with a single modifier held; an extended value may carry a number other than the key's own scan
// code, as F1 (59) gives 84 with Shift.
struct Row {
    std::string name;
    int scan_code;
    KeyValue plain;
    KeyValue shift;
    KeyValue ctrl;
    KeyValue alt;
};

// The letters by the rows of the keyboard, each row's scan codes counting up from its first key.
void AddLetters(std::vector<Row>& rows, std::string_view letters, int first_scan_code) {
    // The position in the string is the offset from the first key, so the letters must stand in
    // keyboard order without gaps: 'p' at index 9 of the top row gets 16 + 9 = 25.
    for (std::size_t i = 0; i < letters.size(); ++i) {
        const char letter = letters[i];
        const int scan_code = first_scan_code + static_cast<int>(i);
        // Ctrl gives the letter's place in the alphabet, so 'c' gives 3. Alt gives the key's own
        // scan code, unlike the digits, whose Alt values run from 120 to 129.
        rows.push_back({std::string(1, letter), scan_code, Chr(letter), Chr(letter - 'a' + 'A'),
                        Chr(letter - 'a' + 1), Ext(scan_code)});
    }
}

// The whole expected table, 37 keys written out and 26 letters added. Its scan codes are numbers
// and not the ScanCode constants, so a wrong constant cannot make a wrong table pass.
std::vector<Row> ExpectedRows() {
    // clang-format off
    std::vector<Row> rows = {
        // name        scan  plain      Shift      Ctrl        Alt
        {"Esc",          1,  Chr(27),   Chr(27),   Chr(27),    Ext(1)},
        {"1",            2,  Chr('1'),  Chr('!'),  kNothing,   Ext(120)},
        {"2",            3,  Chr('2'),  Chr('@'),  Ext(3),     Ext(121)},
        {"3",            4,  Chr('3'),  Chr('#'),  kNothing,   Ext(122)},
        {"4",            5,  Chr('4'),  Chr('$'),  kNothing,   Ext(123)},
        {"5",            6,  Chr('5'),  Chr('%'),  kNothing,   Ext(124)},
        {"6",            7,  Chr('6'),  Chr('^'),  Chr(30),    Ext(125)},
        {"7",            8,  Chr('7'),  Chr('&'),  kNothing,   Ext(126)},
        {"8",            9,  Chr('8'),  Chr('*'),  kNothing,   Ext(127)},
        {"9",           10,  Chr('9'),  Chr('('),  kNothing,   Ext(128)},
        {"0",           11,  Chr('0'),  Chr(')'),  kNothing,   Ext(129)},
        {"Backspace",   14,  Chr(8),    Chr(8),    Chr(127),   Ext(14)},
        {"Tab",         15,  Chr(9),    Ext(15),   Ext(148),   Ext(165)},
        {"Enter",       28,  Chr(13),   Chr(13),   Chr(10),    Ext(28)},
        {"Space",       57,  Chr(' '),  Chr(' '),  kNothing,   kNothing},
        {"F1",          59,  Ext(59),   Ext(84),   Ext(94),    Ext(104)},
        {"F2",          60,  Ext(60),   Ext(85),   Ext(95),    Ext(105)},
        {"F3",          61,  Ext(61),   Ext(86),   Ext(96),    Ext(106)},
        {"F4",          62,  Ext(62),   Ext(87),   Ext(97),    Ext(107)},
        {"F5",          63,  Ext(63),   Ext(88),   Ext(98),    Ext(108)},
        {"F6",          64,  Ext(64),   Ext(89),   Ext(99),    Ext(109)},
        {"F7",          65,  Ext(65),   Ext(90),   Ext(100),   Ext(110)},
        {"F8",          66,  Ext(66),   Ext(91),   Ext(101),   Ext(111)},
        {"F9",          67,  Ext(67),   Ext(92),   Ext(102),   Ext(112)},
        {"F10",         68,  Ext(68),   Ext(93),   Ext(103),   Ext(113)},
        {"Home",        71,  Ext(71),   Ext(71),   Ext(119),   Ext(151)},
        {"Up",          72,  Ext(72),   Ext(72),   Ext(141),   Ext(152)},
        {"PageUp",      73,  Ext(73),   Ext(73),   Ext(132),   Ext(153)},
        {"Left",        75,  Ext(75),   Ext(75),   Ext(115),   Ext(155)},
        {"Right",       77,  Ext(77),   Ext(77),   Ext(116),   Ext(157)},
        {"End",         79,  Ext(79),   Ext(79),   Ext(117),   Ext(159)},
        {"Down",        80,  Ext(80),   Ext(80),   Ext(145),   Ext(160)},
        {"PageDown",    81,  Ext(81),   Ext(81),   Ext(118),   Ext(161)},
        {"Insert",      82,  Ext(82),   Ext(82),   Ext(146),   Ext(162)},
        {"Delete",      83,  Ext(83),   Ext(83),   Ext(147),   Ext(163)},
        {"F11",        133,  Ext(133),  Ext(135),  Ext(137),   Ext(139)},
        {"F12",        134,  Ext(134),  Ext(136),  Ext(138),   Ext(140)},
    };
    // clang-format on
    AddLetters(rows, "qwertyuiop", 16);
    // Starts at 30 and ends with 'l' at 38; the codes between the letter rows belong to keys that
    // the table leaves out or lists elsewhere, such as Enter at 28.
    AddLetters(rows, "asdfghjkl", 30);
    AddLetters(rows, "zxcvbnm", 44);
    return rows;
}

// Looks each expected key up by name and then uses the scan code found for the other queries, so a
// wrong code shows up in its own check as well as in the values.
TEST(PcKeyboard, EveryKeyWithEachOfItsColumns) {
    const std::vector<Row> rows = ExpectedRows();
    // The loop visits only the expected keys; without this count an extra key in the real table
    // would go unnoticed.
    EXPECT_EQ(PcKeyboard().size(), rows.size());
    for (const Row& row : rows) {
        const auto key = PcKeyNamed(row.name);
        // Must be an ASSERT, as the lines below dereference the key.
        ASSERT_TRUE(key) << row.name;
        EXPECT_EQ(*key, row.scan_code) << row.name;
        EXPECT_EQ(PcKeyValue(*key, kPlain), row.plain) << row.name;
        EXPECT_EQ(PcKeyValue(*key, kShift), row.shift) << row.name << " with Shift";
        EXPECT_EQ(PcKeyValue(*key, kCtrl), row.ctrl) << row.name << " with Ctrl";
        EXPECT_EQ(PcKeyValue(*key, kAlt), row.alt) << row.name << " with Alt";
        // A plain value of one character is what counts, printable or not: Esc, Tab, Enter and
        // Backspace type a character, while F1, whose plain value has two, does not.
        EXPECT_EQ(TypesACharacter(*key), row.plain.size() == 1) << row.name;
    }
    EXPECT_FALSE(TypesACharacter(12));  // no key of the table
}

// Strictly rising scan codes also prove that no two keys share one. The start at 0 demands that
// the first key's code be positive.
TEST(PcKeyboard, TheRowsAreInTheOrderOfTheirScanCodesAndTheirNamesDiffer) {
    std::set<std::string_view> names;
    int previous = 0;
    for (const PcKey& key : PcKeyboard()) {
        EXPECT_GT(key.scan_code, previous) << key.name;
        previous = key.scan_code;
        // The second part of what insert returns is false when the name is already in the set.
        EXPECT_TRUE(names.insert(key.name).second) << key.name;
        // The Alt column never types a character: it is a scan code or nothing.
        EXPECT_NE(key.alt.kind, PcKeyCode::Kind::Character) << key.name;
    }
}

// With several modifiers held, one column is chosen and the others are ignored: Ctrl Shift F1
// gives 94 from the Ctrl column, not 84 from the Shift column. For Ctrl with Alt the plain value
// decides. The key 2 has the extended value 3 under Ctrl, yet gives nothing with Alt added,
// because its plain value is a character.
TEST(PcKeyboard, CtrlGoesBeforeAltAndAltBeforeShift) {
    struct Case {
        const char* name;
        // May be a number that names no key, like 12 or 200 below; the lookup must then return the
        // empty value, whatever is held.
        unsigned char key;
        KeyModifiers held;
        KeyValue value;
    };
    // clang-format off
    const Case kCases[] = {
        {"Ctrl Shift letter",       ScanCode::kC,     {.shift = true, .ctrl = true},  Chr(3)},
        {"Ctrl Shift F1",           ScanCode::kF1,    {.shift = true, .ctrl = true},  Ext(94)},
        {"Alt Shift letter",        ScanCode::kA,     {.shift = true, .alt = true},   Ext(30)},
        {"Alt Shift digit",         ScanCode::kOne,   {.shift = true, .alt = true},   Ext(120)},
        {"Alt Shift Up",            ScanCode::kUp,    {.shift = true, .alt = true},   Ext(152)},
        {"Alt Shift Tab",           ScanCode::kTab,   {.shift = true, .alt = true},   Ext(165)},
        // Ctrl and Alt: the Ctrl value of a key without a character, nothing for the others.
        {"Ctrl Alt Left",           ScanCode::kLeft,  {.ctrl = true, .alt = true},    Ext(115)},
        {"Ctrl Alt F12",            ScanCode::kF12,   {.ctrl = true, .alt = true},    Ext(138)},
        {"Ctrl Alt Shift Right",    ScanCode::kRight, {.shift = true, .ctrl = true, .alt = true}, Ext(116)},
        {"Ctrl Alt letter",         ScanCode::kA,     {.ctrl = true, .alt = true},    kNothing},
        {"Ctrl Alt 2",              ScanCode::kTwo,   {.ctrl = true, .alt = true},    kNothing},
        {"Ctrl Alt Enter",          ScanCode::kEnter, {.ctrl = true, .alt = true},    kNothing},
        {"Ctrl Alt Backspace",      ScanCode::kBackspace, {.ctrl = true, .alt = true}, kNothing},
        // A scan code that is no key of the table.
        {"no key",                  12,               {},                             kNothing},
        {"no key with Alt",         200,              {.alt = true},                  kNothing},
    };
    // clang-format on
    for (const Case& c : kCases)
        EXPECT_EQ(PcKeyValue(c.key, c.held), c.value) << c.name;
}

// The values the game and the number entry compare with, by the names they use.
TEST(PcKeyboard, GivesTheValuesTheGameComparesWith) {
    using namespace ScanCode;
    // One-character values can be compared with literals. Extended ones cannot, since a literal
    // read as a C string ends at its leading NUL.
    EXPECT_EQ(PcKeyValue(kEnter, kPlain), "\r");
    EXPECT_EQ(PcKeyValue(kEsc, kPlain), "\x1b");
    EXPECT_EQ(PcKeyValue(kBackspace, kPlain), "\b");
    EXPECT_EQ(PcKeyValue(kTab, kPlain), "\t");
    EXPECT_EQ(PcKeyValue(kSpace, kPlain), " ");
    // These keys carry their own scan code when plain. The loop alone would still pass if two of
    // the constants were swapped, so the arrows are also compared with numbers below.
    for (unsigned char key : {kUp, kDown, kLeft, kRight, kHome, kEnd, kInsert, kDelete, kF1})
        EXPECT_EQ(PcKeyValue(key, kPlain), ExtendedKey(key)) << int{key};
    EXPECT_EQ(PcKeyValue(kUp, kPlain), Ext(72));
    EXPECT_EQ(PcKeyValue(kDown, kPlain), Ext(80));
    EXPECT_EQ(PcKeyValue(kLeft, kPlain), Ext(75));
    EXPECT_EQ(PcKeyValue(kRight, kPlain), Ext(77));
    // With Ctrl the arrows and End give a number that is not their scan code: Left is key 75 but
    // gives 115. kCtrlLeft and its like name such values, not keys.
    EXPECT_EQ(PcKeyValue(kLeft, kCtrl), ExtendedKey(kCtrlLeft));
    EXPECT_EQ(PcKeyValue(kRight, kCtrl), ExtendedKey(kCtrlRight));
    EXPECT_EQ(PcKeyValue(kEnd, kCtrl), ExtendedKey(kCtrlEnd));
    EXPECT_EQ(PcKeyValue(kHome, kCtrl), Ext(119));
    EXPECT_EQ(PcKeyValue(kC, kCtrl), "\x03");  // Ctrl+C, which interrupts the number entry
}

// The constants the game's key tables are written with: equal to the value they spell and to
// nothing else, the NUL of a key without a character included.
TEST(PcKeyboard, KeyConstantsEqualTheValuesTheySpell) {
    // The unequal values are near misses: another key, the second character without its NUL ('H'
    // is 72, 'M' is 77), the same character behind a NUL, a longer text with the same start, and a
    // lone NUL against the empty value.
    struct Case {
        KeyConstant constant;
        KeyValue equal;
        std::vector<KeyValue> different;
    };
    const Case kCases[] = {
        {KeyConstant::Extended(ScanCode::kUp), Ext(72), {Ext(80), "H", "", KeyValue(1, '\0')}},
        {KeyConstant::Extended(ScanCode::kRight), Ext(77), {Ext(75), "M"}},
        {"s", "s", {"S", Ext('s'), "", "ss"}},
        {"\r", "\r", {"\n", Ext(28)}},
        {"", "", {" ", KeyValue(1, '\0')}},
    };
    for (const Case& c : kCases) {
        EXPECT_TRUE(c.constant == c.equal) << c.equal.size();
        for (const KeyValue& other : c.different)
            EXPECT_FALSE(c.constant == other) << other.size();
    }
}

// Goes in two steps, from character to key and from key to its Alt value: '1' finds key 2, whose
// Alt value is 120. 'J' and 'j' find the same key, and '0' follows '9' as on the keyboard.
TEST(PcKeyboard, AltGivesThePcScanCodeOfLettersAndDigits) {
    struct Case {
        unsigned char character;
        unsigned char scan_code;
    };
    constexpr Case kCases[] = {
        {'q', 16}, {'w', 17}, {'p', 25}, {'a', 30},  {'j', 36},  {'l', 38},  {'z', 44},  {'n', 49},
        {'m', 50}, {'J', 36}, {'N', 49}, {'1', 120}, {'2', 121}, {'9', 128}, {'0', 129},
    };
    for (const Case& c : kCases) {
        const auto key = PcKeyOfCharacter(c.character);
        ASSERT_TRUE(key) << c.character;
        EXPECT_EQ(PcKeyValue(*key, kAlt), ExtendedKey(c.scan_code)) << c.character;
    }
}

// Two ways lead to the empty value: '!' finds no key at all, while the space finds its key, which
// has nothing in the Alt column. The check works in both directions, so a letter or digit that
// gives nothing fails too.
TEST(PcKeyboard, AltWithEveryOtherCharacterGivesNoKey) {
    for (int character = 0; character < 256; ++character) {
        const bool letter_or_digit = (character >= 'a' && character <= 'z') ||
                                     (character >= 'A' && character <= 'Z') ||
                                     (character >= '0' && character <= '9');
        const auto key = PcKeyOfCharacter(static_cast<char32_t>(character));
        const KeyValue alt = key ? PcKeyValue(*key, kAlt) : KeyValue{};
        EXPECT_EQ(alt.empty(), !letter_or_digit) << character;
    }
}

// Both cases of a letter lead to one key, so the case is lost here. The last sign refused is the
// Cyrillic letter that looks like 'a': the code point counts, not the look.
TEST(PcKeyboard, TheKeyOfACharacterIsTheKeyWithThatLabel) {
    EXPECT_EQ(PcKeyOfCharacter(U'a'), ScanCode::kA);
    EXPECT_EQ(PcKeyOfCharacter(U'A'), ScanCode::kA);
    EXPECT_EQ(PcKeyOfCharacter(U'z'), ScanCode::kZ);
    EXPECT_EQ(PcKeyOfCharacter(U'1'), ScanCode::kOne);
    EXPECT_EQ(PcKeyOfCharacter(U'0'), ScanCode::kZero);
    EXPECT_EQ(PcKeyOfCharacter(U' '), ScanCode::kSpace);
    // Signs move between layouts, and no key has an umlaut in the table; control characters are
    // keys' values, not labels.
    for (char32_t other : {U'!', U'@', U'-', U'+', U'\u00E4', U'\u00DF', U'\r', U'\t', U'\x1b',
                           U'\0', U'\x7f', U'\u0430'}) {
        EXPECT_FALSE(PcKeyOfCharacter(other)) << static_cast<unsigned>(other);
    }
}

// Case, inner spaces and trailing spaces all matter, and there are no aliases. Letter keys are
// named in lower case, so "A" is no name, though PcKeyOfCharacter accepts the character 'A'.
TEST(PcKeyboard, NamesAreExact) {
    EXPECT_EQ(PcKeyNamed("PageDown"), ScanCode::kPageDown);
    EXPECT_EQ(PcKeyNamed("F11"), ScanCode::kF11);
    for (const char* other : {"", "up", "ENTER", "Escape", "F13", "A", "Page Down", "Enter "})
        EXPECT_FALSE(PcKeyNamed(other)) << other;
}

}  // namespace
