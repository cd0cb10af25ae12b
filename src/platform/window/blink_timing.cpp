/*
 * Counts whole phases since the origin; the even ones are lit.
 */
#include "platform/window/blink_timing.h"

BlinkState BlinkStateAt(Instant since_origin) {
    return {since_origin / kCharacterBlinkPhase % 2 == 0,
            since_origin / kCursorBlinkPhase % 2 == 0};
}

// Exactly on a change, this gives the following one.
Instant NextBlinkChange(Instant since_origin, Instant phase) {
    return (since_origin / phase + 1) * phase;
}
