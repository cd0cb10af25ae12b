// The picture the window shows: the painter's picture at the blink of the moment, turned while
// the bell flashes, and when a waiting window must wake to show its next change.
#include "platform/window/shown_picture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <vector>

namespace {

using std::chrono::milliseconds;

// Drives ShownPicture with made-up instants, so no test waits for real time. Update paints the
// screen for a given moment and bell and returns the rectangle that changed, picture() gives the
// result to compare with a fresh PaintScreen, and NextChange tells when a waiting window has to
// update again. The test owns the bell and passes it to each call, so a ring shows at the next
// Update.
constexpr Instant kOrigin = std::chrono::seconds(500);
// 80 columns of 9 dots by 25 rows of 16 lines.
constexpr PixelRect kWholeText{0, 0, 720, 400};

// Takes its own copy, because InvertPicture works in place.
Picture Turned(Picture picture) {
    InvertPicture(picture);
    return picture;
}

TEST(ShownPicture, TheBellsFlashTurnsTheWholePictureUntilItEnds) {
    Screen screen;
    screen.SetCell(3, 5, {'A', TextAttribute(7, 0)});
    WindowBell bell;
    ShownPicture shown(kOrigin);
    const Instant start = kOrigin + milliseconds(10);
    // The first Update has no earlier picture to differ from and reports everything; a second at
    // the same instant reports nothing.
    EXPECT_EQ(shown.Update(screen, start, bell), kWholeText);
    EXPECT_TRUE(shown.Update(screen, start, bell).empty());

    // Without an audio device the bell flashes instead of beeping.
    bell.Ring(start, AudioState::Missing);
    EXPECT_EQ(shown.Update(screen, start, bell), kWholeText);
    EXPECT_EQ(shown.picture().pixels, Turned(PaintScreen(screen, {})).pixels);
    EXPECT_TRUE(shown.Update(screen, start + milliseconds(50), bell).empty());

    // A change during the flash is shown turned too.
    screen.SetCell(4, 6, {'B', TextAttribute(14, 1)});
    // Column 6 starts at 5 * 9 = 45 and row 4 at 3 * 16 = 48. Only this cell is reported, as the
    // rest is turned already.
    EXPECT_EQ(shown.Update(screen, start + milliseconds(60), bell), (PixelRect{45, 48, 9, 16}));
    EXPECT_EQ(shown.picture().pixels, Turned(PaintScreen(screen, {})).pixels);

    // flash_end() is the first instant without the flash, and turning back alters every pixel.
    EXPECT_EQ(shown.Update(screen, bell.flash_end(), bell), kWholeText);
    EXPECT_EQ(shown.picture().pixels, PaintScreen(screen, {}).pixels);
}

TEST(ShownPicture, TheBlinkCountsFromTheOrigin) {
    Screen screen;
    screen.SetCell(1, 1, {'X', TextAttribute(30, 0)});  // blinking yellow
    WindowBell bell;
    ShownPicture shown(kOrigin);
    // One millisecond into the second phase; the first is lit, the second dark.
    const Instant dark = kOrigin + kCharacterBlinkPhase + milliseconds(1);
    shown.Update(screen, dark, bell);
    EXPECT_EQ(shown.picture().pixels, PaintScreen(screen, {false, true}).pixels);
    // Exactly two phases after the origin the character is lit again, and only its cell changes.
    EXPECT_EQ(shown.Update(screen, kOrigin + 2 * kCharacterBlinkPhase, bell),
              (PixelRect{0, 0, 9, 16}));
    EXPECT_EQ(shown.picture().pixels, PaintScreen(screen, {true, true}).pixels);
}

// A joining window takes its host's origin: what was dark by its own is lit by the host's, and
// it wakes when the host's blink turns.
TEST(ShownPicture, AFollowedBlinkCountsFromTheNewOrigin) {
    Screen screen;
    screen.SetCell(1, 1, {'X', TextAttribute(30, 0)});  // blinking yellow
    WindowBell bell;
    ShownPicture shown(kOrigin);
    const Instant hosts_origin = kOrigin + kCharacterBlinkPhase;
    // By kOrigin this is the dark second phase, but only 1 ms into the host's first, lit one.
    const Instant dark_here = kOrigin + kCharacterBlinkPhase + milliseconds(1);
    shown.FollowBlink(hosts_origin);
    shown.Update(screen, dark_here, bell);
    EXPECT_EQ(shown.picture().pixels, PaintScreen(screen, {true, true}).pixels);
    EXPECT_EQ(shown.NextChange(dark_here, kOrigin + std::chrono::seconds(60), bell),
              hosts_origin + kCharacterBlinkPhase);
}

// NextChange gives the earlier of the deadline and the next visible change: at 20 ms, a deadline
// at 30 ms comes before the blink, one at 60 s after it.
TEST(ShownPicture, AWaitingWindowWakesForTheNextChangeItShows) {
    enum class Shows { Nothing, BlinkingText, Cursor, Flash };
    struct Case {
        const char* name;
        Shows shows;
        Instant deadline;
        Instant wake;
    };
    const Instant now = kOrigin + milliseconds(20);
    const Instant late = kOrigin + std::chrono::seconds(60);
    const Instant soon = kOrigin + milliseconds(30);
    // clang-format off
    const std::vector<Case> cases = {
        {"nothing that changes",       Shows::Nothing,      late, late},
        {"blinking text",              Shows::BlinkingText, late, kOrigin + kCharacterBlinkPhase},
        {"the cursor, twice as fast",  Shows::Cursor,       late, kOrigin + kCursorBlinkPhase},
        {"the end of the flash",       Shows::Flash,        late, now + WindowBell::kFlashDuration},
        {"a deadline before the blink", Shows::BlinkingText, soon, soon},
        {"a deadline before the flash", Shows::Flash,       soon, soon},
    };
    // clang-format on
    for (const Case& c : cases) {
        // Screen, bell and picture are new for each row, so no flash or blink carries over.
        Screen screen;
        if (c.shows == Shows::BlinkingText)
            screen.SetCell(1, 1, {'X', TextAttribute(30, 0)});
        if (c.shows == Shows::Cursor)
            screen.SetCursor({1, 1, true, CursorShape::Underline});
        WindowBell bell;
        if (c.shows == Shows::Flash)
            bell.Ring(now, AudioState::Missing);
        ShownPicture shown(kOrigin);
        // NextChange is given no screen, so this Update is what tells it whether text or a cursor
        // blinks.
        shown.Update(screen, now, bell);
        EXPECT_EQ(shown.NextChange(now, c.deadline, bell), c.wake) << c.name;
    }
}

}  // namespace
