#include "platform/window/window_picture.h"

#include <algorithm>
#include <array>

#include "console/font.h"

namespace {

constexpr int kTextDisplayHeightPx = 540;  // 720 x 540 is 4:3
constexpr std::uint8_t kFirstLineDrawing = 192;
constexpr std::uint8_t kLastLineDrawing = 223;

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

int CursorFirstRow(CursorShape shape) {
    return shape == CursorShape::Block ? kCursorBlockFirstRow : kCursorUnderlineFirstRow;
}

}  // namespace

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
            if (BlinksOf(screen.cell(row, column).attribute))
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
            const bool blinks = blink_turned && mode_ == ScreenMode::Text &&
                                BlinksOf(screen.cell(row, column).attribute);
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

// One axis of the linear reduction: for each output position, the two prescaled positions it
// lies between and the weight of the second, in 1/256.
struct Tap {
    int first = 0;
    int second = 0;
    int weight = 0;
};

std::vector<Tap> Taps(int picture_size, int prescale, int target_size) {
    const int prescaled_size = picture_size * prescale;
    std::vector<Tap> taps(static_cast<std::size_t>(target_size));
    for (int i = 0; i < target_size; ++i) {
        const double u = (i + 0.5) * prescaled_size / target_size - 0.5;
        const double clamped = std::clamp(u, 0.0, prescaled_size - 1.0);
        const int below = static_cast<int>(clamped);
        const int above = std::min(below + 1, prescaled_size - 1);
        // Back from the prescaled position to the picture's own pixel.
        taps[i] = {below / prescale, above / prescale,
                   static_cast<int>((clamped - below) * 256 + 0.5)};
    }
    return taps;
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

Picture ScalePicture(const Picture& picture, const PictureLayout& layout) {
    Picture scaled;
    scaled.width_px = layout.target.width;
    scaled.height_px = layout.target.height;
    scaled.pixels.resize(static_cast<std::size_t>(scaled.width_px) * scaled.height_px);
    const std::vector<Tap> columns = Taps(picture.width_px, layout.prescale_x, scaled.width_px);
    const std::vector<Tap> rows = Taps(picture.height_px, layout.prescale_y, scaled.height_px);
    for (int y = 0; y < scaled.height_px; ++y) {
        const Tap& row = rows[y];
        for (int x = 0; x < scaled.width_px; ++x) {
            const Tap& column = columns[x];
            const Rgb8 top = Mix(picture.at(column.first, row.first),
                                 picture.at(column.second, row.first), column.weight);
            const Rgb8 bottom = Mix(picture.at(column.first, row.second),
                                    picture.at(column.second, row.second), column.weight);
            scaled.pixels[static_cast<std::size_t>(y) * scaled.width_px + x] =
                Mix(top, bottom, row.weight);
        }
    }
    return scaled;
}

WindowSize InitialWindowSize(int usable_width, int usable_height) {
    const int display_width = DisplayWidthPx(ScreenMode::Text);
    const int display_height = DisplayHeightPx(ScreenMode::Text);
    const int factor =
        std::max(1, std::min(usable_width / display_width, usable_height / display_height));
    return {display_width * factor, display_height * factor};
}
