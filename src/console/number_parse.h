// How the number entry reads its line: the grammar of a typed number and its rounding.
#pragma once

#include <string_view>

enum class ParseStatus { Accepted, Refused, Overflow };

struct ParsedNumber {
    ParseStatus status = ParseStatus::Refused;
    float value = 0;  // meaningful only when accepted
};

// Reads a typed line as one number. Blanks at both ends are ignored, and an empty or all-blank
// line gives 0. Otherwise the line must be exactly one number: an optional sign, digits with an
// optional decimal point (at least one digit), and an optional exponent of E or e, an optional
// sign and at least one digit. The value is rounded to the nearest single-precision real; one
// too large for it is an overflow, one too small for it becomes 0.
ParsedNumber ParseNumberEntry(std::string_view line);
