/*
 * Writes join links and reads them back, leaving the address and the code to their own parsers and
 * giving a link only when both accept their part.
 */
#include "platform/websocket/ws_join_url.h"

#include <algorithm>
#include <cctype>

namespace {

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    // The size is checked first because std::equal reads as many characters of `text` as the
    // prefix has.
    return text.size() >= prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
               return std::tolower(static_cast<unsigned char>(a)) ==
                      std::tolower(static_cast<unsigned char>(b));
           });
}

}  // namespace

std::string JoinUrl::Text() const {
    return (tls ? "https://" : "http://") + address.Text() + "/#" + code.Text();
}

std::optional<JoinUrl> ParseJoinUrl(std::string_view text) {
    JoinUrl url;
    std::uint16_t default_port = 80;
    if (StartsWithNoCase(text, "https://")) {
        url.tls = true;
        default_port = 443;
        text.remove_prefix(8);
    } else if (StartsWithNoCase(text, "http://")) {
        text.remove_prefix(7);
    } else {
        return std::nullopt;
    }
    // A user, a longer path or a query before "/#" stays in the address part, whose parser refuses
    // '@', '/' and '?'.
    const std::size_t path = text.find("/#");
    if (path == std::string_view::npos) {
        return std::nullopt;
    }
    const auto address = ParseLinkAddress(text.substr(0, path), default_port);
    const auto code = ParseAccessCode(text.substr(path + 2));
    if (!address || !code) {
        return std::nullopt;
    }
    url.address = *address;
    url.code = *code;
    return url;
}
