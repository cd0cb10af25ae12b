/*
 * Turns the messages between host and joiner into bytes and back. A message begins with a byte
 * that holds its kind in the low half and, for full states and changes, the update's flags in the
 * top half. Encode picks the writer by the message's type; the decoders read that first byte and
 * pass the same reader on to the function for the kind. A decoder gives a complete message or
 * nothing: unknown kinds, values out of range, and missing or left-over bytes all end in nothing.
 * The encoders do not check values, so callers must keep to the limits the decoders enforce.
 */
#include "platform/network/wire_messages.h"

#include <chrono>
#include <type_traits>

namespace {

constexpr std::uint8_t kHelloMagic[] = {'D', 'X'};
constexpr std::uint8_t kCharacterForm = 0;
constexpr std::uint8_t kExtendedForm = 1;

// Gathers the lambdas into one object with all their call operators, so std::visit picks one by
// message type. A message type without a matching lambda does not compile.
template <typename... Ts>
struct Overloaded : Ts... {
    using Ts::operator()...;
};
template <typename... Ts>
Overloaded(Ts...) -> Overloaded<Ts...>;

constexpr int kFlagsShift = 4;
constexpr std::uint8_t kKindBits = 0x0F;

// Flags of 7 add 0x70 to the kind. The kind has to fit in the low four bits, or it would run into
// the flags.
void Kind(WireWriter& out, MessageKind kind, std::uint8_t flags = 0) {
    out.U8(static_cast<std::uint8_t>(static_cast<int>(kind) | flags << kFlagsShift));
}

// Expects a key that passes SendableKey. An extended key is a zero followed by its code, so the
// code is at position 1; a character is its own code at position 0.
void WriteKey(const JoinerKey& key, WireWriter& out) {
    out.U32(key.sent_ms);
    const bool extended = key.key.size() == 2;
    out.U8(extended ? kExtendedForm : kCharacterForm);
    out.U8(static_cast<std::uint8_t>(key.key[extended ? 1 : 0]));
}

std::optional<JoinerKey> ReadKey(WireReader& in) {
    JoinerKey key;
    key.sent_ms = in.U32();
    const std::uint8_t form = in.U8();
    const std::uint8_t code = in.U8();
    // Code 0 is refused in both forms, as in SendableKey.
    if (in.failed() || code == 0)
        return std::nullopt;
    if (form == kCharacterForm)
        key.key = CharacterKey(code);
    else if (form == kExtendedForm)
        key.key = ExtendedKey(code);
    else
        return std::nullopt;
    return key;
}

std::optional<HostMessage> ReadRole(WireReader& in) {
    const std::uint8_t version = in.U8();
    const std::uint8_t role = in.U8();
    // The range is checked before the cast, which relies on Spectator being the highest role.
    if (!in.Finished() || version != kWireVersion ||
        role > static_cast<std::uint8_t>(Role::Spectator))
        return std::nullopt;
    return RoleMessage{static_cast<Role>(role)};
}

std::optional<HostMessage> ReadFullState(std::uint8_t flags, WireReader& in) {
    const int phase = in.U16();
    std::optional<ScreenUpdate> state = ReadUpdate(flags, in);
    // A full state has to enter its mode, because the receiver's screen may hold anything before
    // it. ReadUpdate has already made sure that the message ends where it should, the phase
    // included.
    if (!state || !state->enters_mode || phase >= kBlinkPeriodMs)
        return std::nullopt;
    return FullStateMessage{phase, std::move(*state)};
}

std::optional<HostMessage> ReadEnd(WireReader& in) {
    const std::uint8_t reason = in.U8();
    if (!in.Finished() || reason > static_cast<std::uint8_t>(EndReason::RuleBroken))
        return std::nullopt;
    return EndMessage{static_cast<EndReason>(reason)};
}

std::optional<JoinerMessage> ReadHello(WireReader& in) {
    const std::uint8_t first = in.U8();
    const std::uint8_t second = in.U8();
    const std::uint8_t version = in.U8();
    // A hello of another version is refused here, even if well formed; AnnouncedWireVersion is the
    // way to learn which version it named.
    if (!in.Finished() || first != kHelloMagic[0] || second != kHelloMagic[1] ||
        version != kWireVersion)
        return std::nullopt;
    return HelloMessage{version};
}

std::optional<JoinerMessage> ReadKeys(WireReader& in) {
    const int count = in.U8();
    // The count is checked before any key is read, so a message cannot make the list grow past
    // kMostKeysPerMessage.
    if (in.failed() || count < 1 || count > kMostKeysPerMessage)
        return std::nullopt;
    KeysMessage message;
    for (int i = 0; i < count; ++i) {
        std::optional<JoinerKey> key = ReadKey(in);
        // One bad key refuses the whole message, the good keys before it too.
        if (!key)
            return std::nullopt;
        message.keys.push_back(std::move(*key));
    }
    if (!in.Finished())
        return std::nullopt;
    return message;
}

}  // namespace

int BlinkPhaseMsAt(Instant since_origin) {
    // The remainder takes the sign of the left side, so a moment 10 ms before the origin first
    // gives -10 ms. Adding a period makes that 10 ms short of a full one, and the second remainder
    // brings moments after the origin back into range.
    const Instant into = (since_origin % kBlinkPeriod + kBlinkPeriod) % kBlinkPeriod;
    return static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(into).count());
}

