#include "console/tone_queue.h"

#include <algorithm>

namespace {
// One period in nanoseconds as a fraction: 2048e9 / 1193182, reduced.
constexpr std::int64_t kPeriodNsNumerator = 1'024'000'000'000;
constexpr std::int64_t kPeriodNsDenominator = 596'591;
static_assert(kPeriodNsNumerator * 2 == kTimerCyclesPerPeriod * 1'000'000'000);
static_assert(kPeriodNsDenominator * 2 == kTimerHz);
}  // namespace

// Both conversions split their argument by the denominator first, so no product grows beyond
// about 6e17 however long the game runs.
Instant ToneQueue::BoundaryTime(std::int64_t period) const {
    const std::int64_t whole = period / kPeriodNsDenominator;
    const std::int64_t rest = period % kPeriodNsDenominator;
    const std::int64_t rest_ns =
        (rest * kPeriodNsNumerator + kPeriodNsDenominator - 1) / kPeriodNsDenominator;
    return origin_ + Instant{whole * kPeriodNsNumerator + rest_ns};
}

std::int64_t ToneQueue::PeriodAt(Instant now) const {
    const std::int64_t elapsed_ns = (now - origin_).count();
    if (elapsed_ns < 0)
        return -1;
    const std::int64_t whole = elapsed_ns / kPeriodNsNumerator;
    const std::int64_t rest_ns = elapsed_ns % kPeriodNsNumerator;
    return whole * kPeriodNsDenominator + rest_ns * kPeriodNsDenominator / kPeriodNsNumerator;
}

void ToneQueue::Queue(Instant now, std::int64_t length_periods) {
    const std::int64_t period = PeriodAt(now);
    while (!entries_.empty() && entries_.front().end_period <= period)
        entries_.pop_front();
    std::int64_t start = period + 1;
    if (!entries_.empty())
        start = std::max(start, entries_.back().end_period);
    entries_.push_back({start, start + std::max<std::int64_t>(length_periods, 1)});
}

Instant ToneQueue::WaitEnd(Instant now) const {
    return FirstMomentBelow(now, 2);
}

Instant ToneQueue::RoomEnd(Instant now) const {
    return FirstMomentBelow(now, 1);
}

// Walks forward from boundary to boundary where the state changes: the playing entry coming down
// to its last period, or the next entry starting. Only a handful of entries are ever queued.
Instant ToneQueue::FirstMomentBelow(Instant now, int waiting_limit) const {
    const std::int64_t now_period = PeriodAt(now);
    std::int64_t period = now_period;
    for (;;) {
        int waiting = 0;
        std::int64_t next_start = 0;
        std::int64_t periods_left = 0;
        std::int64_t playing_end = 0;
        for (const Entry& entry : entries_) {
            if (entry.start_period > period) {
                if (waiting++ == 0)
                    next_start = entry.start_period;
            } else if (entry.end_period > period) {
                periods_left = entry.end_period - period;
                playing_end = entry.end_period;
            }
        }
        if (waiting < waiting_limit && periods_left < 2)
            break;
        period = periods_left >= 2 ? playing_end - 1 : next_start;
    }
    return period == now_period ? now : BoundaryTime(period);
}
