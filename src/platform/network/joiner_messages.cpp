/*
 * Tells a joiner what each host message brought, once the mirror has taken it, and packs typed
 * keys for the way back. Raw bytes are decoded and then follow the same path as messages decoded
 * earlier. A caller left with nothing can give the same bytes to WhyNoHostMessage for its closing
 * line.
 */
#include "platform/network/joiner_messages.h"

#include <utility>
#include <variant>

std::optional<HostNews> TakeHostMessage(ScreenMirror& mirror,
                                        std::span<const std::uint8_t> message) {
    const std::optional<HostMessage> decoded = DecodeHostMessage(message);
    if (!decoded)
        return std::nullopt;
    return TakeHostMessage(mirror, *decoded);
}

std::string WhyNoHostMessage(std::span<const std::uint8_t> message) {
    const std::optional<int> version = AnnouncedWireVersion(message);
    if (version && *version != kWireVersion) {
        return "the host speaks version " + std::to_string(*version) +
               " of the wire and this joiner version " + std::to_string(kWireVersion) +
               ": both need the same release of the game";
    }
    return "the host sent something that is no screen";
}

std::optional<HostNews> TakeHostMessage(ScreenMirror& mirror, const HostMessage& message) {
    // The mirror goes first, so that a change it refuses is not reported as news.
    if (!mirror.Take(message))
        return std::nullopt;
    HostNews news;
    if (const auto* role = std::get_if<RoleMessage>(&message)) {
        news.role = role->role;
    } else if (const auto* end = std::get_if<EndMessage>(&message)) {
        news.end = end->reason;
    } else if (std::holds_alternative<BellMessage>(message)) {
        news.bell = true;
    } else {
        // Whatever is no role, end or bell counts as a screen change; a new kind of message needs
        // its own branch above.
        news.screen_changed = true;
        news.full_state = std::holds_alternative<FullStateMessage>(message);
    }
    return news;
}

std::vector<std::vector<std::uint8_t>> KeysMessagesOf(const std::vector<KeyValue>& keys,
                                                      std::uint32_t now_ms) {
    std::vector<std::vector<std::uint8_t>> messages;
    KeysMessage message;
    auto finish = [&] {
        // The last call may find no keys left, and an empty message is not sent.
        if (!message.keys.empty())
            messages.push_back(Encode(JoinerMessage{std::move(message)}));
        // Makes the moved-from message fit for the next keys.
        message.keys.clear();
    };
    for (const KeyValue& key : keys) {
        if (!SendableKey(key))
            continue;
        message.keys.push_back({key, now_ms});
        if (message.keys.size() == static_cast<std::size_t>(kMostKeysPerMessage))
            finish();
    }
    finish();
    return messages;
}
