// The grid the game paces itself on: steps of whole tone periods, and how far the moments at
// which a terminal or a window showed the steps lie from it.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "clock.h"
#include "samples.h"

// One period of the tone queue: 2048 cycles of the PC timer's 1.193182 MHz.
inline constexpr double kTonePeriodNs = 2048.0 / 1'193'182.0 * 1e9;
inline constexpr int kClassicStepPeriods = 9;
inline constexpr int kDuelStepPeriods = 16;
inline constexpr int kIntroStepPeriods = 37;
// The wait of two seconds that ends an intro, told from the longest still stretch within it
// (the logo stands still for up to 22 lines, 1.4 s, in which nothing is shown).
inline constexpr Ns kIntroEndGap = 1'700'000'000;

// The deviations of the intervals between consecutive moments from whole numbers of the ideal
// step, in ms. The first skip intervals are left out: the tone queue starts empty, so the first
// pacing calls of a loop return early. An interval of less than half a step is no step and is
// passed over.
Samples StepDeviations(const std::vector<Ns>& shown_at, double ideal_ns, std::size_t skip);

// The intervals between consecutive moments in ms, the first skip left out as above.
Samples StepIntervals(const std::vector<Ns>& shown_at, std::size_t skip);

// "what (n periods, x ms)".
std::string StepName(const std::string& what, int periods);
