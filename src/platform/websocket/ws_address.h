// Where the host listens and where a joiner connects: `--host [ADDRESS][:PORT]` and the address
// part of a join link. An address is a dotted IPv4 address, an IPv6 address in brackets or a host
// name; anything else is refused rather than guessed at.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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

// The address a host's links name: the one it listens at, or, for a host that listens on every
// interface (0.0.0.0, ::), the first of its interfaces' addresses that others can reach (no
// loopback, no link-local; IPv4 first), and the loopback where it has none.
std::string LinkHostOf(const std::string& listen_host,
                       const std::vector<std::string>& interface_addresses);
