#include "platform/network/playout_clock.h"

#include <algorithm>
#include <vector>

namespace {

constexpr std::int64_t kWrap = 1 << 16;

}  // namespace

Instant PlayoutClock::Due(std::uint16_t host_time, Instant arrived) {
    const Instant host = Unwrapped(host_time, arrived);
    last_host_ = host;
    last_arrived_ = arrived;
    Forget(arrived);
    delays_.push_back({arrived, arrived - host});
    least_delay_ =
        std::min_element(delays_.begin(), delays_.end(), [](const Delay& a, const Delay& b) {
            return a.delay < b.delay;
        })->delay;
    allowance_ = AllowanceOver(least_delay_);
    last_due_ = std::max({host + least_delay_ + allowance_, arrived, last_due_});
    return last_due_;
}

Instant PlayoutClock::DueUnstamped(Instant arrived) {
    last_due_ = std::max(arrived, last_due_);
    return last_due_;
}

void PlayoutClock::Restart(Instant arrived) {
    delays_.clear();
    last_due_ = arrived;
    last_host_.reset();
    least_delay_ = Instant{0};
    allowance_ = Instant{0};
}

// Of the times with these low 16 bits, the one nearest where the host's clock should be by now:
// the last host time moved on by the time between the arrivals. So a wrap, and a pause longer
// than the wrap, both come out right as long as the delay changed by less than half the wrap
// (4 s). One that changed more is misread by a whole wrap, and then the least delay follows
// from it as from a new route: no message waits longer than the allowance for it.
Instant PlayoutClock::Unwrapped(std::uint16_t host_time, Instant arrived) const {
    if (!last_host_)
        return host_time * kHostTimeUnit;
    const std::int64_t expected = (*last_host_ + arrived - last_arrived_) / kHostTimeUnit;
    const std::int64_t low = ((expected % kWrap) + kWrap) % kWrap;
    std::int64_t step = host_time - low;
    if (step > kWrap / 2)
        step -= kWrap;
    else if (step < -kWrap / 2)
        step += kWrap;
    return (expected + step) * kHostTimeUnit;
}

void PlayoutClock::Forget(Instant now) {
    while (!delays_.empty() && delays_.front().arrived + kWindow < now)
        delays_.pop_front();
}

Instant PlayoutClock::AllowanceOver(Instant least) const {
    std::vector<Instant> extra;
    extra.reserve(delays_.size());
    for (const Delay& d : delays_)
        extra.push_back(d.delay - least);
    // The nearest rank: of few delays, the allowance covers the latest too.
    const std::size_t at = (extra.size() * kCoveredPercent + 99) / 100 - 1;
    std::nth_element(extra.begin(), extra.begin() + static_cast<std::ptrdiff_t>(at), extra.end());
    return std::min(extra[at], kLongestAllowance);
}
