// sdl_floor: the floor of an idle SDL2 window. It opens a window as large as the game's, draws
// one black picture into the window's own pixels (as the game does on X11), and then does
// nothing but wait for events with SDL_WaitEventTimeout, waking where a window that blinks
// would repaint: at every change of the blink phase given (none for 0). The game's idle window
// costs this and whatever it does on top.
//
//   sdl_floor WIDTH HEIGHT BLINK_PHASE_MS      (ends when the window is closed)
#include <SDL.h>

#include <cstdio>
#include <cstdlib>

namespace {

// Milliseconds to the next multiple of the phase after now; -1 (wait without end) for none.
int UntilNextBlinkChange(Uint64 origin, double phase_ms) {
    if (phase_ms <= 0)
        return -1;
    const double since_ms = static_cast<double>(SDL_GetPerformanceCounter() - origin) * 1000.0 /
                            static_cast<double>(SDL_GetPerformanceFrequency());
    const double next_ms = (static_cast<long long>(since_ms / phase_ms) + 1) * phase_ms;
    return static_cast<int>(next_ms - since_ms) + 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: sdl_floor WIDTH HEIGHT BLINK_PHASE_MS\n");
        return 2;
    }
    const int width = std::atoi(argv[1]);
    const int height = std::atoi(argv[2]);
    const double phase_ms = std::atof(argv[3]);
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "sdl_floor: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Window* window =
        SDL_CreateWindow("DAXO floor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                         height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    SDL_Surface* surface = window != nullptr ? SDL_GetWindowSurface(window) : nullptr;
    if (surface == nullptr) {
        std::fprintf(stderr, "sdl_floor: %s\n", SDL_GetError());
        return 1;
    }
    SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
    SDL_UpdateWindowSurface(window);
    SDL_StartTextInput();
    const Uint64 origin = SDL_GetPerformanceCounter();
    for (;;) {
        SDL_Event event;
        if (SDL_WaitEventTimeout(&event, UntilNextBlinkChange(origin, phase_ms)) == 0)
            continue;
        const bool closing =
            event.type == SDL_QUIT ||
            (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE);
        if (closing)
            break;
    }
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
