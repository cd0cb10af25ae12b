// Code page 437: the character set of every text the game prints.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

// The glyph of a code page 437 byte in UTF-8: the Unicode character that shows it. Byte 0 shows
// as a blank and byte 255 as a no-break space, as they look on the PC.
const std::string& Cp437ToUtf8(std::uint8_t byte);

// The code page 437 byte of a typed Unicode character, if the code page has one. Control
// characters (below 32, and 127) map to themselves.
std::optional<std::uint8_t> Cp437FromUnicode(char32_t character);
