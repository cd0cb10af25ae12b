// Which of the host's terminal frames each picture the page put on its canvas showed: the ball
// steps of one flight as the two received them, paired by when they came. The page's clock is
// taken onto the host's only roughly, and the host's terminal may receive two steps in one
// frame (the first two of a flight come at once), so the two are paired by time, not by order:
// each put goes with the host frame nearest to it less the flight's typical delay, within a
// third of a step; a host frame that two puts would share, and a put with no frame near,
// stay unpaired.
#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include "clock.h"

struct PaintPair {
    std::size_t host = 0;  // index among the host's frames
    std::size_t page = 0;  // index among the page's puts
};

// The pairs, in the order of the puts. Both lists are in time order; step_ns is the ball's step.
std::vector<PaintPair> PairPaints(std::span<const Ns> host, std::span<const Ns> page,
                                  double step_ns);

// A step interval seen on both sides: the puts of two consecutive pairs, of consecutive host
// frames and consecutive puts.
struct IntervalPair {
    Ns host = 0;
    Ns page = 0;
    std::size_t host_frame = 0;  // the host frame that ends the interval
};

std::vector<IntervalPair> PairedIntervals(std::span<const Ns> host, std::span<const Ns> page,
                                          const std::vector<PaintPair>& pairs);
