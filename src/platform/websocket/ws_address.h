// Where the host listens and where a joiner connects: `--host [ADDRESS][:PORT]` and the address
// part of a join link. An address is a dotted IPv4 address, an IPv6 address in brackets or a host
// name; anything else is refused rather than guessed at.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

inline constexpr std::string_view kDefaultHostAddress = "127.0.0.1";
inline constexpr std::uint16_t kDefaultHostPort = 7600;

struct HostAddress {
    std::string host;  // without the brackets of an IPv6 address
    std::uint16_t port = kDefaultHostPort;

    bool IsIpv6() const { return host.find(':') != std::string::npos; }
    // ADDRESS:PORT as a link writes it, with the brackets an IPv6 address needs there.
    std::string Text() const;
};

// `--host`'s argument: either part may be left out (127.0.0.1, port 7600).
std::optional<HostAddress> ParseListenAddress(std::string_view text);

// ADDRESS[:PORT] of a link, the address required, the port `default_port` when left out.
std::optional<HostAddress> ParseLinkAddress(std::string_view text, std::uint16_t default_port);
