#include "platform/window/x11_window_watch.h"

#if defined(DAXO_WITH_XLIB)
#include <SDL_syswm.h>
#endif

#include <atomic>

#if defined(DAXO_WITH_XLIB) && defined(SDL_VIDEO_DRIVER_X11)

namespace {

// Xlib calls its error handler from whichever thread reads the error: the game's, or one that
// wakes the game's event wait.
std::atomic<unsigned long> watched_window{0};
std::atomic<bool> window_gone{false};
XErrorHandler previous_handler = nullptr;

int OnXError(Display* display, XErrorEvent* error) {
    const bool about_the_window =
        (error->error_code == BadWindow || error->error_code == BadDrawable) &&
        error->resourceid == watched_window.load();
    if (about_the_window && watched_window.load() != 0) {
        window_gone = true;
        return 0;
    }
    return previous_handler ? previous_handler(display, error) : 0;
}

}  // namespace

void WatchX11Window(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
        return;
    watched_window = info.info.x11.window;
    window_gone = false;
    // Installed once, after SDL's own, which it passes every other error on to.
    static const bool installed = [] {
        previous_handler = XSetErrorHandler(OnXError);
        return true;
    }();
    (void)installed;
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
}

bool IsX11WindowDestroyed(const SDL_Event& event) {
    if (event.type != SDL_SYSWMEVENT || event.syswm.msg->subsystem != SDL_SYSWM_X11)
        return false;
    const XEvent& x = event.syswm.msg->msg.x11.event;
    if (x.type != DestroyNotify || x.xdestroywindow.window != watched_window.load())
        return false;
    window_gone = true;
    return true;
}

bool X11WindowGone() {
    return window_gone.load();
}

#else

void WatchX11Window(SDL_Window*) {}
bool IsX11WindowDestroyed(const SDL_Event&) {
    return false;
}
bool X11WindowGone() {
    return false;
}

#endif
