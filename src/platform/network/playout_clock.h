// When a joiner shows what the host sent: spaced as the host showed it, not as the network
// brought it. Each message carries the host's time of its show; its delay (arrival less host
// time) is the offset between the two clocks plus the link's delay, plus whatever jitter held it
// up. The clock keeps the least delay of the last two seconds, which follows a drifting clock or
// a new route, and an allowance for the jitter: the 95th percentile of the delays above that
// least one, over the same window, at most 60 ms. A message is due at its host time plus the
// least delay plus the allowance, never before it came and never before the one before it.
//
// On loopback the delays hardly differ and the allowance is next to nothing; across a jittery
// link it is about the jitter, which every message then waits for, so that few of them are late.
// Pure: the times are given, on the joiner's steady clock.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>

#include "console/instant.h"
#include "platform/network/wire_messages.h"

class PlayoutClock {
  public:
    static constexpr Instant kWindow = std::chrono::seconds(2);
    static constexpr Instant kLongestAllowance = std::chrono::milliseconds(60);
    // The share of delays the allowance covers, in percent.
    static constexpr int kCoveredPercent = 95;

    // The moment a message the host stamped host_time (wrapping milliseconds) is due, for one that
    // came at `arrived`. The messages are given in the order they came.
    Instant Due(std::uint16_t host_time, Instant arrived);
    // A message without the host's time (a full state, the end): due when it came, or after the
    // one before it.
    Instant DueUnstamped(Instant arrived);
    // Forgets the delays seen: a full state that came at `arrived`, due at once, starts afresh.
    void Restart(Instant arrived);

    // The jitter allowance as of the last message.
    Instant allowance() const { return allowance_; }
    // The least delay of the window as of the last message (the offset between the clocks too).
    Instant least_delay() const { return least_delay_; }

  private:
    struct Delay {
        Instant arrived;
        Instant delay;
    };
    Instant Unwrapped(std::uint16_t host_time, Instant arrived) const;
    void Forget(Instant now);
    Instant AllowanceOver(Instant least) const;

    std::deque<Delay> delays_;  // oldest first, within kWindow of the last arrival
    std::optional<Instant> last_host_;
    Instant last_arrived_{0};
    Instant last_due_{Instant::min()};
    Instant least_delay_{0};
    Instant allowance_{0};
};
