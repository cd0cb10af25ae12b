// The messages between the host and its joiners. Each is one message of the layer that carries
// them (it keeps their bounds; the wire keeps none of its own), starting with its kind.
//
//   joiner to host                        host to joiner
//   Hello   "DX", wire version            Role        wire version, seat or spectator
//   Keys    1-16 keys, each with the      FullState   the blink phase, a full state
//           joiner's time of it           Change      the host's time, what changed since
//                                                     the last
//                                         Bell        the host's time, the bell
//                                         End         why the host ends the joining
//
// The kind is the low four bits of the first byte; the screen's two messages carry the update's
// flags in its top four (screen_update.h), every other message has them 0. Numbers are
// little-endian. A joiner says hello first; the host answers with the role and a
// full state, then sends changes, bells and, last, an end. A key is a character (form 0) or a
// key without one, by its scan code (form 1), after the joiner's steady clock in milliseconds,
// which may wrap: only the spacing of keys is read from it. The host's time of a change or a bell
// is the moment of its show since the blink's origin, in eighths of a millisecond, wrapping every
// 8.192 s: a joiner shows them spaced as the host did (playout_clock.h). A millisecond would be
// too coarse for the pace of the ball on loopback.
//
// Every decoder takes any bytes at all and gives nothing for a message that breaks a rule: an
// unknown kind or version, a length that does not add up, a value out of its range, bytes left
// over.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <variant>
#include <vector>

#include "console/instant.h"
#include "console/pc_keyboard.h"
#include "platform/network/screen_update.h"

inline constexpr std::uint8_t kWireVersion = 2;

enum class MessageKind : std::uint8_t {
    Hello = 1,
    Role = 2,
    FullState = 3,
    Change = 4,
    Bell = 5,
    End = 6,
    Keys = 7,
};

// The most keys in one Keys message (98 bytes at most, under the 125 a client may send).
inline constexpr int kMostKeysPerMessage = 16;
// The character blink's whole period, lit and then dark, as the VGA text mode blinks: 32 frames
// at 70.086 Hz. The cursor blinks twice in it.
inline constexpr Instant kBlinkPeriod{456'580'000};
// The period in whole milliseconds, rounded up: a phase on the wire is below it.
inline constexpr int kBlinkPeriodMs = 457;

// How far into its period the blink is, in milliseconds, at a time since the blink's origin
// (the moment from which the host counts its blink). A joiner that gets the phase p at its
// moment t blinks from the origin t - p, in step with the host to a millisecond.
int BlinkPhaseMsAt(Instant since_origin);

// The host's time on the wire at a time since the blink's origin: in kHostTimeUnit, wrapping.
inline constexpr Instant kHostTimeUnit = std::chrono::microseconds(125);
std::uint16_t HostTimeAt(Instant since_origin);

enum class Role : std::uint8_t { Seat = 0, Spectator = 1 };
enum class EndReason : std::uint8_t {
    GameOver = 0,    // the host's game has ended
    SeatTaken = 1,   // the seat was joined again elsewhere
    RuleBroken = 2,  // this joiner broke a rule of the wire or of the key rate
};

struct HelloMessage {
    std::uint8_t version = kWireVersion;
    friend bool operator==(const HelloMessage&, const HelloMessage&) = default;
};
struct RoleMessage {
    Role role = Role::Spectator;
    friend bool operator==(const RoleMessage&, const RoleMessage&) = default;
};
struct FullStateMessage {
    int blink_phase_ms = 0;  // 0 up to kBlinkPeriodMs: how far into its period the blink is
    ScreenUpdate state;      // enters its mode
    friend bool operator==(const FullStateMessage&, const FullStateMessage&) = default;
};
struct ChangeMessage {
    ScreenUpdate change;
    std::uint16_t host_time = 0;  // the host's time of its show (HostTimeAt)
    friend bool operator==(const ChangeMessage&, const ChangeMessage&) = default;
};
struct BellMessage {
    std::uint16_t host_time = 0;  // the host's time of the bell
    friend bool operator==(const BellMessage&, const BellMessage&) = default;
};
struct EndMessage {
    EndReason reason = EndReason::GameOver;
    friend bool operator==(const EndMessage&, const EndMessage&) = default;
};
struct JoinerKey {
    KeyValue key;               // a character, or NUL and a scan code
    std::uint32_t sent_ms = 0;  // on the joiner's clock
    friend bool operator==(const JoinerKey&, const JoinerKey&) = default;
};
struct KeysMessage {
    std::vector<JoinerKey> keys;  // 1 to kMostKeysPerMessage, oldest first
    friend bool operator==(const KeysMessage&, const KeysMessage&) = default;
};

using HostMessage =
    std::variant<RoleMessage, FullStateMessage, ChangeMessage, BellMessage, EndMessage>;
using JoinerMessage = std::variant<HelloMessage, KeysMessage>;

std::vector<std::uint8_t> Encode(const HostMessage& message);
std::vector<std::uint8_t> Encode(const JoinerMessage& message);

std::optional<HostMessage> DecodeHostMessage(std::span<const std::uint8_t> bytes);
std::optional<JoinerMessage> DecodeJoinerMessage(std::span<const std::uint8_t> bytes);

// The version of the wire that a Role or a Hello names, whether or not it is this one's; nothing
// for any other bytes. A joiner or a host of another version is told apart from noise by it.
std::optional<int> AnnouncedWireVersion(std::span<const std::uint8_t> bytes);

// Whether a key value can go on the wire: one character other than NUL, or NUL and a scan code.
bool SendableKey(const KeyValue& key);
