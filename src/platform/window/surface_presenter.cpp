#include "platform/window/surface_presenter.h"

void SurfacePresenter::HandleEvent(const SDL_Event& event) {
    if (event.type != SDL_WINDOWEVENT)
        return;
    // A new size gives the window new pixels, which are scaled afresh.
    if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
        event.window.event == SDL_WINDOWEVENT_RESIZED) {
        surface_stale_ = true;
    }
    send_needed_ = true;
}

void SurfacePresenter::Present(const Picture& picture, ScreenMode mode, const PixelRect& changed) {
    if (!changed.empty()) {
        unsent_ = Union(unsent_, changed);
        send_needed_ = true;
    }
    if (!send_needed_)
        return;
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (!surface)
        return;
    // The surface has the window's size in pixels, so high-DPI displays get their full size.
    const PictureLayout layout = LayoutPicture(mode, surface->w, surface->h);
    const bool lock = SDL_MUSTLOCK(surface);
    if (lock && SDL_LockSurface(surface) != 0)
        return;
    const WindowPart part = Draw(surface, picture, layout);
    if (lock)
        SDL_UnlockSurface(surface);
    Send(part);
    unsent_ = {};
    send_needed_ = false;
}

// Writes what is new of the picture into the window's pixels and gives the part of the window
// to send.
SurfacePresenter::WindowPart SurfacePresenter::Draw(SDL_Surface* surface, const Picture& picture,
                                                    const PictureLayout& layout) {
    if (surface_stale_ || !scaler_.Fits(picture, layout)) {
        DrawAfresh(surface, picture, layout);
        return {true, {}};
    }
    // Nothing new, but the display may have lost what it showed (uncovered, mapped again).
    if (unsent_.empty())
        return {true, {}};
    const PixelRect part = scaler_.Rescale(picture, unsent_);
    if (part.empty())
        return {};
    CopyToSurface(surface, part);
    return {false, {layout.target.x + part.x, layout.target.y + part.y, part.width, part.height}};
}

void SurfacePresenter::DrawAfresh(SDL_Surface* surface, const Picture& picture,
                                  const PictureLayout& layout) {
    SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
    scaler_.Reset(picture, layout);
    if (!layout.target.empty())
        CopyToSurface(surface, {0, 0, layout.target.width, layout.target.height});
    surface_stale_ = false;
}

// Copies a part of the scaled picture to its place in the window's pixels, in their format.
void SurfacePresenter::CopyToSurface(SDL_Surface* surface, const PixelRect& part) const {
    const Picture& scaled = scaler_.scaled();
    const PixelRect& target = scaler_.layout().target;
    const Rgb8* from =
        scaled.pixels.data() + static_cast<std::size_t>(part.y) * scaled.width_px + part.x;
    auto* to = static_cast<Uint8*>(surface->pixels) +
               static_cast<std::ptrdiff_t>(target.y + part.y) * surface->pitch +
               static_cast<std::ptrdiff_t>(target.x + part.x) * surface->format->BytesPerPixel;
    SDL_ConvertPixels(part.width, part.height, SDL_PIXELFORMAT_RGB888, from,
                      scaled.width_px * static_cast<int>(sizeof(Rgb8)), surface->format->format, to,
                      surface->pitch);
}

void SurfacePresenter::Send(const WindowPart& part) {
    if (part.all) {
        SDL_UpdateWindowSurface(window_);
    } else if (!part.rect.empty()) {
        const SDL_Rect rect = SdlRect(part.rect);
        SDL_UpdateWindowSurfaceRects(window_, &rect, 1);
    }
}
