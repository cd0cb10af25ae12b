#include "console/glyph_recognition.h"

#include <gtest/gtest.h>

#include "console/font.h"

namespace {

class GlyphRecognition : public ::testing::Test {
  protected:
    void SetUp() override { screen.EnterGraphics(); }
    Screen screen;
};

TEST_F(GlyphRecognition, EveryCharacterReadsBackAsItsOwnShape) {
    // Some glyphs share a shape; each reads back as a character of that same shape, in its colour.
    for (int code = 0; code < 256; ++code) {
        const auto character = static_cast<std::uint8_t>(code);
        screen.PutGlyph(5, 10, character, TextAttribute(code % 15 + 1, 0));
        const auto found = RecogniseGlyph(screen, 5, 10);
        ASSERT_TRUE(found.has_value()) << code;
        EXPECT_EQ(Font8x16()[found->character], Font8x16()[character]) << code;
        const bool blank = Font8x16()[character] == Glyph{};
        EXPECT_EQ(found->attribute, blank ? 0 : code % 15 + 1) << code;
    }
}

TEST_F(GlyphRecognition, SharedShapesPreferThePrintableCharacter) {
    const struct {
        std::uint8_t printed;
        std::uint8_t read;
    } cases[] = {{'A', 'A'}, {'o', 'o'}, {0, ' '}, {255, ' '}, {' ', ' '}, {2, 2}, {176, 176}};
    for (const auto& c : cases) {
        screen.PutGlyph(1, 1, c.printed, TextAttribute(7, 0));
        const auto found = RecogniseGlyph(screen, 1, 1);
        ASSERT_TRUE(found.has_value()) << int{c.printed};
        EXPECT_EQ(found->character, c.read) << int{c.printed};
    }
}

TEST_F(GlyphRecognition, CellsThatAreNoGlyph) {
    screen.PutGlyph(3, 3, 'A', TextAttribute(7, 0));
    screen.SetPixel(16, 32, 7);  // one stray pixel more in the same colour
    ASSERT_EQ(Font8x16()['A'][0] & 0x80, 0);
    EXPECT_FALSE(RecogniseGlyph(screen, 3, 3).has_value());

    screen.PutGlyph(4, 4, 'A', TextAttribute(7, 0));
    EXPECT_TRUE(RecogniseGlyph(screen, 4, 4).has_value());
    screen.SetPixel(24, 48, 4);  // one pixel of another colour: two colours are never a glyph
    EXPECT_FALSE(RecogniseGlyph(screen, 4, 4).has_value());
}

TEST_F(GlyphRecognition, EmptyCellIsABlank) {
    const auto found = RecogniseGlyph(screen, 30, 80);
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->character, ' ');
    EXPECT_EQ(found->attribute, 0);
}

}  // namespace

TEST(GlyphRecognitionOnText, TheTextScreenHasNoPixelsToRead) {
    const Screen screen;  // a new screen is the text screen
    EXPECT_FALSE(RecogniseGlyph(screen, 1, 1).has_value());
    EXPECT_FALSE(RecogniseGlyph(screen, 25, 80).has_value());
}
