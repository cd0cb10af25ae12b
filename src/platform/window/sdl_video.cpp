#include "platform/window/sdl_video.h"

#include <SDL.h>

namespace {

constexpr const char* kNoDisplay =
    "cannot open a window: no display found (DISPLAY and WAYLAND_DISPLAY name none that works)";

void SetHints(bool driver_chosen) {
    // The game's flow must never wait for the display's refresh.
    SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
    // The window's own pixels, not a texture that SDL would draw and present whole each time.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // SDL would turn SIGINT and SIGTERM into a quit event, which the window takes for closing,
    // with status 0. Left alone, a signal ends the game by its default action, as it ends any
    // program, with status 128 + n.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // Only the kind of display that is named is tried, so a failure gives one clear message.
    if (!driver_chosen && !SDL_getenv("WAYLAND_DISPLAY"))
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
    if (!driver_chosen && !SDL_getenv("DISPLAY"))
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "wayland");
}

}  // namespace

VideoStart StartVideo() {
    const bool driver_chosen = SDL_getenv("SDL_VIDEODRIVER") != nullptr;
    if (!driver_chosen && !SDL_getenv("DISPLAY") && !SDL_getenv("WAYLAND_DISPLAY"))
        return {kNoDisplay};
    SetHints(driver_chosen);
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        const char* display = SDL_getenv("DISPLAY") ? SDL_getenv("DISPLAY") : "";
        return {std::string("cannot open a window on the display \"") + display +
                "\": " + SDL_GetError()};
    }
    // Game pads are welcome but not needed: without them the keyboard plays alone. They play
    // while another window has the keyboard, too, as the pads belong to nobody else.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
    const std::string driver = SDL_GetCurrentVideoDriver();
    const bool on_x11 = driver == "x11";
    if (!driver_chosen && (driver == "offscreen" || driver == "dummy"))
        return {kNoDisplay, on_x11};
    return {{}, on_x11};
}
