/*
 * Pairing takes two passes over the puts: the first looks up the nearest host frame for each put
 * once a common delay is taken off and counts the claims on every frame, the second keeps the puts
 * whose frame was claimed once. The delay comes from the same nearest-frame search, run on the raw
 * times. PairedIntervals() reads both time lists through the indices in the pairs, so it needs the
 * lists the pairs were made from.
 */
#include "paint_match.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>

namespace {

// The index of the host frame nearest to the moment.
std::size_t Nearest(std::span<const Ns> host, Ns at) {
    const auto after = std::lower_bound(host.begin(), host.end(), at);
    if (after == host.begin())
        return 0;
    // A tie goes to the earlier frame: with frames at 0 and 10, a moment of 5 gives index 0. The
    // end() test comes first because *after cannot be read there.
    if (after == host.end() || at - *(after - 1) <= *after - at)
        return static_cast<std::size_t>(after - host.begin()) - 1;
    return static_cast<std::size_t>(after - host.begin());
}

// How long after the host the page typically put a step: the median of each put's distance to
// the host frame nearest it.
Ns TypicalDelay(std::span<const Ns> host, std::span<const Ns> page) {
    std::vector<Ns> delays;
    for (const Ns at : page)
        delays.push_back(at - host[Nearest(host, at)]);
    std::nth_element(delays.begin(), delays.begin() + static_cast<long>(delays.size() / 2),
                     delays.end());
    // With an even count this is the upper of the two middle values: of 4 delays, the third
    // smallest.
    return delays[delays.size() / 2];
}

}  // namespace

std::vector<PaintPair> PairPaints(std::span<const Ns> host, std::span<const Ns> page,
                                  double step_ns) {
    std::vector<PaintPair> pairs;
    // Nearest() and the median both give an index that exists only when their list has an entry.
    if (host.empty() || page.empty())
        return pairs;
    const Ns delay = TypicalDelay(host, page);
    std::vector<std::optional<std::size_t>> candidates;
    std::vector<int> claims(host.size(), 0);
    for (const Ns at : page) {
        const std::size_t frame = Nearest(host, at - delay);
        if (std::abs(static_cast<double>(at - delay - host[frame])) < step_ns / 3) {
            candidates.emplace_back(frame);
            ++claims[frame];
        } else {
            candidates.emplace_back();
        }
    }
    for (std::size_t i = 0; i < page.size(); ++i) {
        if (candidates[i] && claims[*candidates[i]] == 1)
            pairs.push_back({*candidates[i], i});
    }
    return pairs;
}

std::vector<IntervalPair> PairedIntervals(std::span<const Ns> host, std::span<const Ns> page,
                                          const std::vector<PaintPair>& pairs) {
    std::vector<IntervalPair> intervals;
    for (std::size_t k = 1; k < pairs.size(); ++k) {
        const PaintPair& before = pairs[k - 1];
        const PaintPair& now = pairs[k];
        // A gap on either side would make the interval span several steps: pairs (4, 7) and (6, 8)
        // are passed over because host frame 5 has no pair.
        if (now.host != before.host + 1 || now.page != before.page + 1)
            continue;
        intervals.push_back(
            {host[now.host] - host[before.host], page[now.page] - page[before.page], now.host});
    }
    return intervals;
}
