// UTF-8 as tables: characters and their bytes, malformed bytes, texts taken apart character by
// character, and every character there is encoded and read back.
#include "console/utf8.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using namespace std::string_literals;

// The bytes are a std::string because the first row holds a zero byte, which a plain C string
// would take for its end. The table has both sides of each change of length: 0x7F and 0x80, 0x7FF
// and 0x800, 0xFFFF and 0x10000.
struct Encoded {
    char32_t character;
    std::string bytes;
};

// clang-format off
const std::vector<Encoded> kEncoded = {
    {U'\0',      "\0"s},
    {U'A',       "A"},
    {0x7F,       "\x7F"},
    {0x80,       "\xC2\x80"},
    {0xE4,       "\xC3\xA4"},              // a umlaut
    {0xDF,       "\xC3\x9F"},              // sharp s
    {0x7FF,      "\xDF\xBF"},
    {0x800,      "\xE0\xA0\x80"},
    {0x2591,     "\xE2\x96\x91"},          // light shade
    {0xD7FF,     "\xED\x9F\xBF"},          // below the surrogates
    {0xE000,     "\xEE\x80\x80"},          // above them
    {0xFFFD,     "\xEF\xBF\xBD"},
    {0xFFFF,     "\xEF\xBF\xBF"},
    {0x10000,    "\xF0\x90\x80\x80"},
    {0x1F600,    "\xF0\x9F\x98\x80"},      // an emoji
    {0x10FFFF,   "\xF4\x8F\xBF\xBF"},
};
// clang-format on

TEST(Utf8, CharactersAndTheirBytes) {
    for (const Encoded& e : kEncoded) {
        // For U+00E4, bits 11100100, the lower six bits 100100 go into the second byte, 10100100
        // or A4, and the remaining 11 into the first, 11000011 or C3. The next line reads the same
        // bytes back.
        EXPECT_EQ(Utf8Of(e.character), e.bytes) << std::hex << static_cast<unsigned>(e.character);
        EXPECT_EQ(Utf8Character(e.bytes), e.character)
            << std::hex << static_cast<unsigned>(e.character);
        // The length is told by the first byte alone and must agree with the whole sequence: F0
        // already means four bytes.
        EXPECT_EQ(Utf8Length(static_cast<unsigned char>(e.bytes[0])),
                  static_cast<int>(e.bytes.size()))
            << std::hex << static_cast<unsigned>(e.character);
    }
}

// Utf8Character accepts a string only if it is exactly one well-formed character, so an empty
// string, a cut one and one with a byte too many all fail. Overlong forms are refused although
// their bits can be read: E0 9F BF would be 0x7FF, which fits in two bytes, and F0 8F BF BF would
// be 0xFFFF, which fits in three. ED A0 80 would be the surrogate D800, and F4 90 80 80 would be
// 0x110000.
TEST(Utf8, MalformedBytesAreNoCharacter) {
    struct Case {
        const char* name;
        // A hex escape takes in every hex digit that follows, so "\xC3" and "A" are separate
        // literals; written together they would be one escape.
        std::string bytes;
    };
    // clang-format off
    const Case kCases[] = {
        {"nothing",                       ""},
        {"a continuation byte",           "\x80"},
        {"another continuation byte",     "\xBF"},
        {"C0 begins only overlong forms", "\xC0\xAF"},
        {"C1 too",                        "\xC1\xBF"},
        {"overlong three bytes",          "\xE0\x80\xAF"},
        {"overlong three bytes, the top", "\xE0\x9F\xBF"},
        {"overlong four bytes",           "\xF0\x8F\xBF\xBF"},
        {"the first surrogate",           "\xED\xA0\x80"},
        {"the last surrogate",            "\xED\xBF\xBF"},
        {"beyond U+10FFFF",               "\xF4\x90\x80\x80"},
        {"F5 begins nothing",             "\xF5\x80\x80\x80"},
        {"FF begins nothing",             "\xFF"},
        {"cut after the first byte",      "\xC3"},
        {"cut in three bytes",            "\xE2\x96"},
        {"cut in four bytes",             "\xF0\x9F\x98"},
        {"a continuation too many",       "\xC3\xA4\x80"},
        {"no continuation",               "\xC3" "A"},
        {"two characters",                "AB"},
    };
    // clang-format on
    for (const Case& c : kCases)
        EXPECT_FALSE(Utf8Character(c.bytes)) << c.name;
}

