// The line editing of the number entry, key by key, without a screen.
#include "console/line_editor.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

// The keys made by ExtendedKey are two bytes, NUL and scan code. Written as a plain literal they
// would come out empty, because the conversion to a string stops at the NUL.
const KeyValue kInsert = ExtendedKey(ScanCode::kInsert);
const KeyValue kDelete = ExtendedKey(ScanCode::kDelete);
const KeyValue kLeft = ExtendedKey(ScanCode::kLeft);
const KeyValue kRight = ExtendedKey(ScanCode::kRight);
const KeyValue kCtrlLeft = ExtendedKey(ScanCode::kCtrlLeft);
const KeyValue kCtrlRight = ExtendedKey(ScanCode::kCtrlRight);
const KeyValue kHome = ExtendedKey(ScanCode::kHome);
const KeyValue kEnd = ExtendedKey(ScanCode::kEnd);
const KeyValue kCtrlEnd = ExtendedKey(ScanCode::kCtrlEnd);
const KeyValue kUp = ExtendedKey(ScanCode::kUp);
const KeyValue kBackspace = "\b";
const KeyValue kTab = "\t";
const KeyValue kEsc = "\x1b";

// The position counts the characters left of the cursor, from 0 up to the length of the text. The
// insert flag comes last and defaults to false, so a case that ends in overwrite mode can leave it
// out.
struct EditCase {
    const char* name;
    std::vector<KeyValue> keys;  // each entry of one byte or NUL + scan code is one key
    std::string text;
    std::size_t position;
    bool inserting = false;
    friend void PrintTo(const EditCase& c, std::ostream* out) { *out << c.name; }
};

// Each multi-byte entry that does not start with NUL is typed byte by byte.
void Feed(LineEditor& editor, const std::vector<KeyValue>& keys) {
    for (const KeyValue& key : keys) {
        // Both halves of the condition matter: "12" is two bytes long as well, but its first byte
        // is not NUL, so it becomes two key presses.
        if (key.size() == 2 && key[0] == '\0') {
            // Applied is expected even where the key has nothing to do, as with Left at the start
            // of the line or Up.
            EXPECT_EQ(editor.Apply(key), EditOutcome::Applied);
            continue;
        }
        // The outcome is not checked here; a refused character shows up only in the text and
        // position compared afterwards.
        for (const char c : key)
            editor.Apply(KeyValue(1, c));
    }
}

class Editing : public testing::TestWithParam<EditCase> {};

// A new editor is empty, at position 0 and in overwrite mode, which is why the inserting cases
// press Insert first.
TEST_P(Editing, GivesTextAndPosition) {
    LineEditor editor;
    Feed(editor, GetParam().keys);
    EXPECT_EQ(editor.text(), GetParam().text);
    EXPECT_EQ(editor.position(), GetParam().position);
    EXPECT_EQ(editor.inserting(), GetParam().inserting);
}

