#include "console/number_parse.h"

#include <charconv>
#include <cstddef>
#ifndef __cpp_lib_to_chars
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <string>
#endif

namespace {

// The float nearest to an unsigned decimal number, or result_out_of_range when that is infinite
// or zero for a number that is not, as std::from_chars reports it.
std::errc ParseFloat(std::string_view text, float& value) {
#ifdef __cpp_lib_to_chars
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return end == text.data() + text.size() ? error : std::errc::invalid_argument;
#else
    // A standard library without from_chars for floats (the web build's): strtof, which rounds
    // to the nearest as well. The program never sets a locale, so the point is a point. It
    // reports a subnormal result as out of range too, which from_chars takes as it is.
    const std::string terminated(text);
    char* end = nullptr;
    errno = 0;
    value = std::strtof(terminated.c_str(), &end);
    if (end != terminated.c_str() + terminated.size())
        return std::errc::invalid_argument;
    if (errno == ERANGE && (std::isinf(value) || value == 0))
        return std::errc::result_out_of_range;
    return std::errc{};
#endif
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

std::string_view TrimBlanks(std::string_view text) {
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos)
        return {};
    const std::size_t last = text.find_last_not_of(' ');
    return text.substr(first, last - first + 1);
}

// Steps over a run of digits from pos; gives how many there were.
std::size_t SkipDigits(std::string_view text, std::size_t& pos) {
    const std::size_t start = pos;
    while (pos < text.size() && IsDigit(text[pos]))
        ++pos;
    return pos - start;
}

// Whether an unsigned number (digits, point, exponent) spans the whole text.
bool IsUnsignedNumber(std::string_view text) {
    std::size_t pos = 0;
    std::size_t digits = SkipDigits(text, pos);
    if (pos < text.size() && text[pos] == '.') {
        ++pos;
        digits += SkipDigits(text, pos);
    }
    if (digits == 0)
        return false;
    if (pos < text.size() && (text[pos] == 'E' || text[pos] == 'e')) {
        ++pos;
        if (pos < text.size() && (text[pos] == '+' || text[pos] == '-'))
            ++pos;
        if (SkipDigits(text, pos) == 0)
            return false;
    }
    return pos == text.size();
}

// Whether a valid unsigned number that does not fit a float lies above it rather than below:
// the power of ten of its first significant digit is then not negative.
bool IsAboveRange(std::string_view text) {
    const std::size_t exponent_at = text.find_first_of("Ee");
    const std::string_view mantissa = text.substr(0, exponent_at);
    const std::size_t point_at = mantissa.find('.');
    const long long whole_digits =
        static_cast<long long>(point_at == std::string_view::npos ? mantissa.size() : point_at);
    long long first_significant = -1;  // among the mantissa's digits, the point left out
    long long index = 0;
    for (const char c : mantissa) {
        if (c == '.')
            continue;
        if (c != '0') {
            first_significant = index;
            break;
        }
        ++index;
    }
    if (first_significant < 0)
        return false;  // a zero is never out of range

    long long exponent = 0;
    if (exponent_at != std::string_view::npos) {
        std::string_view digits = text.substr(exponent_at + 1);
        const bool negative = digits[0] == '-';
        if (digits[0] == '+' || digits[0] == '-')
            digits.remove_prefix(1);
        constexpr long long kCap = 1'000'000;  // far beyond any float, and no overflow here
        for (const char c : digits) {
            if (exponent < kCap)
                exponent = exponent * 10 + (c - '0');
        }
        if (negative)
            exponent = -exponent;
    }
    return whole_digits - 1 - first_significant + exponent >= 0;
}

}  // namespace

ParsedNumber ParseNumberEntry(std::string_view line) {
    std::string_view text = TrimBlanks(line);
    if (text.empty())
        return {ParseStatus::Accepted, 0};
    bool negative = false;
    if (text[0] == '+' || text[0] == '-') {
        negative = text[0] == '-';
        text.remove_prefix(1);
    }
    if (!IsUnsignedNumber(text))
        return {};

    float magnitude = 0;
    const std::errc error = ParseFloat(text, magnitude);
    if (error == std::errc::result_out_of_range) {
        if (IsAboveRange(text))
            return {ParseStatus::Overflow, 0};
        magnitude = 0;
    } else if (error != std::errc{}) {
        return {};
    }
    // A zero stays a plain zero, whatever its sign.
    if (magnitude == 0)
        return {ParseStatus::Accepted, 0};
    return {ParseStatus::Accepted, negative ? -magnitude : magnitude};
}
