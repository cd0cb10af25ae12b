#include "console/alt_keys.h"

#include <array>

namespace {

// The scan codes of the letter keys, a to z, by their place on the PC keyboard.
// clang-format off
constexpr std::array<unsigned char, 26> kLetterScanCodes = {
    30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,  // a b c d e f g h i j k l m
    49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44,  // n o p q r s t u v w x y z
};
// clang-format on

// Alt+1 to Alt+9 give 120 to 128, Alt+0 gives 129: the digit row in its order on the keyboard.
constexpr unsigned char kAltOne = 120;
constexpr unsigned char kAltZero = 129;

}  // namespace

KeyValue AltKeyOf(unsigned char character) {
    if (character >= 'a' && character <= 'z')
        return ExtendedKey(kLetterScanCodes[character - 'a']);
    if (character >= 'A' && character <= 'Z')
        return ExtendedKey(kLetterScanCodes[character - 'A']);
    if (character == '0')
        return ExtendedKey(kAltZero);
    if (character >= '1' && character <= '9')
        return ExtendedKey(static_cast<unsigned char>(kAltOne + (character - '1')));
    return {};
}
