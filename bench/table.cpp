/*
 * Prints the benchmark's figures in fixed columns on stdout and keeps the score against their
 * targets. A row with a target and a measured value adds to the counts that Tally prints, so Tally
 * has to come after the last row; the other printing methods leave the counts alone. The free
 * functions at the end turn collected measurements into such rows.
 */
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
    // An unmeasured figure shows "-" and "n/a" and enters neither count, so it cannot pull the
    // tally down.
    if (std::isnan(value)) {
        std::snprintf(measured, sizeof measured, "-");
    } else {
        std::snprintf(measured, sizeof measured, "%.*f %s", decimals, value, unit);
        // The comparison is strict: 5.0 against a target of 5.0 is MISSED, while 0 against 0 is
        // ok.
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

void FlightCostRows(Table& table, const FlightCost& cost) {
    // The flight time divides the processor time below, so it must be above 0.
    if (cost.flights_ns <= 0)
        return;
    const auto flights = static_cast<double>(cost.flights_ns);
    // For example, 0.3 s of processor time in 12.7 s of flights prints 2.36 %, with "12 s" as
    // samples, since the cast cuts the fraction off.
    table.Row("processor share of the game during ball flights",
              100.0 * static_cast<double>(cost.cpu_ns) / flights, "%", 2, 5.0, "< 5 %",
              std::to_string(static_cast<int>(flights / 1e9)) + " s");
    char note[128];
    std::snprintf(note, sizeof note,
                  "in %.1f s of ball flights the game waited %.1f ms for a processor",
                  flights / 1e9, ToMs(static_cast<double>(cost.waiting_for_cpu_ns)));
    table.Note(note);
}

void PacingRows(Table& table, const std::string& name, const Samples& deviations) {
    table.Row(name + ", median", deviations.Median(), "ms", 3, 0.1, "< 0.1 ms", deviations.size());
    table.Row(name + ", p99", deviations.Percentile(0.99), "ms", 3, 0.5, "< 0.5 ms",
              deviations.size());
}
