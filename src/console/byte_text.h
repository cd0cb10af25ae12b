// Small helpers on texts of code page 437 bytes, as the game and the console write them.
#pragma once

#include <string>
#include <string_view>

// Letters a-z become A-Z; every other byte stays.
std::string UpperCase(std::string_view text);

// The one-byte text of a code page 437 code 0-255.
std::string Chr(int code);
