// When a joiner's terminal showed each of the host's frames. The frames of the two terminals are
// matched in order by what they left on the screen (Frame::text_hash); a host frame the joiner
// never showed on its own (two came to it in one frame) counts as shown with the next one that
// it did show.
#pragma once

#include <cstddef>
#include <span>

#include "pty_game.h"
#include "samples.h"

struct StepsShown {
    Samples delays_ms;          // each host frame's showing at the joiner after the host's
    std::size_t found = 0;      // host frames whose showing at the joiner was found
    std::size_t unshown = 0;    // of them, shown only within a later frame
    std::size_t unmatched = 0;  // host frames after the last one found
};

// Adds what the joiner's frames show of the host's to `shown`.
void MatchShownFrames(std::span<const Frame> host, std::span<const Frame> joiner,
                      StepsShown& shown);
