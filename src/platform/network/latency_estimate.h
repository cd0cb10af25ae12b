// How far away the seat is, one way: half the round trip of the host's probes. It is the median
// of the last few round trips, so that one late answer (a jitter spike, a packet sent again)
// does not move it; a seat that comes anew starts afresh.
#pragma once

#include <array>
#include <cstddef>

#include "console/instant.h"

class LatencyEstimate {
  public:
    static constexpr std::size_t kSamples = 5;

    // One probe's round trip, from its sending to its answer.
    void Add(Instant round_trip);
    // Half the median of the last kSamples round trips (the lower middle one of an even count);
    // zero before the first.
    Instant OneWay() const;
    // Forgets every round trip: for a seat that comes anew.
    void Reset() { count_ = 0; }

  private:
    std::array<Instant, kSamples> recent_{};  // a ring, the next at count_ % kSamples
    std::size_t count_ = 0;
};
