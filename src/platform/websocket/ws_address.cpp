/*
 * Reads the ADDRESS[:PORT] texts of the command line and of links, and picks the address that a
 * host's links show. Both public parsers go through Parse, which splits host from port, checks
 * each by its form and fills in the caller's default for a part left out. They differ in that a
 * link must name its host. All of this works on text alone: no name is looked up and no interface
 * is queried.
 */
#include "platform/websocket/ws_address.h"

#include <arpa/inet.h>

#include <algorithm>
#include <cctype>

namespace {

bool IsDigits(std::string_view text) {
    // all_of is true for an empty text, so that case is refused on its own.
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
        return std::isdigit(static_cast<unsigned char>(c)) != 0;
    });
}

std::optional<std::uint16_t> ParsePort(std::string_view text) {
    // Five digits reach 99999 at most, so the sum below cannot overflow before the range is
    // checked.
    if (!IsDigits(text) || text.size() > 5) {
        return std::nullopt;
    }
    unsigned value = 0;
    for (const char c : text) {
        value = value * 10 + static_cast<unsigned>(c - '0');
    }
    if (value == 0 || value > 65535) {
        return std::nullopt;
    }
    return static_cast<std::uint16_t>(value);
}

bool IsIpv4(const std::string& text) {
    in_addr address{};
    return inet_pton(AF_INET, text.c_str(), &address) == 1;
}

bool IsIpv6(const std::string& text) {
    in6_addr address{};
    return inet_pton(AF_INET6, text.c_str(), &address) == 1;
}

// A host name of letters, digits and hyphens in dot-separated labels, none empty, none starting or
// ending with a hyphen; a name of digits and dots only must be a valid IPv4 address instead.
bool IsHostName(std::string_view text) {
    if (text.empty() || text.size() > 253) {
        return false;
    }
    std::size_t start = 0;
    // The `<=` gives a trailing dot its own round: for "a." the second round starts at 2, the
    // size, finds an empty label and refuses the name.
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find('.', start), text.size());
        const std::string_view label = text.substr(start, end - start);
        if (label.empty() || label.size() > 63 || label.front() == '-' || label.back() == '-') {
            return false;
        }
        for (const char c : label) {
            if (std::isalnum(static_cast<unsigned char>(c)) == 0 && c != '-') {
                return false;
            }
        }
        start = end + 1;
    }
    return true;
}

bool LooksNumeric(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) {
        return c == '.' || std::isdigit(static_cast<unsigned char>(c)) != 0;
    });
}

// ADDRESS[:PORT] with the address possibly empty (the caller decides whether it may be).
std::optional<HostAddress> Parse(std::string_view text, std::string_view default_host,
                                 std::uint16_t default_port) {
    HostAddress result{std::string(default_host), default_port};
    std::string_view host = text;
    std::string_view port;
    if (!text.empty() && text.front() == '[') {
        const std::size_t close = text.find(']');
        if (close == std::string_view::npos) {
            return std::nullopt;
        }
        // For "[::1]:80" the bracket closes at 4, so the host is the three characters "::1" and
        // the rest is ":80".
        host = text.substr(1, close - 1);
        const std::string_view rest = text.substr(close + 1);
        if (!rest.empty()) {
            if (rest.front() != ':') {
                return std::nullopt;
            }
            port = rest.substr(1);
            if (port.empty()) {
                return std::nullopt;
            }
        }
        // Empty brackets fail here too, so "[]" never falls through to the default host.
        if (!IsIpv6(std::string(host))) {
            return std::nullopt;
        }
    } else {
        // An IPv6 address without brackets is split at its first colon and then refused, because
        // the port part still holds a colon: "::1" leaves ":1", which is not all digits.
        const std::size_t colon = text.find(':');
        if (colon != std::string_view::npos) {
            host = text.substr(0, colon);
            port = text.substr(colon + 1);
            // A colon promises a port, so "name:" is refused instead of getting the default one.
            if (port.empty()) {
                return std::nullopt;
            }
        }
        if (!host.empty()) {
            const std::string name(host);
            // "1.2.3" would pass as three good labels, so a text of digits and dots is held to the
            // IPv4 form.
            const bool valid = LooksNumeric(host) ? IsIpv4(name) : IsHostName(host);
            if (!valid) {
                return std::nullopt;
            }
        }
    }
    if (!host.empty()) {
        result.host = std::string(host);
    }
    if (!port.empty()) {
        const auto number = ParsePort(port);
        if (!number) {
            return std::nullopt;
        }
        result.port = *number;
    }
    return result;
}

}  // namespace

std::string HostAddress::Text() const {
    // Without the brackets the colons of the address could not be told from the one before the
    // port.
    const std::string shown = IsIpv6() ? "[" + host + "]" : host;
    return shown + ":" + std::to_string(port);
}

std::optional<HostAddress> ParseListenAddress(std::string_view text) {
    return Parse(text, kDefaultHostAddress, kDefaultHostPort);
}

std::optional<HostAddress> ParseLinkAddress(std::string_view text, std::uint16_t default_port) {
    // Parse would take a missing host as the empty default and succeed, so it is caught before.
    if (text.empty() || text.front() == ':') {
        return std::nullopt;
    }
    return Parse(text, "", default_port);
}

std::string LinkHostOf(const std::string& listen_host,
                       const std::vector<std::string>& interface_addresses) {
    const bool all_ipv4 = listen_host == "0.0.0.0";
    // A host bound to one address is reachable only there, so that address is returned as it is,
    // even a loopback.
    if (!all_ipv4 && listen_host != "::") {
        return listen_host;
    }
    const auto reachable_ipv4 = [](const std::string& a) {
        return a.find(':') == std::string::npos && a.rfind("127.", 0) != 0;
    };
    const auto reachable_ipv6 = [](const std::string& a) {
        return a.find(':') != std::string::npos && a != "::1" && a.rfind("fe80:", 0) != 0;
    };
    for (const std::string& address : interface_addresses) {
        if (reachable_ipv4(address)) {
            return address;
        }
    }
    if (!all_ipv4) {
        for (const std::string& address : interface_addresses) {
            if (reachable_ipv6(address)) {
                return address;
            }
        }
    }
    return all_ipv4 ? "127.0.0.1" : "::1";
}
