/*
 * Turns the moments at which frames were shown into intervals and into their distance from the
 * step grid.
 */
#include "step_grid.h"

#include <cmath>
#include <cstdio>

Samples StepDeviations(const std::vector<Ns>& shown_at, double ideal_ns, std::size_t skip) {
    Samples deviations;
    // Interval i ends at moment i; with too few moments the result is empty.
    for (std::size_t i = 1 + skip; i < shown_at.size(); ++i) {
        const auto interval = static_cast<double>(shown_at[i] - shown_at[i - 1]);
        // A late or missed frame is measured against the nearest multiple: for a step of 15.448
        // ms, 31.2 ms count as 2 steps and deviate by 0.304 ms, while 7 ms round to 0 and are
        // dropped.
        const double steps = std::round(interval / ideal_ns);
        if (steps < 1)
            continue;
        deviations.Add(ToMs(std::abs(interval - steps * ideal_ns)));
    }
    return deviations;
}

Samples StepIntervals(const std::vector<Ns>& shown_at, std::size_t skip) {
    Samples intervals;
    for (std::size_t i = 1 + skip; i < shown_at.size(); ++i)
        intervals.Add(ToMs(static_cast<double>(shown_at[i] - shown_at[i - 1])));
    return intervals;
}

std::string StepName(const std::string& what, int periods) {
    char name[64];
    // A name longer than 63 characters is cut off.
    std::snprintf(name, sizeof name, "%s (%d periods, %.3f ms)", what.c_str(), periods,
                  ToMs(periods * kTonePeriodNs));
    return name;
}
