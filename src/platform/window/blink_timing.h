// When the screen's blinking things are lit. Blinking runs at the VGA rate: a blinking character
// shows its foreground for 16 frames of the 70 Hz text mode and only its background for the next
// 16 (about 228 ms each); the cursor blinks twice as fast. The times count from any fixed
// origin, the moment the window or the page opened.
#pragma once

#include "console/platform.h"

// What blinks is lit: blinking characters show their foreground, the cursor is drawn.
struct BlinkState {
    bool characters_lit = true;
    bool cursor_lit = true;
    friend bool operator==(const BlinkState&, const BlinkState&) = default;
};

// The blink phases: 16 and 8 frames of the 70.086 Hz VGA text mode.
inline constexpr Instant kCharacterBlinkPhase{228'290'000};
inline constexpr Instant kCursorBlinkPhase{114'145'000};

BlinkState BlinkStateAt(Instant since_origin);

// The first moment after since_origin at which the given phase changes.
Instant NextBlinkChange(Instant since_origin, Instant phase);
