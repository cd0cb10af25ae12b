// A series of measured values and the order statistics the tables show.
#pragma once

#include <cstddef>
#include <vector>

struct Samples {
    std::vector<double> values;

    void Add(double value) { values.push_back(value); }
    void Add(const Samples& other) {
        values.insert(values.end(), other.values.begin(), other.values.end());
    }
    std::size_t size() const { return values.size(); }
    // The nearest-rank percentile: the smallest value with at least p of the samples at or
    // below it; NaN when there are none.
    double Percentile(double p) const;
    double Median() const { return Percentile(0.5); }
    double Max() const { return Percentile(1.0); }
};
