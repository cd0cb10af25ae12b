// The screenshot tool's PNG files, read back with zlib, and its key words.
#include "png_writer.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>

#include "key_script.h"

namespace {

// Checks the compressor and the PNG encoder by undoing their work with zlib, and the translation
// of script words into key values. Compressed bytes, bare or taken from the image data chunk, are
// inflated and compared with what went in, so the tests fix the decoded result and not the exact
// compressed form.
std::vector<std::uint8_t> Inflate(const std::vector<std::uint8_t>& compressed,
                                  std::size_t expected_size) {
    // The 16 spare bytes let a stream that is slightly too long still decode, so the caller sees
    // the wrong size. They also give the empty input a real buffer.
    std::vector<std::uint8_t> out(expected_size + 16);
    uLongf size = static_cast<uLongf>(out.size());
    EXPECT_EQ(uncompress(out.data(), &size, compressed.data(), compressed.size()), Z_OK);
    out.resize(size);
    return out;
}

std::uint32_t BigEndian32(const std::vector<std::uint8_t>& bytes, std::size_t at) {
    // Widening before the shift keeps a top byte of 0x80 or more out of the sign bit of an int.
    return (std::uint32_t{bytes[at]} << 24) | (std::uint32_t{bytes[at + 1]} << 16) |
           (std::uint32_t{bytes[at + 2]} << 8) | bytes[at + 3];
}

TEST(ZlibCompress, RoundTripsRunsRepeatsAndNoise) {
    std::vector<std::uint8_t> data;
    // Runs of every match length and beyond the longest, then noise that matches nothing.
    for (int length = 1; length <= 300; ++length)
        data.insert(data.end(), length, length & 0xFF);
    std::uint32_t seed = 12345;
    for (int i = 0; i < 5000; ++i) {
        // The unsigned product wraps, which is well defined, and gives the same noise on every
        // run. The byte comes from bits 16 to 23 because the low bits of such a generator repeat
        // quickly.
        seed = seed * 1103515245 + 12345;
        data.push_back(static_cast<std::uint8_t>(seed >> 16));
    }
    // A block repeated at the far distance.
    const std::vector<std::uint8_t> block(data.end() - 2000, data.end());
    // The block is a copy because inserting a vector's own range into itself is not allowed. It
    // lands right behind its source, so each byte equals the one 2000 places back.
    data.insert(data.end(), block.begin(), block.end());
    // Distance 3 finds the runs from their fourth byte on, 2000 finds the repeated block, and
    // 32768 is the farthest that deflate can reach back.
    const std::vector<int> distances = {3, 2000, 32768};
    const auto compressed = ZlibCompress(data, distances);
    EXPECT_LT(compressed.size(), data.size());
    EXPECT_EQ(Inflate(compressed, data.size()), data);
}

TEST(ZlibCompress, EmptyInput) {
    const std::vector<std::uint8_t> empty;
    const std::vector<int> distances = {3};
    EXPECT_TRUE(Inflate(ZlibCompress(empty, distances), 0).empty());
}

TEST(EncodePng, HeaderChunksAndPixels) {
    Picture picture{5, 3, std::vector<Rgb8>(15, 0)};
    picture.pixels[0] = 0xFF0000;
    picture.pixels[7] = 0x123456;
    picture.pixels[14] = 0xFFFFFF;
    const auto png = EncodePng(picture);
    const std::vector<std::uint8_t> signature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    ASSERT_TRUE(std::equal(signature.begin(), signature.end(), png.begin()));

    std::size_t at = 8;
    std::vector<std::string> types;
    std::vector<std::uint8_t> idat;
    while (at < png.size()) {
        const std::uint32_t length = BigEndian32(png, at);
        const std::string type(png.begin() + at + 4, png.begin() + at + 8);
        // The checksum covers the four type bytes and the data but not the length field, hence
        // length + 4.
        const std::uint32_t crc = crc32(0, png.data() + at + 4, length + 4);
        EXPECT_EQ(BigEndian32(png, at + 8 + length), crc) << type;
        if (type == "IHDR") {
            EXPECT_EQ(BigEndian32(png, at + 8), 5u);
            EXPECT_EQ(BigEndian32(png, at + 12), 3u);
            EXPECT_EQ(png[at + 16], 8);  // bits per sample
            EXPECT_EQ(png[at + 17], 2);  // RGB
        }
        if (type == "IDAT")
            idat.assign(png.begin() + at + 8, png.begin() + at + 8 + length);
        types.push_back(type);
        // Length, type and checksum take 12 bytes around the data, so an empty chunk still moves
        // the walk on.
        at += 12 + length;
    }
    EXPECT_EQ(types, (std::vector<std::string>{"IHDR", "IDAT", "IEND"}));
    // Each line is a filter byte and five pixels of three bytes, 16 in all. Pixel (2, 1) therefore
    // starts at 16 + 1 + 6 = 23.
    const auto raw = Inflate(idat, 3 * 16);
    ASSERT_EQ(raw.size(), 3u * 16u);
    for (int y = 0; y < 3; ++y) {
        EXPECT_EQ(raw[y * 16], 0) << "filter of line " << y;
        for (int x = 0; x < 5; ++x) {
            const Rgb8 c = picture.at(x, y);
            const std::size_t p = y * 16 + 1 + x * 3;
            EXPECT_EQ((Rgb8{raw[p]} << 16) | (Rgb8{raw[p + 1]} << 8) | raw[p + 2], c);
        }
    }
}

TEST(KeysOfWord, NamesAndText) {
    using Keys = std::vector<KeyValue>;
    EXPECT_EQ(KeysOfWord("Enter"), (Keys{"\r"}));
    EXPECT_EQ(KeysOfWord("Esc"), (Keys{"\x1b"}));
    EXPECT_EQ(KeysOfWord("Space"), (Keys{" "}));
    EXPECT_EQ(KeysOfWord("Up"), (Keys{ExtendedKey(72)}));
    EXPECT_EQ(KeysOfWord("F11"), (Keys{ExtendedKey(133)}));
    EXPECT_EQ(KeysOfWord("12"), (Keys{"1", "2"}));
    // The two UTF-8 bytes of the umlaut become one key of a single byte.
    EXPECT_EQ(KeysOfWord("j\xC3\xA4"), (Keys{"j", "\x84"}));
    EXPECT_EQ(KeysOfWord("\xE2\x82\xAC"), std::nullopt);  // the euro sign
    // A lead byte without its continuation byte refuses the whole word.
    EXPECT_EQ(KeysOfWord("\xC3"), std::nullopt);
}

// Every name a key script has used, with the key's value; the names are those of the PC
// keyboard's table, and a word that names no key is text, however it looks.
TEST(KeysOfWord, TheNamedKeys) {
    struct Case {
        const char* word;
        KeyValue key;
    };
    // clang-format off
    const Case kCases[] = {
        {"Enter", "\r"}, {"Esc", "\x1b"}, {"Tab", "\t"}, {"Backspace", "\b"}, {"Space", " "},
        {"Up", ExtendedKey(72)}, {"Down", ExtendedKey(80)}, {"Left", ExtendedKey(75)},
        {"Right", ExtendedKey(77)}, {"Home", ExtendedKey(71)}, {"End", ExtendedKey(79)},
        {"PageUp", ExtendedKey(73)}, {"PageDown", ExtendedKey(81)}, {"Insert", ExtendedKey(82)},
        {"Delete", ExtendedKey(83)},
        {"F1", ExtendedKey(59)}, {"F2", ExtendedKey(60)}, {"F3", ExtendedKey(61)},
        {"F4", ExtendedKey(62)}, {"F5", ExtendedKey(63)}, {"F6", ExtendedKey(64)},
        {"F7", ExtendedKey(65)}, {"F8", ExtendedKey(66)}, {"F9", ExtendedKey(67)},
        {"F10", ExtendedKey(68)}, {"F11", ExtendedKey(133)}, {"F12", ExtendedKey(134)},
        // Words that name no key are their text.
        {"a", "a"}, {"A", "A"}, {"J", "J"}, {"7", "7"}, {"+", "+"},
    };
    // clang-format on
    for (const Case& c : kCases)
        EXPECT_EQ(KeysOfWord(c.word), std::vector<KeyValue>{c.key}) << c.word;
    // Names match by exact case, so this is typed as two letters.
    EXPECT_EQ(KeysOfWord("up"), (std::vector<KeyValue>{"u", "p"}));
    EXPECT_EQ(KeysOfWord("F13"), (std::vector<KeyValue>{"F", "1", "3"}));
}

}  // namespace
