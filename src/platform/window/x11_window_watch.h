// Notices that another X client has destroyed the window, as `xdotool windowclose` or a window
// manager's "kill" does, so the game ends as when the window is closed (exit status 0).
//
// After the window is gone the X server answers every request about it with an error, and
// Xlib's default answer to an error is to end the process with status 1. A window whose screen
// does not change makes no request at all, so without its own event the game would go on with
// nothing to show. The watch takes both signs: the window's DestroyNotify event, and the errors
// that name the window, which it keeps from Xlib's default handler. Errors about anything else
// go to the handler that was there before. Elsewhere than on X11 it does nothing.
#pragma once

#include <SDL.h>

// Starts watching the window; a second call watches another window.
void WatchX11Window(SDL_Window* window);

// Whether the event tells that the watched window has been destroyed; it is noted, so that
// X11WindowGone() says so from then on.
bool IsX11WindowDestroyed(const SDL_Event& event);

// Whether the watched window has been destroyed, by its event or by the errors about it.
bool X11WindowGone();
