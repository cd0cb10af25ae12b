// The screenshot tool's screen after keys: taken at the next wait after the last key, or, for a
// game that ends first, the screen the window keeps after the end.
#include "screenshot.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/support.h"

namespace {

const KeyValue kEnter = "\r";
const KeyValue kEsc = "\x1b";

TEST(ScreenAfterKeys, AGameThatEndsIsTakenAsTheWindowKeepsIt) {
    struct Case {
        const char* name;
        std::vector<KeyValue> keys;
        ScreenMode mode;
        int row;
        std::string text;
    };
    // clang-format off
    const std::vector<Case> cases = {
        {"the duel entry, waiting",  {"2"},                          ScreenMode::Graphics, 9,
         "Wieviel Tore bis zum Sieg (Keine Eingabe f\x81r 99):"},
        {"the duel's victory",       {"2", "1", kEnter, "W", kEnter}, ScreenMode::Graphics, 24,
         "GEWONNEN !!!"},
        {"the goodbye after J",      {"1", "3", kEnter, kEsc, "J"},   ScreenMode::Text, 1,
         std::string(37, ' ') + "DAXO !"},
    };
    // clang-format on
    for (const Case& c : cases) {
        std::string error;
        const auto screen = ScreenAfterKeys(c.keys, error);
        ASSERT_TRUE(screen) << c.name << ": " << error;
        EXPECT_EQ(screen->mode(), c.mode) << c.name;
        EXPECT_EQ(RowText(*screen, c.row), c.text) << c.name << ":\n" << ScreenText(*screen);
    }
}

TEST(ScreenAfterKeys, AnEndWithNothingToReadIsNoPicture) {
    std::string error;
    EXPECT_FALSE(ScreenAfterKeys({kEsc}, error));
    EXPECT_EQ(error, "the game ended before the screen could be taken");
}

}  // namespace
