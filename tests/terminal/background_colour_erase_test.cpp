// Which terminals erase in the background colour in force: the entries of the terminal database
// that say so, by their exact names; every other TERM is taken for one that does not.
#include "platform/terminal/background_colour_erase.h"

#include <gtest/gtest.h>

namespace {

TEST(BackgroundColourErase, ByTheNameOfTheTerminal) {
    struct Case {
        const char* term;  // null: unset
        Erasing erasing;
    };
    constexpr Erasing kInColour = Erasing::InBackgroundColour;
    constexpr Erasing kToDefault = Erasing::ToDefaultColour;
    const Case kCases[] = {
        {"xterm", kInColour},
        {"xterm-256color", kInColour},
        {"linux", kInColour},
        {"rxvt-unicode-256color", kInColour},
        {"screen-256color-bce", kInColour},
        // GNU screen and tmux leave erased cells in the default background, and so does a vt100.
        {"screen", kToDefault},
        {"screen-256color", kToDefault},
        {"screen.xterm-256color", kToDefault},
        {"tmux", kToDefault},
        {"tmux-256color", kToDefault},
        {"vt100", kToDefault},
        {"vt220", kToDefault},
        {"xterm-color", kToDefault},
        // Names not in the table, even near ones: the safe default.
        {"xterm-256color-italic", kToDefault},
        {"XTERM", kToDefault},
        {"xterm ", kToDefault},
        {"", kToDefault},
        {nullptr, kToDefault},
    };
    for (const Case& c : kCases) {
        EXPECT_EQ(ErasingOf(c.term), c.erasing) << "TERM " << (c.term ? c.term : "unset");
    }
}

}  // namespace
