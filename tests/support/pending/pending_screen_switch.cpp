// Stand-in for the screen switches until they are merged (see README.md).
#include "console/console.h"

__attribute__((weak)) void Console::SwitchToGraphics() {
    screen_.EnterGraphics();
    SetCursorPosition(1, 1);
    foreground_ = 15;
    background_ = 0;
    last_point_ = {320, 240};
}

__attribute__((weak)) void Console::SwitchToText() {
    screen_.EnterText();
    SetCursorPosition(1, 1);
    foreground_ = 7;
    background_ = 0;
}
