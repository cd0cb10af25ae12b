#include "platform/window/window_picture.h"

#include <algorithm>
#include <array>

#include "console/font.h"

namespace {

constexpr int kTextDisplayHeightPx = 540;  // 720 x 540 is 4:3
constexpr std::uint8_t kFirstLineDrawing = 192;
constexpr std::uint8_t kLastLineDrawing = 223;

int CellWidthPx(ScreenMode mode) {
    return mode == ScreenMode::Text ? kTextCellWidthPx : kCellWidthPx;
}

PixelRect CellRect(ScreenMode mode, int row, int column) {
    const int width = CellWidthPx(mode);
    return {(column - 1) * width, (row - 1) * kCellHeightPx, width, kCellHeightPx};
}

std::array<Rgb8, 16> Colours(const Palette& palette) {
    std::array<Rgb8, 16> colours{};
    for (std::size_t i = 0; i < colours.size(); ++i)
        colours[i] = Rgb8FromRgb6(palette[i]);
    return colours;
}

// The cell the cursor is shown in: the pending-wrap column 81 shows on column 80.
bool IsCursorCell(const CursorState& cursor, int row, int column) {
    return cursor.visible && cursor.row == row && std::min(cursor.column, kColumns) == column;
}

// Whether a cell's blink can be seen: a blank, or a character in its background colour, looks
// the same lit and dark, so its blink needs no repaint (a cleared screen in a blinking colour
// would otherwise be repainted whole at every turn).
bool BlinkShows(const Cell& cell) {
    if (!BlinksOf(cell.attribute) || ForegroundOf(cell.attribute) == BackgroundOf(cell.attribute))
        return false;
    const Glyph& glyph = Font8x16()[cell.character];
    return std::any_of(glyph.begin(), glyph.end(), [](std::uint8_t bits) { return bits != 0; });
}

int CursorFirstRow(CursorShape shape) {
    return shape == CursorShape::Block ? kCursorBlockFirstRow : kCursorUnderlineFirstRow;
}

}  // namespace

PixelRect Union(const PixelRect& a, const PixelRect& b) {
    if (a.empty())
        return b;
    if (b.empty())
        return a;
    const int left = std::min(a.x, b.x);
    const int top = std::min(a.y, b.y);
    const int right = std::max(a.x + a.width, b.x + b.width);
    const int bottom = std::max(a.y + a.height, b.y + b.height);
    return {left, top, right - left, bottom - top};
}

int PictureWidthPx(ScreenMode mode) {
    return mode == ScreenMode::Text ? kTextPictureWidthPx : kWidthPx;
}
int PictureHeightPx(ScreenMode mode) {
    return mode == ScreenMode::Text ? kTextPictureHeightPx : kHeightPx;
}
int DisplayWidthPx(ScreenMode mode) {
    return PictureWidthPx(mode);
}
int DisplayHeightPx(ScreenMode mode) {
    return mode == ScreenMode::Text ? kTextDisplayHeightPx : kHeightPx;
}

BlinkState BlinkStateAt(Instant since_origin) {
    return {since_origin / kCharacterBlinkPhase % 2 == 0,
            since_origin / kCursorBlinkPhase % 2 == 0};
}

Instant NextBlinkChange(Instant since_origin, Instant phase) {
    return (since_origin / phase + 1) * phase;
}

