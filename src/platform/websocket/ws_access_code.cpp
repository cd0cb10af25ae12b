/*
 * Turns access codes into hexadecimal text and back, draws new ones and checks what a joiner
 * offers. The check compares digits with digits, so an offered text of any kind can be given to it
 * without being parsed first.
 */
#include "platform/websocket/ws_access_code.h"

#include <sys/random.h>

#include <cerrno>
#include <system_error>

namespace {

constexpr std::string_view kDigits = "0123456789abcdef";

// The place in kDigits is the value: 'a' gives 10, while 'A' is not found and gives -1.
int DigitValue(char c) {
    const auto at = kDigits.find(c);
    return at == std::string_view::npos ? -1 : static_cast<int>(at);
}

}  // namespace

std::string AccessCode::Text() const {
    std::string text;
    text.reserve(bits.size() * 2);
    for (const std::uint8_t byte : bits) {
        text += kDigits[byte >> 4];
        text += kDigits[byte & 0x0F];
    }
    return text;
}

AccessCode NewAccessCode() {
    AccessCode code;
    std::size_t filled = 0;
    // getrandom may give fewer bytes than asked or be interrupted by a signal, so the loop goes on
    // from `filled` until the array is full.
    while (filled < code.bits.size()) {
        const ssize_t got = getrandom(code.bits.data() + filled, code.bits.size() - filled, 0);
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            throw std::system_error(errno, std::generic_category(), "getrandom");
        }
        filled += static_cast<std::size_t>(got);
    }
    return code;
}

std::optional<AccessCode> ParseAccessCode(std::string_view text) {
    AccessCode code;
    if (text.size() != code.bits.size() * 2) {
        return std::nullopt;
    }
    for (std::size_t i = 0; i < code.bits.size(); ++i) {
        const int high = DigitValue(text[2 * i]);
        const int low = DigitValue(text[2 * i + 1]);
        if (high < 0 || low < 0) {
            return std::nullopt;
        }
        // The high digit comes first, as Text writes it: "3f" becomes 3 << 4 | 15, which is 63.
        code.bits[i] = static_cast<std::uint8_t>(high << 4 | low);
    }
    return code;
}

bool SameCode(const AccessCode& code, std::string_view offered) {
    // The length is no secret: every code has 32 digits.
    const std::string expected = code.Text();
    if (offered.size() != expected.size()) {
        return false;
    }
    // A bit set by one differing digit stays set through the later ORs, so the loop needs no early
    // exit.
    unsigned difference = 0;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        difference |= static_cast<unsigned char>(expected[i] ^ offered[i]);
    }
    return difference == 0;
}