std::uint16_t HostTimeAt(Instant since_origin) {
    // Only the low 16 bits are kept, so the time wraps: unit 65537 is sent as 1, and receivers can
    // compare times only by their difference.
    const auto units = since_origin / kHostTimeUnit;
    return static_cast<std::uint16_t>(static_cast<std::uint64_t>(units) & 0xFFFFu);
}

// Reads just the start of a Role or Hello and ignores what follows, so it can name a version that
// the full decoders refuse. It depends on every version keeping these first bytes in place.
std::optional<int> AnnouncedWireVersion(std::span<const std::uint8_t> bytes) {
    WireReader in(bytes);
    const auto kind = static_cast<MessageKind>(in.U8());
    if (kind == MessageKind::Role) {
        const std::uint8_t version = in.U8();
        if (!in.failed())
            return version;
    } else if (kind == MessageKind::Hello) {
        const std::uint8_t first = in.U8();
        const std::uint8_t second = in.U8();
        const std::uint8_t version = in.U8();
        if (!in.failed() && first == kHelloMagic[0] && second == kHelloMagic[1])
            return version;
    }
    return std::nullopt;
}

bool SendableKey(const KeyValue& key) {
    // Exactly the two shapes that ReadKey can rebuild: one character other than zero, or a zero
    // and a code other than zero.
    return (key.size() == 1 && key[0] != '\0') ||
           (key.size() == 2 && key[0] == '\0' && key[1] != '\0');
}

std::vector<std::uint8_t> Encode(const HostMessage& message) {
    std::vector<std::uint8_t> bytes;
    WireWriter out(bytes);
    std::visit(Overloaded{
                   [&](const RoleMessage& m) {
                       Kind(out, MessageKind::Role);
                       out.U8(kWireVersion);
                       out.U8(static_cast<std::uint8_t>(m.role));
                   },
                   [&](const FullStateMessage& m) {
                       // The flags must come from the very update that WriteUpdate writes below,
                       // as the reader finds the sections by them.
                       Kind(out, MessageKind::FullState, FlagsOf(m.state));
                       out.U16(static_cast<std::uint16_t>(m.blink_phase_ms));
                       WriteUpdate(m.state, out);
                   },
                   [&](const ChangeMessage& m) {
                       Kind(out, MessageKind::Change, FlagsOf(m.change));
                       out.U16(m.host_time);
                       WriteUpdate(m.change, out);
                   },
                   [&](const BellMessage& m) {
                       Kind(out, MessageKind::Bell);
                       out.U16(m.host_time);
                   },
                   [&](const EndMessage& m) {
                       Kind(out, MessageKind::End);
                       out.U8(static_cast<std::uint8_t>(m.reason));
                   },
               },
               message);
    return bytes;
}

std::vector<std::uint8_t> Encode(const JoinerMessage& message) {
    std::vector<std::uint8_t> bytes;
    WireWriter out(bytes);
    std::visit(Overloaded{
                   [&](const HelloMessage& m) {
                       Kind(out, MessageKind::Hello);
                       out.U8(kHelloMagic[0]);
                       out.U8(kHelloMagic[1]);
                       out.U8(m.version);
                   },
                   [&](const KeysMessage& m) {
                       Kind(out, MessageKind::Keys);
                       // The count has one byte and ReadKeys takes 1 to kMostKeysPerMessage, so
                       // the caller must split longer runs and send no empty message.
                       out.U8(static_cast<std::uint8_t>(m.keys.size()));
                       for (const JoinerKey& key : m.keys)
                           WriteKey(key, out);
                   },
               },
               message);
    return bytes;
}

std::optional<HostMessage> DecodeHostMessage(std::span<const std::uint8_t> bytes) {
    WireReader in(bytes);
    const std::uint8_t first = in.U8();
    const auto kind = static_cast<MessageKind>(first & kKindBits);
    const auto flags = static_cast<std::uint8_t>(first >> kFlagsShift);
    // An empty message reads as a first byte of 0, so the failure is checked before the kind is
    // used.
    if (in.failed())
        return std::nullopt;
    if (kind == MessageKind::FullState)
        return ReadFullState(flags, in);
    if (kind == MessageKind::Change) {
        const std::uint16_t host_time = in.U16();
        std::optional<ScreenUpdate> change = ReadUpdate(flags, in);
        // This covers the host time too: a reader that failed on it stays failed, and ReadUpdate
        // then gives nothing.
        if (!change)
            return std::nullopt;
        return ChangeMessage{std::move(*change), host_time};
    }
    // Only the screen's messages carry flags.
    if (flags != 0)
        return std::nullopt;
    switch (kind) {
        case MessageKind::Role:
            return ReadRole(in);
        case MessageKind::Bell: {
            const std::uint16_t host_time = in.U16();
            if (!in.Finished())
                return std::nullopt;
            return BellMessage{host_time};
        }
        case MessageKind::End:
            return ReadEnd(in);
        // A joiner's kinds land here with the unknown ones, so a message sent in the wrong
        // direction is refused.
        default:
            return std::nullopt;
    }
}

std::optional<JoinerMessage> DecodeJoinerMessage(std::span<const std::uint8_t> bytes) {
    WireReader in(bytes);
    // A joiner's messages carry no flags: the whole first byte is the kind.
    const auto kind = static_cast<MessageKind>(in.U8());
    if (in.failed())
        return std::nullopt;
    switch (kind) {
        case MessageKind::Hello:
            return ReadHello(in);
        case MessageKind::Keys:
            return ReadKeys(in);
        default:
            return std::nullopt;
    }
}