void ScreenPainter::PaintCell(const Screen& screen, int row, int column) {
    const PixelRect rect = CellRect(mode_, row, column);
    const bool cursor_here =
        cursor_.visible && blink_.cursor_lit && IsCursorCell(cursor_, row, column);
    const int cursor_first_row = CursorFirstRow(cursor_.shape);
    const auto colours = Colours(screen.palette());
    Rgb8* const origin =
        picture_.pixels.data() + static_cast<std::size_t>(rect.y) * picture_.width_px + rect.x;

    if (mode_ == ScreenMode::Graphics) {
        for (int dy = 0; dy < kCellHeightPx; ++dy) {
            Rgb8* line = origin + static_cast<std::size_t>(dy) * picture_.width_px;
            const bool inverted = cursor_here && dy >= cursor_first_row;
            for (int dx = 0; dx < kCellWidthPx; ++dx) {
                // No hardware cursor here: it is drawn inverted, so it shows on any colour.
                const Rgb8 colour = colours[screen.pixel(rect.x + dx, rect.y + dy) & 15];
                line[dx] = inverted ? ~colour & 0xFFFFFF : colour;
            }
        }
        return;
    }

    const Cell cell = screen.cell(row, column);
    const Rgb8 background = colours[BackgroundOf(cell.attribute)];
    const bool hidden = BlinksOf(cell.attribute) && !blink_.characters_lit;
    const Rgb8 foreground = hidden ? background : colours[ForegroundOf(cell.attribute)];
    const bool line_drawing =
        cell.character >= kFirstLineDrawing && cell.character <= kLastLineDrawing;
    const Glyph& glyph = Font8x16()[cell.character];
    for (int dy = 0; dy < kCellHeightPx; ++dy) {
        Rgb8* line = origin + static_cast<std::size_t>(dy) * picture_.width_px;
        // The cursor is drawn in the cell's foreground colour and does not blink with the text.
        if (cursor_here && dy >= cursor_first_row) {
            std::fill(line, line + kTextCellWidthPx, colours[ForegroundOf(cell.attribute)]);
            continue;
        }
        const unsigned bits = glyph[dy];
        for (int dx = 0; dx < kCellWidthPx; ++dx) {
            line[dx] = (bits >> (7 - dx)) & 1 ? foreground : background;
        }
        line[kCellWidthPx] = line_drawing && (bits & 1) ? foreground : background;
    }
}

void ScreenPainter::CountBlinkingCells(const Screen& screen) {
    blinking_cells_ = 0;
    if (mode_ != ScreenMode::Text)
        return;
    for (int row = 1; row <= screen.rows(); ++row) {
        for (int column = 1; column <= kColumns; ++column) {
            if (BlinkShows(screen.cell(row, column)))
                ++blinking_cells_;
        }
    }
}

PixelRect ScreenPainter::RepaintAll(const Screen& screen) {
    mode_ = screen.mode();
    picture_.width_px = PictureWidthPx(mode_);
    picture_.height_px = PictureHeightPx(mode_);
    picture_.pixels.assign(static_cast<std::size_t>(picture_.width_px) * picture_.height_px, 0);
    for (int row = 1; row <= screen.rows(); ++row) {
        for (int column = 1; column <= kColumns; ++column)
            PaintCell(screen, row, column);
    }
    painted_ = true;
    return {0, 0, picture_.width_px, picture_.height_px};
}

PixelRect ScreenPainter::RepaintChangedCells(const Screen& screen, bool blink_turned) {
    PixelRect changed;
    for (int row = 1; row <= screen.rows(); ++row) {
        for (int column = 1; column <= kColumns; ++column) {
            const bool stale = screen.cell_changed_at(row, column) > seen_count_;
            const bool blinks =
                blink_turned && mode_ == ScreenMode::Text && BlinkShows(screen.cell(row, column));
            if (!stale && !blinks)
                continue;
            PaintCell(screen, row, column);
            changed = Union(changed, CellRect(mode_, row, column));
        }
    }
    return changed;
}

PixelRect ScreenPainter::Update(const Screen& screen, BlinkState blink) {
    const bool characters_turned =
        blink.characters_lit != blink_.characters_lit && blinking_cells_ > 0;
    const bool cursor_turned = blink.cursor_lit != blink_.cursor_lit && cursor_.visible;
    if (painted_ && screen.change_count() == seen_count_ && !characters_turned && !cursor_turned) {
        return {};
    }

    const CursorState old_cursor = cursor_;
    blink_ = blink;
    cursor_ = screen.cursor();
    PixelRect changed;
    if (!painted_ || screen.mode() != mode_ || screen.layout_changed_at() > seen_count_) {
        changed = RepaintAll(screen);
    } else {
        changed = RepaintChangedCells(screen, characters_turned);
        // The cells the cursor leaves and enters, and the cursor's own blink.
        for (const CursorState& cursor : {old_cursor, cursor_}) {
            if (!cursor.visible || (old_cursor == cursor_ && !cursor_turned))
                continue;
            const int row = cursor.row;
            const int column = std::min(cursor.column, kColumns);
            if (row < 1 || row > screen.rows() || column < 1)
                continue;
            PaintCell(screen, row, column);
            changed = Union(changed, CellRect(mode_, row, column));
        }
    }
    seen_count_ = screen.change_count();
    CountBlinkingCells(screen);
    return changed;
}

