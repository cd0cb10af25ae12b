// A joiner's side of the wire, without the network: what each message of the host brings it, and
// the keys it types as the messages that carry them. The terminal's and the window's joiner take
// their messages from a client thread, the page's viewer from the browser's own WebSocket; both
// read them here.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "console/pc_keyboard.h"
#include "platform/network/screen_mirror.h"
#include "platform/network/wire_messages.h"

// What one message of the host brought.
struct HostNews {
    bool screen_changed = false;  // a full state or a change: the mirror's screen is new
    bool full_state = false;      // a full state, which brings the host's blink phase afresh
    bool bell = false;
    std::optional<Role> role;
    std::optional<EndReason> end;
};

// Feeds the mirror with one message of the host. Nothing, with the mirror unchanged, for bytes
// that are no host message or a change that does not fit the screen: the joining must end.
std::optional<HostNews> TakeHostMessage(ScreenMirror& mirror,
                                        std::span<const std::uint8_t> message);
// The same for a message already decoded (one that waited in a playout buffer).
std::optional<HostNews> TakeHostMessage(ScreenMirror& mirror, const HostMessage& message);

// The line a joiner ends with when the host's bytes are no host message: another version of
// the wire, when the host's role names one, or nothing that makes a screen.
std::string WhyNoHostMessage(std::span<const std::uint8_t> message);

// The Keys messages that carry the keys typed at the joiner's time now_ms, oldest first, at most
// kMostKeysPerMessage in each; keys that cannot go on the wire are left out.
std::vector<std::vector<std::uint8_t>> KeysMessagesOf(const std::vector<KeyValue>& keys,
                                                      std::uint32_t now_ms);
