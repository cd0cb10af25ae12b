// The benchmark's table: every figure beside its target, with the number of samples behind it.
#pragma once

#include <cstdio>
#include <string>

#include "scenarios.h"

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

// The table of the quiet run, with the pacing of the run under load when there was one; the load
// is described in load_text.
void PrintFigures(const Figures& figures, const Figures* loaded, const std::string& load_text,
                  const Options& options);

// Every sample in the order taken, one "series value" per line, for a closer look; the series'
// names start with the prefix.
void WriteSamples(const Figures& figures, const std::string& prefix, std::FILE* file);
