// The platform: the only place where the console meets a real machine. The console is a pure
// model in memory; a platform supplies time, keys and a place to show the screen. The ones in
// src/platform/ are a real terminal, an SDL2 window, a web page, and a scripted platform in
// virtual time for tests and tools (src/platform/README.md).
//
// Every operation but WakeUp is called from the game's one thread. An operation that finds the
// person gone (a terminal closed under the game) throws PlatformLost (console/errors.h) after the
// platform has given back what it can; the program unwinds and ends with status 1.
#pragma once

#include "console/instant.h"
#include "console/key_queue.h"
#include "console/screen.h"

class Platform {
  public:
    virtual ~Platform() = default;

    // The steady clock now. It never goes backwards and is not moved by changes of the wall clock.
    virtual Instant Now() = 0;

    // The local time of day in seconds since midnight, 0 <= s < 86400. The console reads it once,
    // at start, and derives its clock from Now() from then on.
    virtual double LocalTimeOfDaySeconds() = 0;

    // Blocks until Now() >= deadline. Keys that arrive meanwhile stay with the platform for the
    // next CollectKeys.
    virtual void SleepUntil(Instant deadline) = 0;

    // The same, as a step of an animation paced on the tone queue (a flight, an intro): a
    // platform may ask the machine for a more punctual wake-up here than for any other wait.
    virtual void PaceUntil(Instant deadline) { SleepUntil(deadline); }

    // Blocks until a key may be waiting or Now() >= deadline, whichever comes first. Called only
    // when the game polls again and again with nothing to do; returns the moment a key arrives.
    virtual void WaitForInput(Instant deadline) = 0;

    // The longest the console lets the platform wait for a key while the game has nothing else to
    // do, before the game polls again. A key or a WakeUp ends the wait at once, so the bound only
    // says how often an idle game looks for itself, in case a platform misses a wake-up; one
    // whose every input wakes its wait may allow more, and wake the machine less.
    virtual Instant IdleWaitLimit() const { return std::chrono::milliseconds(100); }

    // Moves every key press that arrived since the last call into the queue, oldest first.
    // Never blocks.
    virtual void CollectKeys(KeyQueue& queue) = 0;

    // Brings what the person sees up to date with the screen. Called at every key poll and
    // before every wait, so it must be cheap when nothing changed since the last call.
    virtual void Show(const Screen& screen) = 0;

    // The bell, for a character the number entry refuses.
    virtual void Bell() = 0;

    // Ends the WaitForInput under way at once, or else the next one. The one operation that
    // another thread may call, for keys that come from elsewhere than the platform's own
    // keyboard (a platform that wraps this one hands them over in its CollectKeys). Never
    // blocks; may be called until the platform is destroyed.
    virtual void WakeUp() = 0;
};
