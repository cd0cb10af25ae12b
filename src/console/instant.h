// Moments on the platform's steady clock. Every deadline the console, its tone queue and the
// platforms pass to each other is one of these.
#pragma once

#include <chrono>

// A moment on the platform's steady clock, counted from an arbitrary origin.
using Instant = std::chrono::nanoseconds;
