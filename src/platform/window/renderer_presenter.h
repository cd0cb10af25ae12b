// The window drawn by SDL's renderer, where the display does not give the window's pixels to the
// program (Wayland): the picture goes into a texture, only its changed part uploaded, and the
// graphics card scales it as picture_scaler.h does: enlarged by whole factors into a second
// texture, then reduced smoothly to the target; the whole window is presented each time.
#pragma once

#include <SDL.h>

#include <memory>

#include "platform/window/picture_layout.h"
#include "platform/window/window_presenter.h"

class RendererPresenter final : public WindowPresenter {
  public:
    // Takes the renderer over.
    explicit RendererPresenter(SDL_Renderer* renderer);

    void Present(const Picture& picture, ScreenMode mode, const PixelRect& changed) override;
    void HandleEvent(const SDL_Event& event) override;
    void FullScreenSwitched() override { present_needed_ = true; }

  private:
    struct DestroyTexture {
        void operator()(SDL_Texture* texture) const { SDL_DestroyTexture(texture); }
    };
    struct DestroyRenderer {
        void operator()(SDL_Renderer* renderer) const { SDL_DestroyRenderer(renderer); }
    };
    using Texture = std::unique_ptr<SDL_Texture, DestroyTexture>;

    Texture TextureOfSize(Texture texture, int access, SDL_ScaleMode scale, int width,
                          int height) const;
    void Upload(const Picture& picture, PixelRect changed);
    SDL_Texture* Source(const PictureLayout& layout);
    void Draw(ScreenMode mode);

    std::unique_ptr<SDL_Renderer, DestroyRenderer> renderer_;
    bool targets_supported_ = false;
    // The picture in its own pixels, and the same enlarged by whole factors for sharp scaling.
    Texture picture_;
    Texture prescaled_;
    int picture_width_ = 0;
    int picture_height_ = 0;
    int prescaled_width_ = 0;
    int prescaled_height_ = 0;
    bool prescaled_stale_ = true;
    bool present_needed_ = true;
};
