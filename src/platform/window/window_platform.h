// The game in an SDL2 window that looks like the PC's monitor (sdl_window.h): the picture of
// shown_picture.h, scaled sharply to the window at 4:3, keys by key_translation.h, Alt+Enter for
// full screen. Closing the window ends the program as EndProgram does, with exit status 0, and
// so does the window's destruction by another client. A signal ends it by its default action,
// with status 128 + n, as it ends any program. When the game ends with something to read, the
// window keeps its last screen until a key, a click or closing, as a terminal keeps it.
//
// Showing never waits for the display's refresh: a changed screen is painted and sent at once
// (window_presenter.h), and an unchanged one costs a comparison of change counts. While the
// game waits, the window sleeps in SDL's event wait and wakes only for events, for its deadline,
// for the blink when something on the screen blinks, and for the end of a flash of the bell.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "console/platform.h"
#include "platform/controls/screen_kind.h"
#include "platform/window/last_screen.h"
#include "platform/window/shown_picture.h"
#include "platform/window/window_bell.h"

class Beeper;
class SdlWindow;
union SDL_Event;

class WindowPlatform final : public Platform {
  public:
    struct Opened {
        std::unique_ptr<WindowPlatform> platform;  // nullptr when no window could be opened
        std::string error;                         // then one line that says why
    };

    // Opens the window: fails when there is no display or SDL cannot start.
    static Opened Open();

    ~WindowPlatform() override;
    WindowPlatform(const WindowPlatform&) = delete;
    WindowPlatform& operator=(const WindowPlatform&) = delete;

    Instant Now() override;
    double LocalTimeOfDaySeconds() override;
    // These three end the program (they throw ProgramEnd) once the window has been closed.
    void SleepUntil(Instant deadline) override;
    // A step of a flight or an intro, the one wait that may hold a real-time priority
    // (punctual_pacing.h).
    void PaceUntil(Instant deadline) override;
    void WaitForInput(Instant deadline) override;
    void CollectKeys(KeyQueue& queue) override;
    void Show(const Screen& screen) override;
    // A short beep where there is sound, a flash of the picture otherwise (window_bell.h).
    // Returns at once.
    void Bell() override;
    // An event of its own on SDL's queue, which SDL lets any thread push.
    void WakeUp() override;

    // After the game has ended: keeps showing its last screen, or the graphics screen the end
    // left (Console::GraphicsScreenBeforeEnd), whichever has something to read (last_screen.h),
    // until a key, a click or closing; returns at once when neither has.
    void KeepLastScreen(const Screen* graphics_before_end);

    // After a host's game has ended: keeps its last screen when it shows anything at all. The
    // keys a joiner typed meanwhile say nothing of what the host's game read last.
    void KeepHostsLastScreen();

    // Blinks from the moment given on Now's clock from now on, as a joiner follows its host.
    void FollowBlink(Instant blink_origin);

    // For a joiner: the first pad is player 2, the one who plays at the seat.
    void PadsPlayerTwoFirst();

  private:
    WindowPlatform(std::unique_ptr<SdlWindow> window, bool on_x11);
    void StartBeeper();
    void HandleEvent(const SDL_Event& event);
    void PumpEvents();
    // Waits for an event at most the given time, and handles it.
    void WaitForEvent(Instant longest);
    bool Closed() const;
    void EndIfClosed() const;
    void Paint();
    Instant NextWake(Instant deadline) const;
    void SleepWithEvents(Instant deadline);

    std::unique_ptr<SdlWindow> window_;
    bool on_x11_;
    // The bell: a beep, or the picture in reverse video while it flashes. A beep that could not
    // be played comes back from the beeper's thread as an event of this type.
    WindowBell bell_;
    std::unique_ptr<Beeper> beeper_;
    std::uint32_t unheard_event_ = static_cast<std::uint32_t>(-1);
    // WakeUp's event, and whether one came that no wait has taken yet.
    std::uint32_t wake_event_ = static_cast<std::uint32_t>(-1);
    std::atomic<bool> woken_{false};
    ShownPicture shown_;
    const Screen* screen_ = nullptr;
    LastScreenWatch last_screen_;
    ScreenKindWatch screen_kind_;
    Instant last_pump_{};
};
