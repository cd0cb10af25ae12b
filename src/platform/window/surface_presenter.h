// The window drawn in its own pixels, where the display gives them to the program (X11): the
// picture is scaled on the processor (picture_scaler.h), rescaling only what a change reaches,
// and only that part of the window is sent to the display.
#pragma once

#include <SDL.h>

#include "platform/window/picture_scaler.h"
#include "platform/window/window_presenter.h"

class SurfacePresenter final : public WindowPresenter {
  public:
    explicit SurfacePresenter(SDL_Window* window) : window_(window) {}

    void Present(const Picture& picture, ScreenMode mode, const PixelRect& changed) override;
    void HandleEvent(const SDL_Event& event) override;
    void FullScreenSwitched() override { send_needed_ = true; }

  private:
    // The part of the window to send to the display: all of it, or one rectangle (none when
    // empty).
    struct WindowPart {
        bool all = false;
        PixelRect rect;
    };

    WindowPart Draw(SDL_Surface* surface, const Picture& picture, const PictureLayout& layout);
    void DrawAfresh(SDL_Surface* surface, const Picture& picture, const PictureLayout& layout);
    void CopyToSurface(SDL_Surface* surface, const PixelRect& part) const;
    void Send(const WindowPart& part);

    SDL_Window* window_;
    PictureScaler scaler_;
    // The part of the picture that changed since it was last sent.
    PixelRect unsent_;
    // The window has new pixels (a new size): the picture is scaled into them afresh.
    bool surface_stale_ = true;
    // Something must be sent, if only the window again, as it may have lost what it showed.
    bool send_needed_ = true;
};
