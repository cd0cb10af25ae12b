/*
 * Converts between characters and UTF-8 bytes. Utf8Length judges the first byte alone,
 * Utf8Character checks the whole sequence with it, and TakeUtf8Character cuts one candidate off a
 * text and leaves the verdict to Utf8Character.
 */
#include "console/utf8.h"

#include <array>

namespace {

// The smallest character that needs each length: below it the form would be overlong.
constexpr std::array<char32_t, 5> kShortestOfLength = {0, 0, 0x80, 0x800, 0x10000};

// The bits of a first byte that belong to the character, by length.
constexpr std::array<unsigned char, 5> kFirstByteBits = {0, 0x7F, 0x1F, 0x0F, 0x07};

bool IsScalarValue(char32_t character) {
    return character <= 0x10FFFF && (character < 0xD800 || character > 0xDFFF);
}

}  // namespace

// Does not check its argument, which must be a scalar value. U+20AC takes the three-byte branch
// and gives E2 82 AC.
std::string Utf8Of(char32_t c) {
    std::string out;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    return out;
}

int Utf8Length(unsigned char first_byte) {
    if (first_byte < 0x80)
        return 1;
    // C0 and C1 are left out because they could only begin overlong forms of characters below
    // 0x80.
    if (first_byte >= 0xC2 && first_byte <= 0xDF)
        return 2;
    if (first_byte >= 0xE0 && first_byte <= 0xEF)
        return 3;
    if (first_byte >= 0xF0 && first_byte <= 0xF4)
        return 4;
    return 0;
}

std::optional<char32_t> Utf8Character(std::string_view bytes) {
    if (bytes.empty())
        return std::nullopt;
    const auto first = static_cast<unsigned char>(bytes[0]);
    const int length = Utf8Length(first);
    if (length == 0 || static_cast<int>(bytes.size()) != length)
        return std::nullopt;
    char32_t character = first & kFirstByteBits[length];
    for (int i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(bytes[i]);
        if (!IsUtf8Continuation(next))
            return std::nullopt;
        character = (character << 6) | (next & 0x3F);
    }
    // The first byte cannot rule out everything: E0 80 80 decodes to 0, below 0x800, ED A0 80 to
    // the surrogate D800, and F4 90 80 80 to 0x110000.
    if (character < kShortestOfLength[length] || !IsScalarValue(character))
        return std::nullopt;
    return character;
}

std::optional<char32_t> TakeUtf8Character(std::string_view& text) {
    const int length = Utf8Length(static_cast<unsigned char>(text.front()));
    // At least one byte goes even when length is 0, so a caller's loop always advances. E2 82 41
    // loses two bytes, gives nothing, and leaves 41 for the next call.
    std::size_t taken = 1;
    while (taken < static_cast<std::size_t>(length) && taken < text.size() &&
           IsUtf8Continuation(static_cast<unsigned char>(text[taken]))) {
        ++taken;
    }
    const std::string_view bytes = text.substr(0, taken);
    text.remove_prefix(taken);
    return Utf8Character(bytes);
}
