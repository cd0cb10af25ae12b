// A number is shown with at most 7 significant digits. The digits come from the exact decimal
// value of the single-precision number, cut after the eighth significant digit, which then
// rounds the seventh (5 and more up). Values that need no more than 7 places before and after
// the point are written out plainly (".5", "1234567", ".0000001"); the others in the exponent
// form ("1E+07", "1.234568E+07").
#include "console/number_text.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "console/errors.h"

namespace {

constexpr int kSignificantDigits = 7;
constexpr int kPlainPlaces = 7;

// A positive value as its significant digits d1 d2 ... dk (no trailing zeros) times
// 10 to the power (exponent - k + 1): the first digit stands in the place 10^exponent.
struct Decimal {
    std::string digits;
    int exponent = 0;
};

// The magnitude rounded to 7 significant digits by the eighth digit.
Decimal RoundedDigits(float magnitude) {
    // A float's exact decimal expansion has at most 112 significant digits, so this prints it
    // exactly, without rounding.
    char buffer[160];
    std::snprintf(buffer, sizeof buffer, "%.120e", static_cast<double>(magnitude));
    // buffer is "d.ddd...e+XX"; the digits before the 'e' are the exact expansion.
    std::string digits;
    const char* p = buffer;
    for (; *p != 'e'; ++p) {
        if (*p != '.')
            digits.push_back(*p);
    }
    int exponent = std::atoi(p + 1);

    std::string kept = digits.substr(0, kSignificantDigits);
    if (digits[kSignificantDigits] >= '5') {
        int i = kSignificantDigits - 1;
        for (; i >= 0 && kept[i] == '9'; --i)
            kept[i] = '0';
        if (i >= 0) {
            ++kept[i];
        } else {
            kept.insert(kept.begin(), '1');  // 9999999|5 becomes 1000000 times ten
            kept.pop_back();
            ++exponent;
        }
    }
    kept.erase(kept.find_last_not_of('0') + 1);
    return {kept, exponent};
}

std::string PlainForm(const Decimal& d) {
    const int count = static_cast<int>(d.digits.size());
    if (d.exponent < 0) {
        std::string text = ".";
        text.append(-d.exponent - 1, '0');
        return text.append(d.digits);
    }
    if (count <= d.exponent + 1)
        return d.digits + std::string(d.exponent + 1 - count, '0');
    return d.digits.substr(0, d.exponent + 1) + "." + d.digits.substr(d.exponent + 1);
}

std::string ExponentForm(const Decimal& d) {
    std::string text = d.digits.substr(0, 1);
    if (d.digits.size() > 1)
        text.append(".").append(d.digits, 1);
    char power[16];
    std::snprintf(power, sizeof power, "E%c%02d", d.exponent < 0 ? '-' : '+', std::abs(d.exponent));
    return text + power;
}

}  // namespace

std::string NumberText(float value) {
    Require(std::isfinite(value));
    const std::string sign = value < 0 ? "-" : " ";
    if (value == 0)
        return sign + "0";
    const Decimal d = RoundedDigits(std::fabs(value));
    const int count = static_cast<int>(d.digits.size());
    const int places_before = d.exponent + 1;
    const int places_after = std::max(0, count - 1 - d.exponent);
    const bool plain = places_before <= kPlainPlaces && places_after <= kPlainPlaces;
    return sign + (plain ? PlainForm(d) : ExponentForm(d));
}
