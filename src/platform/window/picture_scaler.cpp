#include "platform/window/picture_scaler.h"

#include <algorithm>

namespace {

using Tap = PictureScaler::Tap;

std::vector<Tap> Taps(int picture_size, int prescale, int target_size) {
    const int prescaled_size = picture_size * prescale;
    std::vector<Tap> taps(static_cast<std::size_t>(std::max(0, target_size)));
    for (int i = 0; i < target_size; ++i) {
        const double u = (i + 0.5) * prescaled_size / target_size - 0.5;
        const double clamped = std::clamp(u, 0.0, prescaled_size - 1.0);
        const int below = static_cast<int>(clamped);
        const int above = std::min(below + 1, prescaled_size - 1);
        // Back from the prescaled position to the picture's own pixel. Between two copies of the
        // same pixel the weight changes nothing, so it is 0 there and the scaling copies.
        const int first = below / prescale;
        const int second = above / prescale;
        taps[i] = {first, second,
                   first == second ? 0 : static_cast<int>((clamped - below) * 256 + 0.5)};
    }
    return taps;
}

// A run of output positions, begin .. end - 1.
struct Run {
    int begin = 0;
    int end = 0;
};

// The output positions whose taps reach the picture's pixels first .. first + size - 1: one run,
// since the taps only ever move forward.
Run Reached(const std::vector<Tap>& taps, int first, int size) {
    Run run;
    const int last = first + size - 1;
    for (int i = 0; i < static_cast<int>(taps.size()); ++i) {
        if (taps[i].second < first || taps[i].first > last)
            continue;
        if (run.end == 0)
            run.begin = i;
        run.end = i + 1;
    }
    return run;
}

Rgb8 Mix(Rgb8 a, Rgb8 b, int weight) {
    if (weight == 0 || a == b)
        return a;
    Rgb8 mixed = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        const int pa = (a >> shift) & 0xFF;
        const int pb = (b >> shift) & 0xFF;
        mixed |= static_cast<Rgb8>((pa * (256 - weight) + pb * weight + 128) >> 8) << shift;
    }
    return mixed;
}

}  // namespace

void PictureScaler::Reset(const Picture& picture, const PictureLayout& layout) {
    layout_ = layout;
    picture_width_px_ = picture.width_px;
    picture_height_px_ = picture.height_px;
    scaled_.width_px = std::max(0, layout.target.width);
    scaled_.height_px = std::max(0, layout.target.height);
    const std::size_t size = static_cast<std::size_t>(scaled_.width_px) * scaled_.height_px;
    // After a much larger window (full screen on a big display) the memory is given back.
    if (scaled_.pixels.capacity() > 2 * size)
        scaled_.pixels = std::vector<Rgb8>(size);
    else
        scaled_.pixels.assign(size, 0);
    columns_ = Taps(picture.width_px, layout.prescale_x, scaled_.width_px);
    rows_ = Taps(picture.height_px, layout.prescale_y, scaled_.height_px);
    Scale(picture, {0, 0, scaled_.width_px, scaled_.height_px});
}

bool PictureScaler::Fits(const Picture& picture, const PictureLayout& layout) const {
    return layout == layout_ && picture.width_px == picture_width_px_ &&
           picture.height_px == picture_height_px_;
}

PixelRect PictureScaler::Rescale(const Picture& picture, PixelRect changed) {
    const Run columns = Reached(columns_, changed.x, changed.width);
    const Run rows = Reached(rows_, changed.y, changed.height);
    const PixelRect reached{columns.begin, rows.begin, columns.end - columns.begin,
                            rows.end - rows.begin};
    if (!reached.empty())
        Scale(picture, reached);
    return reached;
}

void PictureScaler::Scale(const Picture& picture, const PixelRect& part) {
    for (int y = part.y; y < part.y + part.height; ++y) {
        Rgb8* out = scaled_.pixels.data() + static_cast<std::size_t>(y) * scaled_.width_px;
        // An enlarged picture repeats its lines: a line with the taps of the one above is a copy.
        if (y > part.y && rows_[y] == rows_[y - 1]) {
            std::copy_n(out - scaled_.width_px + part.x, part.width, out + part.x);
            continue;
        }
        ScaleLine(picture, rows_[y], out, part.x, part.x + part.width);
    }
}

// One output line from the one or two picture lines of its row's tap.
void PictureScaler::ScaleLine(const Picture& picture, const Tap& row, Rgb8* out, int first_x,
                              int end_x) const {
    if (row.weight == 0) {
        const Rgb8* line =
            picture.pixels.data() + static_cast<std::size_t>(row.first) * picture.width_px;
        for (int x = first_x; x < end_x; ++x) {
            const Tap& column = columns_[x];
            out[x] = Mix(line[column.first], line[column.second], column.weight);
        }
        return;
    }
    for (int x = first_x; x < end_x; ++x) {
        const Tap& column = columns_[x];
        const Rgb8 top = Mix(picture.at(column.first, row.first),
                             picture.at(column.second, row.first), column.weight);
        const Rgb8 bottom = Mix(picture.at(column.first, row.second),
                                picture.at(column.second, row.second), column.weight);
        out[x] = Mix(top, bottom, row.weight);
    }
}

Picture ScalePicture(const Picture& picture, const PictureLayout& layout) {
    PictureScaler scaler;
    scaler.Reset(picture, layout);
    return scaler.scaled();
}
