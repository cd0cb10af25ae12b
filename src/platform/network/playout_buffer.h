// The host's messages held until the playout clock says they are due (playout_clock.h), so that
// a joiner shows the screen's changes and rings the bells spaced as the host did. Every message
// waits its turn, the role and the end too, so nothing overtakes a change sent before it; a full
// state is due the moment it comes, with everything before it, and the clock starts afresh
// from it.
#pragma once

#include <deque>
#include <optional>

#include "console/instant.h"
#include "platform/network/playout_clock.h"
#include "platform/network/wire_messages.h"

class PlayoutBuffer {
  public:
    // One message of the host, as it came at `arrived`, in the order they came.
    void Take(HostMessage message, Instant arrived);

    // When the oldest message waiting is due; nothing when none waits.
    std::optional<Instant> NextDue() const;
    // The oldest message waiting, if it is due by now.
    std::optional<HostMessage> TakeDue(Instant now);
    bool Empty() const { return waiting_.empty(); }

    const PlayoutClock& clock() const { return clock_; }

  private:
    struct Waiting {
        Instant due;
        HostMessage message;
    };
    Instant DueOf(const HostMessage& message, Instant arrived);

    PlayoutClock clock_;
    std::deque<Waiting> waiting_;  // in the order they came, and so of their due times
};
