// The page's viewer of a game shared by a host: the host's screen on the canvas, painted as the
// game's page paints its own, blinking in the host's phase, with its bell; the seat's keys, taps
// and pads on their way to the host. The browser's WebSocket carries the messages; the page's
// script hands each one in and sends what the viewer gives it (viewer_imports.h). No game runs
// here: the host's game is the one game.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "console/instant.h"
#include "platform/controls/pad_keys.h"
#include "platform/controls/screen_kind.h"
#include "platform/network/playout_buffer.h"
#include "platform/network/screen_mirror.h"
#include "platform/network/wire_messages.h"
#include "platform/web/browser_keys.h"
#include "platform/web/page_canvas.h"
#include "platform/window/screen_painter.h"

class PageViewer {
  public:
    // What a message of the host meant, for the page's script: it goes on, it says who this
    // viewer is, or it ends the joining and why.
    enum Outcome : int {
        kGoesOn = 0,
        kSeat = 1,
        kSpectator = 2,
        kGameOver = 3,
        kSeatTaken = 4,
        kDropped = 5,
        kNoScreen = 6,
        kOtherVersion = 7,
    };

    // One viewer serves the page; the page's calls go to it.
    PageViewer();
    ~PageViewer();
    PageViewer(const PageViewer&) = delete;
    PageViewer& operator=(const PageViewer&) = delete;
    static PageViewer* Current();

    // The WebSocket is open and the code is sent: the viewer says hello.
    void Opened();
    // One message of the host. A role is taken at once; the screen's messages, the bells and the
    // end wait in the playout buffer until they are due, so the outcome of an end may come from
    // a later Wake (TakeEnding).
    Outcome Take(std::span<const std::uint8_t> message);
    // The end that fell due since it was last asked, or kGoesOn.
    Outcome TakeEnding();
    // The connection is gone: what waits is shown at once, nothing more is sent, and the last
    // screen stays. Gives the outcome of an end that was waiting, or kGoesOn.
    Outcome Closed();

    // The page's events, as the game's page has them (web_platform.h): KeyDown gives
    // kKeySwallowed when the browser must not act on the key, kToggleFullScreen to switch.
    static constexpr int kKeySwallowed = 1;
    static constexpr int kToggleFullScreen = 2;
    int KeyDown(const BrowserKeyEvent& event);
    void ControlTapped(std::string_view keys);
    void PadButtonChanged(int pad_id, PadButton button, bool pressed);
    void PadStick(int pad_id, int x, int y);
    void PadLeft(int pad_id);
    void CanvasResized();

    // The page's timer: shows the host's messages, paints the blink and sends the pads' repeats
    // that have come due, then gives the next moment it is wanted, in ms on the browser's clock
    // (infinity for none).
    double Wake();

  private:
    bool Plays() const;
    void PlayDue(Instant due_by);
    void Send(const std::vector<KeyValue>& keys);
    void Paint();
    void LookAtScreen();
    double NextWakeMs() const;

    PlayoutBuffer playout_;
    Outcome ending_ = kGoesOn;
    ScreenMirror mirror_;
    ScreenPainter painter_;
    PageCanvas canvas_;
    Instant blink_origin_{};
    std::optional<Role> role_;
    bool screen_came_ = false;
    bool ended_ = false;
    ScreenKindWatch screen_kind_;
    PadKeys pads_;
};