Picture PaintScreen(const Screen& screen, BlinkState blink) {
    ScreenPainter painter;
    painter.Update(screen, blink);
    return painter.picture();
}

PictureLayout LayoutPicture(ScreenMode mode, int output_width_px, int output_height_px) {
    if (output_width_px <= 0 || output_height_px <= 0)
        return {};
    const int display_width = DisplayWidthPx(mode);
    const int display_height = DisplayHeightPx(mode);
    const int factor = std::min(output_width_px / display_width, output_height_px / display_height);
    int width = display_width * factor;
    int height = display_height * factor;
    if (factor == 0) {
        // Too small for whole factors: the largest 4:3 rectangle that fits.
        if (output_width_px * 3 <= output_height_px * 4) {
            width = output_width_px;
            height = output_width_px * 3 / 4;
        } else {
            height = output_height_px;
            width = output_height_px * 4 / 3;
        }
    }
    PictureLayout layout;
    layout.target = {(output_width_px - width) / 2, (output_height_px - height) / 2, width, height};
    const int picture_width = PictureWidthPx(mode);
    const int picture_height = PictureHeightPx(mode);
    layout.prescale_x = std::max(1, (width + picture_width - 1) / picture_width);
    layout.prescale_y = std::max(1, (height + picture_height - 1) / picture_height);
    return layout;
}

namespace {

std::vector<PictureScaler::Tap> Taps(int picture_size, int prescale, int target_size) {
    const int prescaled_size = picture_size * prescale;
    std::vector<PictureScaler::Tap> taps(static_cast<std::size_t>(std::max(0, target_size)));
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

// The output positions whose taps reach the picture's pixels first .. first + size - 1: one run,
// since the taps only ever move forward.
void Reached(const std::vector<PictureScaler::Tap>& taps, int first, int size, int& begin,
             int& end) {
    begin = 0;
    end = 0;
    const int last = first + size - 1;
    for (int i = 0; i < static_cast<int>(taps.size()); ++i) {
        if (taps[i].second < first || taps[i].first > last)
            continue;
        if (end == 0)
            begin = i;
        end = i + 1;
    }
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
    PixelRect reached;
    Reached(columns_, changed.x, changed.width, reached.x, reached.width);
    Reached(rows_, changed.y, changed.height, reached.y, reached.height);
    reached.width -= reached.x;
    reached.height -= reached.y;
    if (!reached.empty())
        Scale(picture, reached);
    return reached;
}

void PictureScaler::Scale(const Picture& picture, const PixelRect& part) {
    for (int y = part.y; y < part.y + part.height; ++y) {
        const Tap& row = rows_[y];
        Rgb8* out = scaled_.pixels.data() + static_cast<std::size_t>(y) * scaled_.width_px;
        // An enlarged picture repeats its lines: a line with the taps of the one above is a copy.
        if (y > part.y && row == rows_[y - 1]) {
            std::copy_n(out - scaled_.width_px + part.x, part.width, out + part.x);
            continue;
        }
        if (row.weight == 0) {
            const Rgb8* line =
                picture.pixels.data() + static_cast<std::size_t>(row.first) * picture.width_px;
            for (int x = part.x; x < part.x + part.width; ++x) {
                const Tap& column = columns_[x];
                out[x] = Mix(line[column.first], line[column.second], column.weight);
            }
            continue;
        }
        for (int x = part.x; x < part.x + part.width; ++x) {
            const Tap& column = columns_[x];
            const Rgb8 top = Mix(picture.at(column.first, row.first),
                                 picture.at(column.second, row.first), column.weight);
            const Rgb8 bottom = Mix(picture.at(column.first, row.second),
                                    picture.at(column.second, row.second), column.weight);
            out[x] = Mix(top, bottom, row.weight);
        }
    }
}

Picture ScalePicture(const Picture& picture, const PictureLayout& layout) {
    PictureScaler scaler;
    scaler.Reset(picture, layout);
    return scaler.scaled();
}

WindowSize InitialWindowSize(int usable_width, int usable_height) {
    const int display_width = DisplayWidthPx(ScreenMode::Text);
    const int display_height = DisplayHeightPx(ScreenMode::Text);
    const int factor =
        std::max(1, std::min(usable_width / display_width, usable_height / display_height));
    return {display_width * factor, display_height * factor};
}
