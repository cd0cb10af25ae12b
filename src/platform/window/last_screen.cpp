/*
 * Picks the screen that outlives the game by testing change counts against the one stored at the
 * last key hand-over, then painting the candidate to see whether it is blank.
 */
#include "platform/window/last_screen.h"

#include <algorithm>

#include "platform/window/screen_painter.h"

namespace {

bool ChangedSince(const Screen& screen, std::uint64_t count) {
    // Strictly greater, because a change already carrying the stored count was there when the keys
    // went over.
    if (screen.layout_changed_at() > count)
        return true;
    for (int row = 1; row <= screen.rows(); ++row) {
        for (int column = 1; column <= kColumns; ++column) {
            if (screen.cell_changed_at(row, column) > count)
                return true;
        }
    }
    return false;
}

// A picture of one colour shows nothing; blinking text counts in its lit phase.
bool ShowsAnything(const Screen& screen) {
    const Picture picture = PaintScreen(screen, BlinkState{});
    const Rgb8 first = picture.pixels.front();
    return std::any_of(picture.pixels.begin(), picture.pixels.end(),
                       [first](Rgb8 pixel) { return pixel != first; });
}

}  // namespace

bool LastScreenWatch::SomethingToRead(const Screen& screen) const {
    // The counts come first, so only a changed screen costs a full painting.
    return ChangedSince(screen, count_at_keys_) && ShowsAnything(screen);
}

const Screen* LastScreenWatch::ScreenToKeep(const Screen& last,
                                            const Screen* graphics_before_end) const {
    if (SomethingToRead(last))
        return &last;
    if (graphics_before_end && SomethingToRead(*graphics_before_end))
        return graphics_before_end;
    // A null result means nothing is kept; otherwise the pointer is the caller's own screen, not a
    // copy.
    return nullptr;
}
