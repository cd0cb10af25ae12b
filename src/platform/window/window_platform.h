// The game in an SDL2 window that looks like the PC's monitor: the picture of window_picture.h,
// scaled sharply to the window at 4:3, keys by key_translation.h, Alt+Enter for full screen.
// Closing the window ends the program as EndProgram does, with exit status 0, and so does the
// window's destruction by another client. A signal ends it by its default action, with status
// 128 + n, as it ends any program. When the game ends with something to read, the window
// keeps its last screen until a key, a click or closing, as a terminal keeps it.
//
// Showing never waits for the display's refresh: a changed screen is painted and sent at once,
// and an unchanged one costs a comparison of change counts. On X11 the window's own pixels are
// written, scaled on the processor, and only the part a change reaches is sent; elsewhere the
// renderer scales on the graphics card and presents the whole window. While the game
// waits, the window sleeps in SDL's event wait and wakes only for events, for its deadline, for
// the blink when something on the screen blinks, and for the end of a flash of the bell.
#pragma once

#include <memory>
#include <string>

#include "console/platform.h"

class WindowPlatform final : public Platform {
  public:
    // Opens the window. Gives nullptr and a one-line reason when there is no display or SDL
    // cannot start.
    static std::unique_ptr<WindowPlatform> Open(std::string& error);

    ~WindowPlatform() override;

    Instant Now() override;
    double LocalTimeOfDaySeconds() override;
    // These three end the program (they throw ProgramEnd) once the window has been closed.
    void SleepUntil(Instant deadline) override;
    void WaitForInput(Instant deadline) override;
    void CollectKeys(KeyQueue& queue) override;
    void Show(const Screen& screen) override;
    // A short beep where there is sound, a flash of the picture otherwise (window_bell.h).
    // Returns at once.
    void Bell() override;

    // After the game has ended: keeps showing its last screen, if it has something to read
    // (last_screen.h), until a key, a click or closing; returns at once otherwise.
    void KeepLastScreen();

  private:
    WindowPlatform();
    struct State;
    std::unique_ptr<State> state_;
};
