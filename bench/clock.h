// The benchmarks' clock: nanoseconds on the monotonic clock, the clock the game paces itself by.
#pragma once

#include <cstdint>
#include <ctime>

using Ns = std::int64_t;
inline constexpr Ns kMs = 1'000'000;
inline constexpr Ns kSecond = 1'000'000'000;

inline Ns Now() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<Ns>(now.tv_sec) * kSecond + now.tv_nsec;
}

inline double ToMs(double ns) {
    return ns / 1e6;
}
