// The silent tone queue: sounds of exact length on the grid of the PC timer's period, played one
// after the other. Nothing is heard; the queue only paces the game. It needs no thread: each
// entry's start and end are known exactly when it is queued, so what is playing at any moment is
// a pure function of the time, and every wait is one sleep to a known deadline.
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>

#include "console/instant.h"

// One period of the tone queue: 2048 cycles of the PC timer's 1.193182 MHz input clock, about
// 1.7164 ms. 32 periods make one clock tick.
inline constexpr std::int64_t kTimerCyclesPerPeriod = 2048;
inline constexpr std::int64_t kTimerHz = 1'193'182;

class ToneQueue {
  public:
    // The grid of periods starts at origin: boundary k lies k periods after it.
    explicit ToneQueue(Instant origin) : origin_(origin) {}

    // Queues a silent entry of the given length (at least one period). It starts at the first
    // period boundary after now, or when the entry before it ends, whichever is later.
    void Queue(Instant now, std::int64_t length_periods);

    // The first moment at or after now at which the wait condition is false: fewer than two
    // entries queued and not yet started, and fewer than two periods left of the one playing.
    Instant WaitEnd(Instant now) const;

    // The first moment at or after now at which the queue has room for one more entry: an entry
    // queued then would leave the wait condition false at once. This is where a call that waits
    // before it queues its own entry must wait to, so that it, too, waits for the sound before it.
    Instant RoomEnd(Instant now) const;

    // Drops every entry; nothing plays afterwards.
    void Clear() { entries_.clear(); }

    // The grid, exact in whole nanoseconds over any length of run.
    // The moment of boundary k, rounded up to the next whole nanosecond, so that a sleep to it
    // never wakes before the boundary.
    Instant BoundaryTime(std::int64_t period) const;
    // The number of the last boundary at or before now (-1 before the origin).
    std::int64_t PeriodAt(Instant now) const;

  private:
    // An entry plays from boundary start_period up to boundary end_period.
    struct Entry {
        std::int64_t start_period = 0;
        std::int64_t end_period = 0;
    };

    // The first moment at or after now at which fewer than waiting_limit entries wait to start
    // and fewer than two periods are left of the one playing.
    Instant FirstMomentBelow(Instant now, int waiting_limit) const;

    Instant origin_;
    std::deque<Entry> entries_;  // oldest first, each starting where the one before ends or later
};
