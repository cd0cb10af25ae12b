// The silent tone queue: sounds of exact length on the grid of the PC timer's period, played one
// after the other. Nothing is heard; the queue only paces the game. It needs no thread: each
// entry's start and end are known exactly when it is queued, so what is playing at any moment is
// a pure function of the time, and every wait is one sleep to a known deadline.
#pragma once

#include <chrono>
#include <cstdint>

#include "console/platform.h"

class ToneQueue {
public:
    // The grid of periods starts at origin.
    explicit ToneQueue(Instant origin);

    // Queues a silent entry of the given length. It starts at the first period boundary after
    // now, or when the entry before it ends, whichever is later.
    void Queue(Instant now, std::int64_t length_periods);

    // The first moment at or after now at which the wait condition is false: fewer than two
    // entries queued and not yet started, and fewer than two periods left of the one playing.
    Instant WaitEnd(Instant now) const;

    // Drops every entry; nothing plays afterwards.
    void Clear();

private:
    Instant origin_;
};