// Tab fills with blanks up to the next multiple of 8 under the current mode. In TabOverwrites the
// cursor is at 1, so seven blanks replace "2345678" and "90" stays; in TabInserts eight blanks
// push "12" along. The last argument turns the case name into the test name, so names must be
// unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Table, Editing,
    testing::Values(
        EditCase{"Typing", {"12"}, "12", 2},
        EditCase{"TypingOverwrites", {"1234", kHome, "ab"}, "ab34", 2},
        EditCase{"InsertInserts", {"1234", kHome, kInsert, "ab"}, "ab1234", 2, true},
        EditCase{"InsertAgainOverwrites", {"1234", kHome, kInsert, kInsert, "a"}, "a234", 1},
        EditCase{"OverwritePastTheEndAppends", {"12", kLeft, "abc"}, "1abc", 4},
        EditCase{"BackspaceDeletesBefore", {"1234", kLeft, kBackspace}, "124", 2},
        EditCase{"BackspaceAtTheEnd", {"123", kBackspace}, "12", 2},
        EditCase{"BackspaceAtTheStartDeletesUnder", {"123", kHome, kBackspace}, "23", 0},
        EditCase{"BackspaceOnNothing", {kBackspace}, "", 0},
        EditCase{"DeleteUnder", {"1234", kHome, kRight, kDelete}, "134", 1},
        EditCase{"DeleteAtTheEnd", {"12", kDelete}, "12", 2},
        EditCase{"LeftStopsAtTheStart", {"12", kLeft, kLeft, kLeft}, "12", 0},
        EditCase{"RightStopsAtTheEnd", {"12", kHome, kRight, kRight, kRight}, "12", 2},
        EditCase{"HomeAndEnd", {"123", kHome, "x", kEnd, "y"}, "x23y", 4},
        EditCase{"CtrlLeftToTheWordStart", {"ab cd ef", kCtrlLeft}, "ab cd ef", 6},
        EditCase{"CtrlLeftTwice", {"ab cd ef", kCtrlLeft, kCtrlLeft}, "ab cd ef", 3},
        EditCase{"CtrlLeftOverBlanks", {"ab   cd", kLeft, kLeft, kLeft, kCtrlLeft}, "ab   cd", 0},
        EditCase{"CtrlLeftAtTheStart", {"ab", kHome, kCtrlLeft}, "ab", 0},
        EditCase{"CtrlRightToTheNextWord", {"ab  cd ef", kHome, kCtrlRight}, "ab  cd ef", 4},
        EditCase{"CtrlRightTwice", {"ab  cd ef", kHome, kCtrlRight, kCtrlRight}, "ab  cd ef", 7},
        EditCase{"CtrlRightFromTheLastWord", {"ab cd", kLeft, kCtrlRight}, "ab cd", 5},
        EditCase{"CtrlEndDeletesToTheEnd", {"123456", kHome, kRight, kRight, kCtrlEnd}, "12", 2},
        EditCase{"EscDeletesAll", {"123", kLeft, kEsc}, "", 0},
        EditCase{"EscKeepsInsertMode", {kInsert, "123", kEsc}, "", 0, true},
        EditCase{"TabFromTheStart", {kTab}, "        ", 8},
        EditCase{"TabToTheNextMultipleOf8", {"123", kTab, "4"}, "123     4", 9},
        EditCase{"TabOnAMultipleOf8", {"12345678", kTab}, std::string("12345678") + "        ", 16},
        EditCase{"TabOverwrites", {"1234567890", kHome, kRight, kTab}, "1       90", 8},
        EditCase{"TabInserts", {"12", kHome, kInsert, kTab}, "        12", 8, true},
        EditCase{"OtherKeysChangeNothing", {"12", kUp, "\x01", "\n", "3"}, "123", 3},
        EditCase{"HighBytesAreTyped", {"\x81\xe1"}, "\x81\xe1", 2}),
    [](const testing::TestParamInfo<EditCase>& info) { return std::string(info.param.name); });

TEST(LineEditor, TheLineHoldsAtMost255Characters) {
    LineEditor editor;
    for (int i = 0; i < 255; ++i)
        ASSERT_EQ(editor.Apply("7"), EditOutcome::Applied);
    // A refused character leaves both text and position as they were.
    EXPECT_EQ(editor.Apply("8"), EditOutcome::Refused);
    EXPECT_EQ(editor.text(), std::string(255, '7'));
    EXPECT_EQ(editor.position(), 255u);

    // Overwriting inside a full line still works; inserting does not.
    editor.Apply(kHome);
    EXPECT_EQ(editor.Apply("1"), EditOutcome::Applied);
    editor.Apply(kInsert);
    // Insert mode would need a 256th character, so the key is refused even though the cursor
    // stands at 1, well inside the line.
    EXPECT_EQ(editor.Apply("2"), EditOutcome::Refused);
    EXPECT_EQ(editor.text(), std::string("1").append(254, '7'));
    EXPECT_EQ(editor.position(), 1u);
}

TEST(LineEditor, ATabThatDoesNotFitStopsAtTheLimit) {
    LineEditor editor;
    for (int i = 0; i < 250; ++i)
        editor.Apply("1");
    // From 250 the next multiple of 8 is 256, six blanks away, but only five fit. Refused
    // therefore does not mean unchanged: the five blanks stay in the line.
    EXPECT_EQ(editor.Apply("\t"), EditOutcome::Refused);
    EXPECT_EQ(editor.text(), std::string(250, '1') + std::string(5, ' '));
    EXPECT_EQ(editor.position(), 255u);
}

}  // namespace
