// The real machine's clocks, shared by the terminal and window platforms and the benchmarks.
#pragma once

#include "console/platform.h"

// The monotonic clock now.
Instant MonotonicNow();

// Sleeps until MonotonicNow() >= deadline: an absolute-deadline sleep on the monotonic clock,
// so it lands on the deadline however long the caller took before it.
void SleepUntilMonotonic(Instant deadline);

// The local time of day now, in seconds since local midnight (0 <= s < 86400).
double LocalTimeOfDayNow();
