// How far away the seat is: the round trip of the host's probes, the median of the last few, so
// that one late answer (a jitter spike, a packet sent again) does not move it; a seat that comes
// anew starts afresh.
#pragma once

#include <array>
#include <cstddef>

#include "console/instant.h"

class LatencyEstimate {
  public:
    static constexpr std::size_t kSamples = 5;

    // One probe's round trip, from its sending to its answer.
    void Add(Instant round_trip);
    // The median of the last kSamples round trips (the lower middle one of an even count); zero
    // before the first.
    Instant RoundTrip() const;
    // Forgets every round trip: for a seat that comes anew.
    void Reset() { count_ = 0; }

  private:
    std::array<Instant, kSamples> recent_{};  // a ring, the next at count_ % kSamples
    std::size_t count_ = 0;
};
