// The window's bell: the choice between the beep and the visual bell, the flash's time on the
// window's clock (given here, never waited for), what the flash does to the picture, and the
// beep's samples.
#include "platform/window/window_bell.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "platform/window/screen_painter.h"

namespace {

using std::chrono::milliseconds;

constexpr Instant kStart = std::chrono::seconds(1000);

TEST(WindowBell, BeepsWhereSoundIsReadyAndFlashesOtherwise) {
    struct Case {
        const char* name;
        AudioState audio;
        BellSignal signal;
    };
    for (const Case& c : {Case{"sound still being tried", AudioState::Unknown, BellSignal::Flash},
                          Case{"sound ready", AudioState::Ready, BellSignal::Beep},
                          Case{"no audio device", AudioState::Missing, BellSignal::Flash}}) {
        WindowBell bell;
        EXPECT_FALSE(bell.Flashing(kStart)) << c.name;
        EXPECT_EQ(bell.Ring(kStart, c.audio), c.signal) << c.name;
        EXPECT_EQ(bell.Flashing(kStart), c.signal == BellSignal::Flash) << c.name;
    }
}

TEST(WindowBell, ABeepThatCouldNotBePlayedFlashes) {
    WindowBell bell;
    ASSERT_EQ(bell.Ring(kStart, AudioState::Ready), BellSignal::Beep);
    const Instant learnt = kStart + milliseconds(30);
    bell.Unheard(learnt);
    EXPECT_TRUE(bell.Flashing(learnt));
    EXPECT_EQ(bell.flash_end(), learnt + WindowBell::kFlashDuration);
}

TEST(WindowBell, TheFlashLastsItsTimeAndARingDuringItAddsNothing) {
    WindowBell bell;
    bell.Ring(kStart, AudioState::Missing);
    const Instant end = kStart + WindowBell::kFlashDuration;
    EXPECT_EQ(bell.flash_end(), end);
    EXPECT_TRUE(bell.Flashing(end - Instant{1}));
    EXPECT_FALSE(bell.Flashing(end));

    bell.Ring(kStart + WindowBell::kFlashDuration / 2, AudioState::Missing);
    EXPECT_EQ(bell.flash_end(), end);

    const Instant again = end + milliseconds(20);
    bell.Ring(again, AudioState::Missing);
    EXPECT_TRUE(bell.Flashing(again));
    EXPECT_EQ(bell.flash_end(), again + WindowBell::kFlashDuration);
}

// The flash shows the screen in reverse video: the black background white, light grey text dark
// grey, a blue cell yellow; a second turn gives the picture back.
TEST(VisualBell, TurnsEveryColourIntoItsComplement) {
    Screen screen;
    screen.PutGlyph(1, 1, 'A', TextAttribute(7, 0));
    screen.PutGlyph(2, 1, ' ', TextAttribute(7, 1));
    const Picture picture = PaintScreen(screen, BlinkState{});
    Picture flashed = picture;
    InvertPicture(flashed);
    ASSERT_EQ(flashed.width_px, picture.width_px);
    ASSERT_EQ(flashed.height_px, picture.height_px);
    EXPECT_EQ(picture.at(0, 0), 0x000000u);
    EXPECT_EQ(flashed.at(0, 0), 0xFFFFFFu);
    EXPECT_EQ(picture.at(3, 3), 0xAAAAAAu);  // a lit dot of the A
    EXPECT_EQ(flashed.at(3, 3), 0x555555u);
    EXPECT_EQ(picture.at(0, 16), 0x0000AAu);
    EXPECT_EQ(flashed.at(0, 16), 0xFFFF55u);
    for (std::size_t i = 0; i < picture.pixels.size(); ++i)
        ASSERT_EQ(flashed.pixels[i], picture.pixels[i] ^ 0xFFFFFFu) << "pixel " << i;
    InvertPicture(flashed);
    EXPECT_EQ(flashed.pixels, picture.pixels);
}

// A short tone that starts and ends softly, so it does not click, at the rate given.
TEST(Beep, AShortToneWithSoftEdges) {
    for (const int rate : {44100, 48000}) {
        const std::vector<std::int16_t> samples = BeepSamples(rate);
        ASSERT_GT(samples.size(), static_cast<std::size_t>(rate / 20)) << rate;
        EXPECT_LT(samples.size(), static_cast<std::size_t>(rate / 4)) << rate;
        EXPECT_LT(std::abs(samples.front()), 1000) << rate;
        EXPECT_LT(std::abs(samples.back()), 1000) << rate;
        const auto [low, high] = std::minmax_element(samples.begin(), samples.end());
        EXPECT_GT(*high, 4000) << rate;
        EXPECT_LT(*low, -4000) << rate;
    }
}

}  // namespace
