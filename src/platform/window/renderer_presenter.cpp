/*
 * Shows the picture through SDL textures in up to two stages: changed pixels are uploaded into a
 * texture of the picture's own size, which is drawn enlarged into a second one where that helps,
 * and the result is drawn to the window. Two flags carry work forward: prescaled_stale_ marks an
 * enlarged copy older than the upload, present_needed_ a window that must be drawn again. Events
 * only set flags or drop textures; the drawing waits for the next Present.
 */
#include "platform/window/renderer_presenter.h"

// The class declares its textures after renderer_, so they are destroyed before the renderer they
// belong to.
RendererPresenter::RendererPresenter(SDL_Renderer* renderer) : renderer_(renderer) {
    SDL_RendererInfo info{};
    targets_supported_ =
        SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_TARGETTEXTURE) != 0;
}

void RendererPresenter::HandleEvent(const SDL_Event& event) {
    switch (event.type) {
        case SDL_WINDOWEVENT:
            present_needed_ = true;
            break;
        // Only the contents of target textures are lost here, so the enlarged copy is redrawn from
        // picture_ without a new upload.
        case SDL_RENDER_TARGETS_RESET:
            prescaled_stale_ = true;
            present_needed_ = true;
            break;
        case SDL_RENDER_DEVICE_RESET:
            // Every texture is lost: the picture is uploaded afresh.
            prescaled_.reset();
            picture_.reset();
            present_needed_ = true;
            break;
        default:
            break;
    }
}

void RendererPresenter::Present(const Picture& picture, ScreenMode mode, const PixelRect& changed) {
    // A missing texture forces the upload even when no pixel changed, which brings the picture
    // back after a device reset.
    if (!changed.empty() || !picture_)
        Upload(picture, changed);
    if (present_needed_)
        Draw(mode);
}

// The texture given if it has the size, otherwise a new one (the old one destroyed first).
RendererPresenter::Texture RendererPresenter::TextureOfSize(Texture texture, int access,
                                                            SDL_ScaleMode scale, int width,
                                                            int height) const {
    int w = 0;
    int h = 0;
    if (texture && SDL_QueryTexture(texture.get(), nullptr, nullptr, &w, &h) == 0 && w == width &&
        h == height) {
        return texture;
    }
    texture.reset();
    texture.reset(
        SDL_CreateTexture(renderer_.get(), SDL_PIXELFORMAT_RGB888, access, width, height));
    if (texture)
        SDL_SetTextureScaleMode(texture.get(), scale);
    return texture;
}

void RendererPresenter::Upload(const Picture& picture, PixelRect changed) {
    const PixelRect whole{0, 0, picture.width_px, picture.height_px};
    if (!picture_ || picture_width_ != picture.width_px || picture_height_ != picture.height_px) {
        picture_width_ = picture.width_px;
        picture_height_ = picture.height_px;
        picture_ = TextureOfSize(std::move(picture_), SDL_TEXTUREACCESS_STREAMING,
                                 SDL_ScaleModeNearest, picture_width_, picture_height_);
        // A new texture holds nothing of the picture yet, so a partial upload would leave the rest
        // undefined.
        changed = whole;
    }
    if (!picture_)
        return;
    if (changed.empty())
        changed = whole;
    const SDL_Rect rect = SdlRect(changed);
    // The pointer starts at the changed rectangle's corner, but the pitch passed below is that of
    // a full picture line, so SDL steps from one row of the rectangle to the next.
    const Rgb8* first =
        picture.pixels.data() + static_cast<std::size_t>(changed.y) * picture.width_px + changed.x;
    SDL_UpdateTexture(picture_.get(), &rect, first,
                      picture.width_px * static_cast<int>(sizeof(Rgb8)));
    prescaled_stale_ = true;
    present_needed_ = true;
}

// What the card reduces to the target: the picture enlarged by the layout's whole factors, or
// the picture itself where that is its size already or the card cannot draw into textures.
SDL_Texture* RendererPresenter::Source(const PictureLayout& layout) {
    // For a text target of 1440 x 1080 the factors are 2 and 3, so 720 x 400 becomes 1440 x 1200
    // and only the height is reduced afterwards.
    const int width = picture_width_ * layout.prescale_x;
    const int height = picture_height_ * layout.prescale_y;
    if (!targets_supported_ || (width == layout.target.width && height == layout.target.height))
        return picture_.get();
    prescaled_ = TextureOfSize(std::move(prescaled_), SDL_TEXTUREACCESS_TARGET, SDL_ScaleModeLinear,
                               width, height);
    if (!prescaled_)
        return picture_.get();
    // The size is compared as well, because a texture just made for another window size is blank
    // even when no new pixels were uploaded.
    if (prescaled_stale_ || width != prescaled_width_ || height != prescaled_height_) {
        SDL_SetRenderTarget(renderer_.get(), prescaled_.get());
        SDL_RenderCopy(renderer_.get(), picture_.get(), nullptr, nullptr);
        prescaled_width_ = width;
        prescaled_height_ = height;
        prescaled_stale_ = false;
    }
    return prescaled_.get();
}

void RendererPresenter::Draw(ScreenMode mode) {
    // present_needed_ stays set here, so the next Present tries both the upload and the drawing
    // again.
    if (!picture_)
        return;
    SDL_Renderer* renderer = renderer_.get();
    int output_width = 0;
    int output_height = 0;
    SDL_GetRendererOutputSize(renderer, &output_width, &output_height);
    const PictureLayout layout = LayoutPicture(mode, output_width, output_height);
    SDL_Texture* source = Source(layout);
    // Source may have left the enlarged texture as the render target; this leads the drawing back
    // to the window.
    SDL_SetRenderTarget(renderer, nullptr);
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    const SDL_Rect target = SdlRect(layout.target);
    if (!layout.target.empty())
        SDL_RenderCopy(renderer, source, nullptr, &target);
    SDL_RenderPresent(renderer);
    present_needed_ = false;
}
