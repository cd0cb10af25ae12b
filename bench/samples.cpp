/*
 * Computes percentiles on a sorted copy, so the samples keep the order they were taken in.
 */
#include "samples.h"

#include <algorithm>
#include <cmath>

double Samples::Percentile(double p) const {
    if (values.empty())
        return NAN;
    std::vector<double> sorted = values;
    std::sort(sorted.begin(), sorted.end());
    // Five values and p = 0.5: rank ceil(2.5) = 3, index 2. The clamp lifts the rank 0 of p = 0 to
    // 1.
    const auto rank = static_cast<std::size_t>(std::ceil(p * static_cast<double>(sorted.size())));
    return sorted[std::clamp<std::size_t>(rank, 1, sorted.size()) - 1];
}
