// UTF-8, the form in which terminals, windows, browsers and command lines hand text over, and in
// which the terminal is sent its glyphs. Strict: a character must be in its shortest form, and
// neither a surrogate nor beyond U+10FFFF.
#pragma once

#include <optional>
#include <string>
#include <string_view>

// The UTF-8 bytes of a character (a Unicode scalar value).
std::string Utf8Of(char32_t character);

// How many bytes the UTF-8 character that begins with this byte has, 1 to 4; 0 for a byte that
// begins none (a continuation byte, C0, C1 and F5-FF).
int Utf8Length(unsigned char first_byte);

// Whether a byte continues a UTF-8 character (10xxxxxx).
constexpr bool IsUtf8Continuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

// The character whose UTF-8 bytes these are, all of them; nothing when they are not exactly one
// well-formed character.
std::optional<char32_t> Utf8Character(std::string_view bytes);

// Takes the first character off the front of a non-empty text. A malformed one gives nothing,
// and takes its first byte with the continuation bytes right after it that belong to it, so the
// next call starts at the first byte that could begin a character.
std::optional<char32_t> TakeUtf8Character(std::string_view& text);
