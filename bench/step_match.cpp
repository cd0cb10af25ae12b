/*
 * One forward pass pairs equal hashes, never reusing a joiner frame, and adds to the caller's
 * running totals.
 */
#include "step_match.h"

#include <vector>

void MatchShownFrames(std::span<const Frame> host, std::span<const Frame> joiner,
                      StepsShown& shown) {
    std::size_t next = 0;              // the joiner's first frame not yet matched
    std::vector<std::size_t> waiting;  // host frames not found yet
    for (std::size_t k = 0; k < host.size(); ++k) {
        waiting.push_back(k);
        std::size_t j = next;
        while (j < joiner.size() && joiner[j].text_hash != host[k].text_hash)
            ++j;
        // next stays put, so a host frame without a match uses up none of the joiner's frames.
        if (j == joiner.size())
            continue;
        for (const std::size_t frame : waiting) {
            shown.delays_ms.Add(
                ToMs(static_cast<double>(joiner[j].first_byte_at - host[frame].first_byte_at)));
            // With host frames 3 and 4 waiting and 4 matched, unshown grows by 1 and found by 2.
            shown.unshown += frame != k ? 1 : 0;
        }
        shown.found += waiting.size();
        waiting.clear();
        next = j + 1;
    }
    shown.unmatched += waiting.size();
}
