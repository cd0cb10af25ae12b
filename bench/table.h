// The benchmark's table: every figure beside its target, with the number of samples behind it.
#pragma once

#include <string>

#include "clock.h"
#include "samples.h"

class Table {
  public:
    void Header() const;
    void Section(const std::string& title) const;
    // A figure met when it is below the target, or when both are 0. value is NaN when nothing
    // was measured.
    void Row(const std::string& figure, double value, const char* unit, int decimals, double target,
             const char* target_text, const std::string& samples);
    void Row(const std::string& figure, double value, const char* unit, int decimals, double target,
             const char* target_text, std::size_t samples) {
        Row(figure, value, unit, decimals, target, target_text, std::to_string(samples));
    }
    // A figure without a target of its own.
    void Figure(const std::string& figure, double value, const char* unit, int decimals,
                std::size_t samples) const;
    // A line of its own under the rows.
    void Note(const std::string& text) const;
    void Tally() const;

  private:
    int measured_ = 0;
    int met_ = 0;
};

// The median and p99 rows of a pacing figure, against 0.1 and 0.5 ms.
void PacingRows(Table& table, const std::string& name, const Samples& deviations);

// What the game's processor did during the ball flights: the time of all flights, how long the
// game ran meanwhile and how long it waited for a processor.
struct FlightCost {
    Ns flights_ns = 0;
    Ns cpu_ns = 0;
    Ns waiting_for_cpu_ns = 0;
};

// The processor share during the flights against 5 %, and the wait for a processor as a note;
// nothing when no flight was measured.
void FlightCostRows(Table& table, const FlightCost& cost);
