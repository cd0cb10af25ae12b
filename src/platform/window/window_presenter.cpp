/*
 * Settles the way to draw by trying it: the window surface first, a renderer if SDL gives none,
 * and otherwise no presenter but SDL's error text.
 */
#include "platform/window/window_presenter.h"

#include "platform/window/renderer_presenter.h"
#include "platform/window/surface_presenter.h"

PresenterChoice ChoosePresenter(SDL_Window* window) {
    if (SDL_GetWindowSurface(window))
        return {std::make_unique<SurfacePresenter>(window), {}};
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, 0);
    if (!renderer)
        return {nullptr, std::string("cannot draw in the window: ") + SDL_GetError()};
    return {std::make_unique<RendererPresenter>(renderer), {}};
}
