// The codes that let a joiner in: 128 bits from the system's random source, written as 32
// lower-case hexadecimal digits. The host makes two, one for the seat and one for the spectators.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

struct AccessCode {
    std::array<std::uint8_t, 16> bits{};

    // The 32 digits as they stand in a link.
    std::string Text() const;
};

// A fresh code from getrandom(); throws std::system_error if the system gives no random bytes.
AccessCode NewAccessCode();

// The code written in `text`: exactly 32 hexadecimal digits, lower case only, nothing around them.
std::optional<AccessCode> ParseAccessCode(std::string_view text);

// Whether `offered` is the code, taking the same time wherever the two first differ, so that a
// guesser learns nothing from how soon an answer comes.
bool SameCode(const AccessCode& code, std::string_view offered);
