// The window's bell, for a character the number entry refuses: a short beep where sound can be
// played, and otherwise a visual bell, the picture shown in reverse video for a moment, as a
// terminal's visual bell does.
//
// Whether sound can be played is found out away from the game (beeper.h), so the bell never
// waits for the sound system: until the answer is known, and from a beep that could not be
// played on, the bell flashes. The flash takes no time of the game's either: the window shows
// it at its next look at the screen and ends it at its next wake after the flash's end.
#pragma once

#include <chrono>
#include <cstdint>
#include <vector>

#include "console/platform.h"
#include "platform/window/window_picture.h"

// What is known of the sound system.
enum class AudioState {
    Unknown,  // still being tried
    Ready,    // a beep can be played
    Missing,  // no audio device, or it failed
};

enum class BellSignal { Beep, Flash };

class WindowBell {
  public:
    static constexpr Instant kFlashDuration = std::chrono::milliseconds(100);

    // Rings the bell at the moment given: a beep when sound is ready, otherwise a flash from now
    // on. A ring during a flash is part of it and does not make it longer, so a held key
    // flickers at its own pace.
    BellSignal Ring(Instant now, AudioState audio);

    // A beep that could not be played after all: it is shown as a flash from now on.
    void Unheard(Instant now);

    bool Flashing(Instant now) const { return now < flash_end_; }
    // The moment the flash ends (in the past when none is shown).
    Instant flash_end() const { return flash_end_; }

  private:
    void Flash(Instant now);

    Instant flash_end_ = Instant::min();
};

// The picture as the visual bell shows it: every colour replaced by its complement, so black
// becomes white and the text dark.
void InvertPicture(Picture& picture);

// The samples of one beep, signed 16-bit mono at the rate given: a short tone with a soft start
// and end, so it does not click.
std::vector<std::int16_t> BeepSamples(int samples_per_second);
