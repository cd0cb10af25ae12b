// The host's own keys held back by the seat's delay, for a fairer duel: the seat answers the
// screen a round trip late (it sees it one way late, its keys come one way late), and so, held,
// does the host. Each key is held from when it was
// collected for the delay of that moment, at most kLongestDelay, so that a bad link cannot make
// the host's keyboard unusable; and never handed over before the key typed before it, even when
// the delay shrinks meanwhile. Like the keyboard's buffer it holds KeyQueue::kCapacity keys at
// most and drops the rest.
#pragma once

#include <deque>
#include <optional>

#include "console/instant.h"
#include "console/key_queue.h"

class HeldKeys {
  public:
    static constexpr Instant kLongestDelay{250'000'000};

    // Holds a key collected at the moment for the delay (capped); false when it was dropped.
    bool Hold(KeyValue key, Instant collected, Instant delay);
    // Moves the keys that are due by then into the queue, oldest first.
    void HandOver(Instant now, KeyQueue& queue);
    // When the oldest held key is due; nothing when none is held.
    std::optional<Instant> NextDue() const;
    bool Empty() const { return held_.empty(); }

  private:
    struct Held {
        KeyValue key;
        Instant due{0};
    };
    std::deque<Held> held_;
};
