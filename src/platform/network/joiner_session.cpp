/*
 * Checks a joiner's message step by step: its size, its decoding, the hello, then the rate of its
 * keys. The first broken rule ends the check with a verdict from Drop, whose text must outlive the
 * call, as the string literals here do.
 */
#include "platform/network/joiner_session.h"

namespace {

JoinerVerdict Drop(const char* rule) {
    return JoinerVerdict{false, rule};
}

}  // namespace

JoinerVerdict JoinerSession::Take(std::span<const std::uint8_t> message, Instant arrived,
                                  SeatKeySink& seat) {
    if (message.size() > kLongestMessage)
        return Drop("a message longer than 125 bytes");
    const std::optional<JoinerMessage> decoded = DecodeJoinerMessage(message);
    if (!decoded) {
        const std::optional<int> version = AnnouncedWireVersion(message);
        // The version is tested first, so message[0] is read only when one was found.
        if (version && *version != kWireVersion &&
            message[0] == static_cast<std::uint8_t>(MessageKind::Hello))
            return Drop("a hello of another version of the wire (another release of the game)");
        return Drop("a message that is not of the wire");
    }
    if (std::holds_alternative<HelloMessage>(*decoded)) {
        if (greeted_)
            return Drop("a second hello");
        greeted_ = true;
        return {};
    }
    if (!greeted_)
        return Drop("keys before the hello");
    return TakeKeys(std::get<KeysMessage>(*decoded), arrived, seat);
}

JoinerVerdict JoinerSession::TakeKeys(const KeysMessage& keys, Instant arrived, SeatKeySink& seat) {
    for (const JoinerKey& key : keys.keys) {
        // The rate is charged before the role is looked at, so a spectator's keys count too. Keys
        // ahead of the one over the rate have already gone to the seat.
        if (!rate_.Allow(arrived))
            return Drop("keys faster than 60 a second");
        if (role_ == Role::Spectator)
            ++ignored_keys_;
        else if (!seat.SeatKey(key, arrived))
            ++dropped_keys_;
    }
    return {};
}
