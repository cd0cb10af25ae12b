// The game in a web page: the browser's clock and keyboard, the picture on a canvas.
//
// The page is one thread shared with the browser. Every wait of the game (a pause, an idle key
// poll) hands the thread back to the browser until its deadline or a key, so the page stays
// responsive and an idle game costs almost nothing; the browser's events come in meanwhile,
// through the functions below that the page calls.
#pragma once

#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "console/platform.h"
#include "platform/controls/pad_keys.h"
#include "platform/controls/screen_kind.h"
#include "platform/web/browser_keys.h"
#include "platform/web/page_canvas.h"
#include "platform/window/last_screen.h"
#include "platform/window/screen_painter.h"

class WebPlatform final : public Platform {
  public:
    // One platform serves the page at a time; the page's events go to it.
    WebPlatform();
    ~WebPlatform() override;
    WebPlatform(const WebPlatform&) = delete;
    WebPlatform& operator=(const WebPlatform&) = delete;

    Instant Now() override;
    double LocalTimeOfDaySeconds() override;
    void SleepUntil(Instant deadline) override;
    void WaitForInput(Instant deadline) override;
    Instant IdleWaitLimit() const override;
    void CollectKeys(KeyQueue& queue) override;
    void Show(const Screen& screen) override;
    void Bell() override;
    // The page has one thread: called from the page's own events, it ends the wait as a key does.
    void WakeUp() override;

    // After the end of the program: tells the page its exit status and stop report (empty after
    // a normal end), then keeps the last screen on the canvas (blinking as before, scaled afresh
    // when the canvas changes size) until the page starts the game again. Where the last screen
    // has nothing to read and the graphics screen the end left has (last_screen.h), that one
    // stays. Never returns.
    [[noreturn]] void ShowToTheEnd(const Screen& screen, const Screen* graphics_before_end,
                                   int exit_status, const std::string& error);

    // The page's events. KeyDown gives the page's answer: kKeySwallowed when the browser must
    // not act on the key, kToggleFullScreen when the page is to switch full screen.
    static constexpr int kKeySwallowed = 1;
    static constexpr int kToggleFullScreen = 2;
    int KeyDown(const BrowserKeyEvent& event);
    void CanvasResized();
    // An on-screen control was tapped: its key words (platform/controls/touch_controls.h).
    void ControlTapped(std::string_view keys);
    // The page's gamepads, by the browser's index for each (platform/controls/pad_keys.h).
    void PadButtonChanged(int pad_id, PadButton button, bool pressed);
    void PadStick(int pad_id, int x, int y);
    void PadLeft(int pad_id);

    static WebPlatform* Current();

  private:
    void Paint();
    // Tells the page of a new kind of screen and of a save or a goal.
    void LookAtScreen();
    void TakeKeys(std::vector<KeyValue> keys);
    void Wait(Instant deadline, bool wake_on_key);
    Instant NextWake(Instant deadline) const;

    ScreenPainter painter_;
    PageCanvas canvas_;
    std::deque<KeyValue> pending_;
    LastScreenWatch last_screen_;
    const Screen* screen_ = nullptr;
    Instant blink_origin_{};
    bool ended_ = false;
    bool woken_ = false;  // a wake-up that no wait has taken yet
    ScreenKindWatch screen_kind_;
    PadKeys pads_;
};
