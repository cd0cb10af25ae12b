// The game in the terminal it was started from: raw keyboard input, a diff renderer of the
// console's screen, and the terminal given back exactly as it was found on every way out. A
// terminal that goes away under the game (end of file, EIO) ends it with PlatformLost, "the
// terminal was closed", thrown by the operation that finds it out, once the terminal is given
// back as far as it still can be.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "console/platform.h"

class TerminalPlatform final : public Platform {
  public:
    // Takes over the terminal on standard input and output. Gives nullptr and a one-line reason
    // when they are not a terminal or cannot be set up.
    static std::unique_ptr<TerminalPlatform> Open(std::string& error);

    // Restores the terminal if Restore has not run yet.
    ~TerminalPlatform() override;

    // Gives the terminal back: its settings, colours, a visible cursor where the console's
    // cursor stands, and the keys typed that the game has not read thrown away.
    void Restore();

    Instant Now() override;
    double LocalTimeOfDaySeconds() override;
    void SleepUntil(Instant deadline) override;
    void PaceUntil(Instant deadline) override;
    void WaitForInput(Instant deadline) override;
    void CollectKeys(KeyQueue& queue) override;
    void Show(const Screen& screen) override;
    void Bell() override;
    // A byte down the pipe that the waits watch beside the terminal; async-signal-safe too.
    void WakeUp() override;

  private:
    TerminalPlatform();
    // Acts on what the signal handlers noted: a resize, a return from a stop.
    void TakeNotice();
    // Writes bytes whole, waiting for the terminal as long as it takes.
    void WriteOut(std::string_view bytes);
    void WaitUntilWritable();
    // The terminal is gone: restores what it can and throws PlatformLost.
    [[noreturn]] void TerminalLost();
    void DrainWakePipe();

    struct State;
    std::unique_ptr<State> state_;
};
