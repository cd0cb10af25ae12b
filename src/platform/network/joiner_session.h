// What the host does with the messages of one joiner, whatever it sends. The joiner says hello
// first, once; then the seat may send keys, which go to the game's seat within the key rate, and
// a spectator's keys are passed over (spectators only watch). A joiner that breaks a rule is to
// be dropped; the reason is the host's line in its log, and the game goes on.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/network/key_rate.h"
#include "platform/network/wire_messages.h"

// Where the seat's keys go: the sharing platform.
class SeatKeySink {
  public:
    virtual ~SeatKeySink() = default;
    // False when the key was dropped because too many of the seat's keys wait.
    virtual bool SeatKey(const JoinerKey& key, Instant arrived) = 0;
};

struct JoinerVerdict {
    bool keep = true;
    const char* broken_rule = nullptr;  // why the joiner is dropped, when it is
};

class JoinerSession {
  public:
    // The longest message a joiner may send.
    static constexpr std::size_t kLongestMessage = 125;

    explicit JoinerSession(Role role) : role_(role) {}

    // One message, as it came at the moment (on the steady clock of the game's platform).
    JoinerVerdict Take(std::span<const std::uint8_t> message, Instant arrived, SeatKeySink& seat);

    Role role() const { return role_; }
    bool greeted() const { return greeted_; }
    // Seat keys dropped because the seat had too many waiting, and spectators' keys passed over.
    int dropped_keys() const { return dropped_keys_; }
    int ignored_keys() const { return ignored_keys_; }

  private:
    JoinerVerdict TakeKeys(const KeysMessage& keys, Instant arrived, SeatKeySink& seat);

    Role role_;
    bool greeted_ = false;
    KeyRate rate_;
    int dropped_keys_ = 0;
    int ignored_keys_ = 0;
};
