// What draws the window's picture in the window, scaled to it at 4:3 (picture_layout.h). There
// are two ways, chosen once when the window opens:
//   - where the display gives the window's own pixels (X11), the picture is scaled on the
//     processor into them and only the part of the window a change reaches is sent
//     (surface_presenter.h): a blink costs a few thousand pixels instead of a whole picture
//     drawn, scaled and presented;
//   - elsewhere (Wayland) the renderer scales on the graphics card and presents the whole window
//     (renderer_presenter.h).
// Neither waits for the display's refresh.
#pragma once

#include <SDL.h>

#include <memory>
#include <string>

#include "console/screen.h"
#include "platform/window/window_picture.h"

class WindowPresenter {
  public:
    virtual ~WindowPresenter() = default;

    // Brings the window up to date with the picture, of which the rectangle `changed` is new
    // since the last call. Cheap when nothing is new and nothing has happened to the window.
    virtual void Present(const Picture& picture, ScreenMode mode, const PixelRect& changed) = 0;

    // An event of the window or of its renderer: what the window shows may be lost (resized,
    // uncovered, the renderer's textures gone), so the next Present draws it again.
    virtual void HandleEvent(const SDL_Event& event) = 0;

    // The window has gone to or come from full screen: the next Present draws it again.
    virtual void FullScreenSwitched() = 0;
};

struct PresenterChoice {
    std::unique_ptr<WindowPresenter> presenter;  // nullptr when the window cannot be drawn in
    std::string error;
};

// The window's own pixels where the display gives them to the program, the renderer otherwise.
PresenterChoice ChoosePresenter(SDL_Window* window);

inline SDL_Rect SdlRect(const PixelRect& r) {
    return {r.x, r.y, r.width, r.height};
}
