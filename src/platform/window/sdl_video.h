// SDL's video started on the display that is there: the one that DISPLAY or WAYLAND_DISPLAY
// names, or the driver SDL_VIDEODRIVER chooses. Without a display SDL would fall back to drawing
// nowhere, and a game nobody sees is no use: that is an error, with one clear line.
#pragma once

#include <string>

struct VideoStart {
    std::string error;  // empty when SDL's video has started
    bool on_x11 = false;
};

// Starts SDL (SDL_Init) for the window. The caller shuts it down with SDL_Quit.
VideoStart StartVideo();
