// The link a joiner is given: http://ADDRESS:PORT/#CODE, or https:// where the host serves TLS.
// The code stands after the '#', so a browser never sends it in a request and it reaches no log;
// every client sends it as its first message instead.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/websocket/ws_access_code.h"
#include "platform/websocket/ws_address.h"

struct JoinUrl {
    bool tls = false;
    HostAddress address;
    AccessCode code;

    std::string Text() const;
};

// The link, read strictly: the scheme, the address (its port 80 or 443 when left out), the path
// "/" and the code; no user, no other path, no query. Case matters only in the code.
std::optional<JoinUrl> ParseJoinUrl(std::string_view text);
