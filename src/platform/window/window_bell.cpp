/*
 * Answers a ring with a beep or a flash and makes what each needs, the tone's samples or the
 * inverted picture. A flash is no more than an end time.
 */
#include "platform/window/window_bell.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// The beep: a tone between the PC speaker's usual pitches, short, at a quarter of full volume,
// fading in and out over a few milliseconds.
constexpr double kBeepHz = 800;
constexpr double kBeepSeconds = 0.12;
constexpr double kFadeSeconds = 0.005;
constexpr double kBeepVolume = 0.25;

}  // namespace

BellSignal WindowBell::Ring(Instant now, AudioState audio) {
    if (audio == AudioState::Ready)
        return BellSignal::Beep;
    Flash(now);
    return BellSignal::Flash;
}

void WindowBell::Unheard(Instant now) {
    Flash(now);
}

void WindowBell::Flash(Instant now) {
    // A ring 60 ms into a flash leaves the remaining 40 ms as they are.
    if (!Flashing(now))
        flash_end_ = now + kFlashDuration;
}

void InvertPicture(Picture& picture) {
    for (Rgb8& pixel : picture.pixels)
        pixel ^= 0xFFFFFF;
}

std::vector<std::int16_t> BeepSamples(int samples_per_second) {
    const int count = static_cast<int>(std::lround(kBeepSeconds * samples_per_second));
    const double fade = kFadeSeconds * samples_per_second;
    // A rate of 0 or below gives no samples, and the loop with its divisions is never entered.
    std::vector<std::int16_t> samples(static_cast<std::size_t>(std::max(0, count)));
    for (int i = 0; i < count; ++i) {
        // At 48000 samples a second, count is 5760 and fade 240: the envelope climbs from 0.5 /
        // 240, is 1 from i = 240 to 5519, then falls symmetrically.
        const double envelope = std::min({1.0, (i + 0.5) / fade, (count - i - 0.5) / fade});
        const double phase = 2 * std::numbers::pi * kBeepHz * i / samples_per_second;
        samples[i] = static_cast<std::int16_t>(
            std::lround(32767 * kBeepVolume * envelope * std::sin(phase)));
    }
    return samples;
}
