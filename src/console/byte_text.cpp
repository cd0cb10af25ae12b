/*
 * Copies text into upper case and makes one-byte strings, without consulting the locale.
 */
#include "console/byte_text.h"

#include "console/errors.h"

std::string UpperCase(std::string_view text) {
    std::string upper(text);
    for (char& byte : upper) {
        if (byte >= 'a' && byte <= 'z')
            byte = static_cast<char>(byte - 'a' + 'A');
    }
    return upper;
}

std::string Chr(int code) {
    Require(code >= 0 && code <= 255);
    // Codes 128 to 255 keep their bits even where char is signed.
    return std::string(1, static_cast<char>(code));
}
