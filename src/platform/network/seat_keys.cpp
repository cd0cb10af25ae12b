#include "platform/network/seat_keys.h"

#include <algorithm>
#include <chrono>

bool SeatKeys::Offer(const JoinerKey& key, Instant arrived) {
    if (waiting_.size() >= kMostWaiting)
        return false;
    Instant due = arrived;
    // Only keys that wait together keep the spacing they were typed with. Once the one before
    // has been handed over, a key is handed over as it comes: chained to every key before it,
    // the delay of one lump would stay on every later key.
    if (last_sent_ms_ && last_due_ >= arrived) {
        // The clock may wrap; a key that claims to be older than the last counts as at once.
        const auto gap_ms = static_cast<std::int32_t>(key.sent_ms - *last_sent_ms_);
        const Instant spaced = last_due_ + std::chrono::milliseconds(std::max(gap_ms, 0));
        due = std::clamp(spaced, arrived, arrived + kLongestHold);
    }
    last_sent_ms_ = key.sent_ms;
    last_due_ = due;
    waiting_.push_back({key.key, due});
    return true;
}

void SeatKeys::HandOver(Instant now, KeyQueue& queue) {
    while (!waiting_.empty() && waiting_.front().due <= now) {
        queue.Push(std::move(waiting_.front().key));
        waiting_.pop_front();
    }
}

std::optional<Instant> SeatKeys::NextDue() const {
    if (waiting_.empty())
        return std::nullopt;
    return waiting_.front().due;
}
