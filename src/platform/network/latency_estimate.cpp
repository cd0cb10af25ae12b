/*
 * Keeps round trips in a ring and picks the median from a copy, as the search reorders what it
 * works on.
 */
#include "platform/network/latency_estimate.h"

#include <algorithm>

void LatencyEstimate::Add(Instant round_trip) {
    recent_[count_ % kSamples] = std::max(round_trip, Instant{0});
    ++count_;
}

Instant LatencyEstimate::RoundTrip() const {
    const std::size_t held = std::min(count_, kSamples);
    if (held == 0)
        return Instant{0};
    std::array<Instant, kSamples> sorted = recent_;
    const auto first = sorted.begin();
    // Four held give index 1, five give index 2.
    const auto middle = first + static_cast<std::ptrdiff_t>((held - 1) / 2);
    std::nth_element(first, middle, first + static_cast<std::ptrdiff_t>(held));
    return *middle;
}
