/*
 * Keeps the rate with one moment, which each allowed key moves on by kInterval.
 */
#include "platform/network/key_rate.h"

#include <algorithm>

bool KeyRate::Allow(Instant arrived) {
    if (!started_) {
        spent_until_ = arrived;
        started_ = true;
    }
    const Instant spent = std::max(spent_until_, arrived);
    // Of keys at one moment, the 60th finds 59 intervals spent and passes; the 61st finds 60.
    if (spent - arrived > kTolerance)
        return false;
    spent_until_ = spent + kInterval;
    return true;
}
