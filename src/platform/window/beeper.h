// The window's beep, played on the default audio device away from the game.
//
// A thread of its own starts SDL's audio and tries the device once; then, for each beep, it
// opens the device, plays the beep and closes it again, so that no device is held, and no sound
// server kept busy, while the game runs. Nothing here makes the game wait: asking for a beep
// only wakes the thread, and the end waits a moment at most for a sound system that hangs.
#pragma once

#include <functional>
#include <memory>
#include <thread>

#include "platform/window/window_bell.h"

class Beeper {
  public:
    // Starts finding out whether sound can be played. `unheard` is called, on the beeper's
    // thread, when a beep could not be played after all.
    explicit Beeper(std::function<void()> unheard);
    ~Beeper();
    Beeper(const Beeper&) = delete;
    Beeper& operator=(const Beeper&) = delete;

    AudioState audio() const;

    // Asks for a beep and returns at once. Beeps asked for while one plays make one more.
    void Beep();

    // Ends the thread; gives whether it has ended (false when the sound system hangs, and the
    // thread is left to the end of the process).
    bool Stop();

  private:
    struct Shared;
    std::shared_ptr<Shared> shared_;
    std::thread thread_;
    bool ended_ = false;
};
