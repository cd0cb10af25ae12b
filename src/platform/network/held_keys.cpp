/*
 * Keeps the keys in order of rising due times, so HandOver and NextDue need to look only at the
 * front.
 */
#include "platform/network/held_keys.h"

#include <algorithm>
#include <utility>

bool HeldKeys::Hold(KeyValue key, Instant collected, Instant delay) {
    if (held_.size() >= KeyQueue::kCapacity)
        return false;
    Instant due = collected + std::clamp(delay, Instant{0}, kLongestDelay);
    // A key of 0 ms delayed by 200 is due at 200; one of 50 ms delayed by 100 then waits until 200
    // too.
    if (!held_.empty())
        due = std::max(due, held_.back().due);
    held_.push_back({std::move(key), due});
    return true;
}

void HeldKeys::HandOver(Instant now, KeyQueue& queue) {
    while (!held_.empty() && held_.front().due <= now) {
        queue.Push(std::move(held_.front().key));
        held_.pop_front();
    }
}

std::optional<Instant> HeldKeys::NextDue() const {
    if (held_.empty())
        return std::nullopt;
    return held_.front().due;
}
