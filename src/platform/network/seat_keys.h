// The keys of the seat on their way into the game's key queue. Each key carries the joiner's own
// time of it, so keys that the network brings in a lump after a stall are handed to the game with
// the spacing they were typed with, not all at one poll: a turn loop that drains the keyboard
// once per step would otherwise swallow them together; a key that finds none waiting is handed
// over as it comes, so a lump's delay ends with it. A key is never held longer than kLongestHold
// after it arrived, so a joiner's clock that runs fast cannot make the seat lag behind, and never
// handed over before it arrived.
//
// Waiting keys are capped, as the PC's buffer is: a key that finds kMostWaiting keys waiting is
// dropped, so a joiner can never crowd out the local keyboard's keys in the game's queue.
#pragma once

#include <cstddef>
#include <deque>
#include <optional>

#include "console/instant.h"
#include "console/key_queue.h"
#include "platform/network/wire_messages.h"

class SeatKeys {
  public:
    static constexpr std::size_t kMostWaiting = 16;
    static constexpr Instant kLongestHold{500'000'000};

    // False, and the key dropped, when kMostWaiting keys wait already.
    bool Offer(const JoinerKey& key, Instant arrived);
    // Moves the keys that are due by now into the queue, oldest first.
    void HandOver(Instant now, KeyQueue& queue);
    // When the oldest waiting key is due; nothing when none waits.
    std::optional<Instant> NextDue() const;
    std::size_t waiting() const { return waiting_.size(); }

  private:
    struct Waiting {
        KeyValue key;
        Instant due{0};
    };
    std::deque<Waiting> waiting_;
    std::optional<std::uint32_t> last_sent_ms_;
    Instant last_due_{0};
};
