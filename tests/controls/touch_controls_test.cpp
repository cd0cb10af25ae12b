/*
 * Checks the touch buttons offered on each kind of screen and the keys they send. TouchControlsOf
 * lists the controls, each naming its keys as words with blanks between them; KeysOfControl turns
 * those words into key values, and TouchControlLines writes a screen's controls as text. The
 * expected keys come partly from fixed tables and partly from KeysOfWord, so that both readers of
 * key words have to agree.
 */
#include "platform/controls/touch_controls.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "key_script.h"

namespace {

using enum ScreenKind;
using Keys = std::vector<KeyValue>;

// Each screen's controls by their keys, in order, and the sides they stand on.
TEST(TouchControls, EachScreenOffersItsKeys) {
    struct Case {
        ScreenKind shown;
        std::vector<std::string> keys;
        // One letter for each control in the same order: 1 or 2 for a player's side, m for any
        // other. Blanks are only for reading.
        std::string sides;
    };
    const Case cases[] = {
        {Menu, {"1", "2", "Esc"}, "mmm"},
        {NumberEntry,
         {"1", "2", "3", "4", "5", "6", "7", "8", "9", "0", "Backspace", "Esc Enter", "Enter",
          "Esc"},
         "mmmmmmmmmmmmmm"},
        {Classic, {"q", "a", "Space", "-", "+", "Esc"}, "11122m"},
        {Duel,
         {"w", "a", "d", "s", "Space", "Up", "Left", "Right", "Down", "Enter", "Esc"},
         "111112222 2m"},
        {QuitQuestion, {"j", "n", "Esc"}, "mmm"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> keys;
        std::string sides;
        for (const TouchControl& control : TouchControlsOf(c.shown)) {
            keys.emplace_back(control.keys);
            sides += control.side == ControlSide::Player1   ? '1'
                     : control.side == ControlSide::Player2 ? '2'
                                                            : 'm';
        }
        EXPECT_EQ(keys, c.keys) << ScreenKindName(c.shown);
        std::string want_sides = c.sides;
        // Duel's text has twelve characters for eleven controls; without this its blank would
        // count as a side.
        std::erase(want_sides, ' ');
        EXPECT_EQ(sides, want_sides) << ScreenKindName(c.shown);
    }
}

// A control sends what the screenshot tool reads its key words as, one word after the other,
// and every control has a label and a spoken label.
TEST(TouchControls, SendWhatTheirKeyWordsName) {
    for (ScreenKind shown : kScreenKinds) {
        for (const TouchControl& control : TouchControlsOf(shown)) {
            Keys want;
            std::string_view rest = control.keys;
            while (!rest.empty()) {
                // For "Esc Enter" this finds 3, takes Esc and leaves Enter; the next round finds
                // no blank and takes the rest.
                const std::size_t blank = rest.find(' ');
                const auto word_keys = KeysOfWord(rest.substr(0, blank));
                // Has to stop the test here, as the next line reads the optional's value.
                ASSERT_TRUE(word_keys.has_value()) << control.keys;
                want.insert(want.end(), word_keys->begin(), word_keys->end());
                // The last word needs its own case: npos + 1 wraps to 0, and the same word would
                // be read for ever.
                rest = blank == std::string_view::npos ? "" : rest.substr(blank + 1);
            }
            EXPECT_EQ(KeysOfControl(control.keys), want) << control.keys;
            EXPECT_FALSE(control.label.empty()) << control.keys;
            EXPECT_FALSE(control.aria_label.empty()) << control.keys;
        }
    }
}

TEST(TouchControls, KeyWordsToKeys) {
    struct Case {
        std::string_view keys;
        // Empty when the words can't be read; there is no partial result.
        Keys want;
    };
    const Case cases[] = {
        {"Esc Enter", {CharacterKey(27), CharacterKey(13)}},
        {"Up", {ExtendedKey(72)}},
        {"Space", {CharacterKey(' ')}},
        {"+", {CharacterKey('+')}},
        {"q", {CharacterKey('q')}},
        {"Backspace", {CharacterKey(8)}},
        {"Nope", {}},    // neither a key's name nor one character
        {"1 Nope", {}},  // a bad word spoils the whole control
        {"\x7f", {}},    // no control character
    };
    for (const Case& c : cases)
        EXPECT_EQ(KeysOfControl(c.keys), c.want) << c.keys;
}

TEST(TouchControls, LinesForThePage) {
    // Each line has five fields: side, key words, label, spoken label and a last one that may be
    // empty but keeps its tab.
    EXPECT_EQ(TouchControlLines(QuitQuestion),
              "m\tj\tJ\tJ: ja, beenden\t\n"
              "m\tn\tN\tN: nein, weiterspielen\t\n"
              "m\tEsc\tEsc\tEsc\t\n");
    // The 24 counts bytes, not characters: in UTF-8 the triangle takes three and the ü two, which
    // makes exactly the first line with its line end.
    EXPECT_EQ(TouchControlLines(Classic).substr(0, 24), "1\tq\t\u25b2\tSt\u00fcrmer hoch\tr\n");
}

}  // namespace
