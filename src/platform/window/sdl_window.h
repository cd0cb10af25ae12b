// The game's SDL window: opened at its first size (picture_layout.h) on the display SDL's video
// has started on (sdl_video.h), its events, and its presenter (window_presenter.h).
//
// Keys become the game's keys by key_translation.h; Alt+Enter switches full screen and never
// reaches the game. Closing the window, and its destruction by another client
// (x11_window_watch.h), are noted for the game to end. Once the game has ended, the window can
// hold its last screen: keys no longer go to the game, and a new key or a click lets the screen
// go.
//
// Game pads (sdl_pads.h) give keys as the keyboard does, for the kind of screen last shown.
#pragma once

#include <SDL.h>

#include <deque>
#include <memory>
#include <string>

#include "console/key_queue.h"
#include "console/screen.h"
#include "platform/controls/screen_kind.h"
#include "platform/window/sdl_pads.h"
#include "platform/window/window_picture.h"
#include "platform/window/window_presenter.h"

class SdlWindow {
  public:
    struct Opened {
        std::unique_ptr<SdlWindow> window;  // nullptr when it could not be opened
        std::string error;
    };

    // Opens the window, once SDL's video has started.
    static Opened Open(bool on_x11);

    ~SdlWindow();
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    void HandleEvent(const SDL_Event& event);

    // Whether the window has been closed or destroyed.
    bool Closed() const;

    // The keys typed for the game since the last call.
    bool HasKeys() const { return !keys_.empty(); }
    std::deque<KeyValue> TakeKeys();

    // The kind of screen the game shows now, which the pads' buttons follow.
    void ScreenShown(ScreenKind kind) { shown_kind_ = kind; }
    // The repeats of the pads' held directions due by now, among the keys for the game.
    void AddPadRepeats(Instant now);
    std::optional<Instant> NextPadRepeat() const { return pads_.NextRepeat(); }
    // At the seat of a joined game the first pad is player 2.
    void PadsPlayerTwoFirst() { pads_.PlayerTwoFirst(); }

    // From now on keys no longer go to the game, and those typed before are dropped: the window
    // holds the last screen until a new key or a click lets it go.
    void HoldLastScreen();
    bool LetGo() const { return let_go_; }

    // Shows the picture, of which the rectangle `changed` is new since the last call.
    void Present(const Picture& picture, ScreenMode mode, const PixelRect& changed) {
        presenter_->Present(picture, mode, changed);
    }

  private:
    SdlWindow(SDL_Window* window, std::unique_ptr<WindowPresenter> presenter, bool on_x11);
    void HandleWindowEvent(const SDL_WindowEvent& event);
    void HandleKeyPress(const SDL_KeyboardEvent& key);
    void HandleText(const char* text);
    void HandlePadEvent(const SDL_Event& event);
    void ToggleFullScreen();

    SDL_Window* window_;
    std::unique_ptr<WindowPresenter> presenter_;
    bool on_x11_;
    bool closed_ = false;
    std::deque<KeyValue> keys_;
    bool holding_last_screen_ = false;
    bool let_go_ = false;
    SdlPads pads_;
    ScreenKind shown_kind_ = ScreenKind::Menu;
};
