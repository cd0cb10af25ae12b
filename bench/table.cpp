#include "table.h"

#include <cmath>
#include <cstdio>

void Table::Header() const {
    std::printf("  %-50s %12s   %-10s %8s   %s\n", "figure", "measured", "target", "samples", "");
}

void Table::Section(const std::string& title) const {
    std::printf("%s\n", title.c_str());
}

void Table::Row(const std::string& figure, double value, const char* unit, int decimals,
                double target, const char* target_text, const std::string& samples) {
    char measured[32];
    const char* verdict = "n/a";
    if (std::isnan(value)) {
        std::snprintf(measured, sizeof measured, "-");
    } else {
        std::snprintf(measured, sizeof measured, "%.*f %s", decimals, value, unit);
        const bool met = value < target || (target == 0 && value == 0);
        verdict = met ? "ok" : "MISSED";
        ++measured_;
        met_ += met ? 1 : 0;
    }
    std::printf("  %-50s %12s   %-10s %8s   %s\n", figure.c_str(), measured, target_text,
                samples.c_str(), verdict);
}

void Table::Figure(const std::string& figure, double value, const char* unit, int decimals,
                   std::size_t samples) const {
    char measured[32];
    std::snprintf(measured, sizeof measured, "%.*f %s", decimals, value, unit);
    std::printf("  %-50s %12s   %-10s %8zu\n", figure.c_str(), std::isnan(value) ? "-" : measured,
                "", samples);
}

void Table::Note(const std::string& text) const {
    std::printf("  (%s)\n", text.c_str());
}

void Table::Tally() const {
    std::printf("%d of %d figures within their targets\n", met_, measured_);
}

void PacingRows(Table& table, const std::string& name, const Samples& deviations) {
    table.Row(name + ", median", deviations.Median(), "ms", 3, 0.1, "< 0.1 ms", deviations.size());
    table.Row(name + ", p99", deviations.Percentile(0.99), "ms", 3, 0.5, "< 0.5 ms",
              deviations.size());
}