// Shows how reading goes on after malformed bytes. A character cut short counts once for all its
// bytes, so E2 96 before a letter is one malformed entry, yet the byte that cuts it off is kept
// and read anew. Stray continuation bytes count one by one, while the three bytes of an overlong
// form or a surrogate count as one.
TEST(Utf8, ATextTakenApartCharacterByCharacter) {
    struct Case {
        const char* name;
        std::string text;
        std::vector<std::optional<char32_t>> characters;  // nothing: a malformed one
    };
    const std::nullopt_t bad = std::nullopt;
    // clang-format off
    const Case kCases[] = {
        {"ASCII",                      "ab",                       {U'a', U'b'}},
        {"all lengths",                "a\xC3\xA4\xE2\x96\x91\xF0\x9F\x98\x80!",
                                                                   {U'a', 0xE4, 0x2591, 0x1F600, U'!'}},
        {"a stray continuation",       "\x80" "a",                 {bad, U'a'}},
        {"two stray continuations",    "\x80\x80",                 {bad, bad}},
        {"cut at the end",             "a\xC3",                    {U'a', bad}},
        {"cut before a letter",        "\xE2" "a",                 {bad, U'a'}},
        {"cut in the middle",          "\xE2\x96" "a",             {bad, U'a'}},
        {"cut by the next character",  "\xE2\x96\xC3\xA4",         {bad, 0xE4}},
        {"overlong, then a letter",    "\xE0\x80\x80" "a",         {bad, U'a'}},
        {"a continuation too many",    "\xC3\xA4\xA4",             {0xE4, bad}},
        {"a byte that begins nothing", "\xFF" "b",                 {bad, U'b'}},
        {"a surrogate",                "\xED\xA0\x80" "c",         {bad, U'c'}},
    };
    // clang-format on
    for (const Case& c : kCases) {
        // The view shrinks from the front with each call while the string in the table stays
        // unchanged. The loop ends only because each call takes at least one byte, also from
        // malformed text.
        std::string_view text = c.text;
        std::vector<std::optional<char32_t>> characters;
        while (!text.empty())
            characters.push_back(TakeUtf8Character(text));
        EXPECT_EQ(characters, c.characters) << c.name;
    }
}

TEST(Utf8, TheLengthOfEveryFirstByte) {
    for (int byte = 0; byte < 256; ++byte) {
        // Stays 0 for bytes that begin no character: continuation bytes 80 to BF, C0 and C1, and
        // F5 to FF.
        int length = 0;
        if (byte < 0x80)
            length = 1;
        else if (byte >= 0xC2 && byte < 0xE0)
            length = 2;
        else if (byte >= 0xE0 && byte < 0xF0)
            length = 3;
        else if (byte >= 0xF0 && byte < 0xF5)
            length = 4;
        EXPECT_EQ(Utf8Length(static_cast<unsigned char>(byte)), length) << byte;
        EXPECT_EQ(IsUtf8Continuation(static_cast<unsigned char>(byte)), byte >= 0x80 && byte < 0xC0)
            << byte;
    }
}

TEST(Utf8, EveryCharacterComesBackInTheShortestForm) {
    for (char32_t c = 0; c <= 0x10FFFF; ++c) {
        // The surrogates D800 to DFFF are code points but not characters, and UTF-8 has no form
        // for them.
        if (c >= 0xD800 && c <= 0xDFFF)
            continue;
        const std::string bytes = Utf8Of(c);
        const std::size_t shortest = c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
        // Asserted, so that a fault stops the test at its first character instead of being
        // reported for up to a million of them.
        ASSERT_EQ(bytes.size(), shortest) << std::hex << static_cast<unsigned>(c);
        ASSERT_EQ(Utf8Character(bytes), c) << std::hex << static_cast<unsigned>(c);
    }
}

}  // namespace
