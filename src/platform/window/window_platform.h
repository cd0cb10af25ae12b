// The game in an SDL2 window that looks like the PC's monitor: the picture of window_picture.h,
// scaled sharply to the window at 4:3, keys by key_translation.h, Alt+Enter for full screen.
// Closing the window ends the program as EndProgram does, with exit status 0.
//
// Showing never waits for the display's refresh: a changed screen is painted and sent at once,
// and an unchanged one costs a comparison of change counts. On X11 the window's own pixels are
// written, scaled on the processor, and only the part a change reaches is sent; elsewhere the
// renderer scales on the graphics card and presents the whole window. While the game
// waits, the window sleeps in SDL's event wait and wakes only for events, for its deadline, and
// for the blink when something on the screen blinks.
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
    // Nothing is heard; the bell is silent.
    void Bell() override {}

  private:
    WindowPlatform();
    struct State;
    std::unique_ptr<State> state_;
};
