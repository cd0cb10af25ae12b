// The rate a joiner may send keys at: kKeysPerSecond on average, with a burst of as many at
// once. A joiner over it breaks a rule (a person at a keyboard does not type so fast, key
// repeat included), and the host drops it. The moments are the host's, when the keys came.
#pragma once

#include "console/instant.h"

class KeyRate {
  public:
    static constexpr int kKeysPerSecond = 60;

    // Counts a key that came at the moment; false when it is over the rate.
    bool Allow(Instant arrived);

  private:
    static constexpr Instant kInterval{1'000'000'000 / kKeysPerSecond};
    // The burst: the most keys at once, after a second without any.
    static constexpr Instant kTolerance = kInterval * (kKeysPerSecond - 1);
    // When the key budget is spent to: keys come at most kTolerance ahead of it.
    Instant spent_until_{0};
    bool started_ = false;
};
