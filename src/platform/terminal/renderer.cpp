#include "platform/terminal/renderer.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "console/cp437.h"
#include "console/utf8.h"
#include "platform/terminal/too_small_message.h"

namespace {

constexpr std::string_view kSynchronizedBegin = "\x1b[?2026h";
constexpr std::string_view kSynchronizedEnd = "\x1b[?2026l";
// Cursor hidden, autowrap off, colours reset, the whole visible area cleared.
constexpr std::string_view kClearAll = "\x1b[?25l\x1b[?7l\x1b[0m\x1b[H\x1b[2J";
// CAN, the control that ends any escape sequence in progress. The way back may follow a frame that
// the terminal took only in part (see Finish); where it ended in the middle of a sequence, this
// ends that sequence, so that the bytes after it are read as the sequences they are. Where nothing
// was cut, terminals do nothing with it.
constexpr std::string_view kCancelSequence = "\x18";

// The ANSI colour number of each PC colour: the PC counts blue, green, red from bit 0, ANSI
// red, green, blue. The bright half of each (PC 8-15) is written with the bright codes 90-97
// and 100-107, not with bold.
constexpr std::array<int, 8> kAnsiOfPc = {0, 4, 2, 6, 1, 5, 3, 7};

void AppendNumber(std::string& out, int n) {
    out += std::to_string(n);
}

void AppendPosition(std::string& out, int row, int column) {
    out += "\x1b[";
    AppendNumber(out, row);
    out += ';';
    AppendNumber(out, column);
    out += 'H';
}

// The request to make the terminal this size.
void AppendWindowSize(std::string& out, TerminalSize size) {
    out += "\x1b[8;";
    AppendNumber(out, size.rows);
    out += ';';
    AppendNumber(out, size.columns);
    out += 't';
}

std::string ColourParameters(Rgb6 colour, ColourDepth depth, int truecolour_code, int base,
                             int bright_base) {
    if (depth == ColourDepth::TrueColour) {
        return std::to_string(truecolour_code) + ";2;" +
               std::to_string(Part8FromPart6(colour.red)) + ";" +
               std::to_string(Part8FromPart6(colour.green)) + ";" +
               std::to_string(Part8FromPart6(colour.blue));
    }
    const int pc = NearestStandardColour(colour);
    return std::to_string((pc >= 8 ? bright_base : base) + kAnsiOfPc[pc & 7]);
}

// A glyph as a terminal cell holds it. Anything that is not one printable character becomes a
// blank, so no control byte can reach the terminal whatever a picture says.
ShownCell CellOf(std::string_view glyph, Rgb6 foreground, Rgb6 background, bool blink) {
    ShownCell cell;
    const bool printable = !glyph.empty() && glyph.size() <= cell.glyph.size() &&
                           std::none_of(glyph.begin(), glyph.end(), [](char c) {
                               const auto byte = static_cast<unsigned char>(c);
                               return byte < 0x20 || byte == 0x7F;
                           });
    if (!printable)
        glyph = " ";
    std::memcpy(cell.glyph.data(), glyph.data(), glyph.size());
    cell.glyph_bytes = static_cast<std::uint8_t>(glyph.size());
    cell.foreground = foreground;
    cell.background = background;
    cell.blink = blink;
    return cell;
}

}  // namespace

ColourDepth ColourDepthOf(const char* colorterm) {
    if (colorterm == nullptr)
        return ColourDepth::Ansi16;
    const std::string_view value = colorterm;
    return value == "truecolor" || value == "24bit" ? ColourDepth::TrueColour : ColourDepth::Ansi16;
}

int NearestStandardColour(Rgb6 colour) {
    const Palette& palette = StandardPalette();
    int best = 0;
    int best_distance = 1 << 30;
    for (int i = 0; i < 16; ++i) {
        const int dr = colour.red - palette[i].red;
        const int dg = colour.green - palette[i].green;
        const int db = colour.blue - palette[i].blue;
        const int distance = dr * dr + dg * dg + db * db;
        if (distance < best_distance) {
            best = i;
            best_distance = distance;
        }
    }
    return best;
}

std::string ForegroundParameters(Rgb6 colour, ColourDepth depth) {
    return ColourParameters(colour, depth, 38, 30, 90);
}

std::string BackgroundParameters(Rgb6 colour, ColourDepth depth) {
    return ColourParameters(colour, depth, 48, 40, 100);
}

bool WidthIsUncertain(std::string_view glyph_utf8) {
    // Letters, Latin-1 signs, box drawing and blocks are one cell everywhere; the symbols of
    // the control codes (smileys, card suits, notes, arrows) and the mathematical signs are
    // drawn wide by some terminals and fonts.
    if (glyph_utf8.empty())
        return false;
    const char32_t code_point = TakeUtf8Character(glyph_utf8).value_or(0);
    return code_point >= 0x2000 && !(code_point >= 0x2500 && code_point <= 0x259F);
}

ShownCell Renderer::PictureAt(const Screen& screen, int row, int column) const {
    if (screen.mode() == ScreenMode::Graphics) {
        const CellPicture picture = graphics_picture_(screen, row, column);
        return CellOf(picture.glyph_utf8, picture.foreground, picture.background, false);
    }
    const Cell cell = screen.cell(row, column);
    const Palette& palette = screen.palette();
    return CellOf(Cp437ToUtf8(cell.character), palette[ForegroundOf(cell.attribute)],
                  palette[BackgroundOf(cell.attribute)], BlinksOf(cell.attribute));
}

std::string Renderer::Frame(const Screen& screen, TerminalSize size) {
    console_cursor_ = screen.cursor();
    size_ = size;
    const bool size_known = size.rows > 0 && size.columns > 0;
    if (size_known && (size.rows < screen.rows() || size.columns < kColumns)) {
        return TooSmallFrame(screen, size);
    }
    const bool full = !valid_ || shown_mode_ != screen.mode();
    if (!full && screen.change_count() == seen_count_)
        return {};

    std::string out(kSynchronizedBegin);
    if (full) {
        out += kClearAll;
        shown_.fill(ShownCell{});
        colours_known_ = false;
        next_row_ = 0;
        cursor_shown_ = false;
        cursor_shape_known_ = false;
        valid_ = true;
        message_shown_ = false;
        shown_mode_ = screen.mode();
    }
    const bool all_candidates = full || screen.layout_changed_at() > seen_count_;
    bool cells_drawn = false;
    for (int row = 1; row <= screen.rows(); ++row) {
        for (int column = 1; column <= kColumns; ++column) {
            if (!all_candidates && screen.cell_changed_at(row, column) <= seen_count_)
                continue;
            const ShownCell cell = PictureAt(screen, row, column);
            ShownCell& shown = shown_[(row - 1) * kColumns + (column - 1)];
            if (cell == shown)
                continue;
            if (!cells_drawn && cursor_shown_) {
                out += "\x1b[?25l";  // the cursor would flicker along the runs
                cursor_shown_ = false;
            }
            DrawCell(out, row, column, cell);
            shown = cell;
            cells_drawn = true;
        }
    }
    seen_count_ = screen.change_count();
    showing_ = Showing::Picture;
    PlaceCursor(out, screen, cells_drawn);
    if (out.size() == kSynchronizedBegin.size())
        return {};
    out += kSynchronizedEnd;
    return out;
}

void Renderer::DrawCell(std::string& out, int row, int column, const ShownCell& cell) {
    if (next_row_ != row || next_column_ != column)
        AppendPosition(out, row, column);
    SetColours(out, cell);
    out += cell.Glyph();
    // With autowrap off the cursor stays on the last column; after an uncertain glyph nobody
    // knows where it is.
    const bool known = column < kColumns && !WidthIsUncertain(cell.Glyph());
    next_row_ = known ? row : 0;
    next_column_ = column + 1;
}

void Renderer::SetColours(std::string& out, const ShownCell& cell) {
    std::string parameters;
    auto add = [&parameters](std::string_view parameter) {
        if (!parameters.empty())
            parameters += ';';
        parameters += parameter;
    };
    if (!colours_known_ || colours_.blink != cell.blink)
        add(cell.blink ? "5" : "25");
    if (!colours_known_ || colours_.foreground != cell.foreground) {
        add(ForegroundParameters(cell.foreground, depth_));
    }
    if (!colours_known_ || colours_.background != cell.background) {
        add(BackgroundParameters(cell.background, depth_));
    }
    if (parameters.empty())
        return;
    out += "\x1b[";
    out += parameters;
    out += 'm';
    colours_ = cell;
    colours_known_ = true;
}

void Renderer::PlaceCursor(std::string& out, const Screen& screen, bool cells_drawn) {
    const CursorState& cursor = screen.cursor();
    if (!cursor.visible) {
        if (cursor_shown_)
            out += "\x1b[?25l";
        cursor_shown_ = false;
        return;
    }
    if (!cursor_shape_known_ || cursor_shape_ != cursor.shape) {
        out += cursor.shape == CursorShape::Block ? "\x1b[2 q" : "\x1b[4 q";
        cursor_shape_ = cursor.shape;
        cursor_shape_known_ = true;
    }
    const int column = std::min(cursor.column, kColumns);  // the pending-wrap column shows on 80
    if (cells_drawn || !cursor_shown_ || next_row_ != cursor.row || next_column_ != column) {
        AppendPosition(out, cursor.row, column);
        next_row_ = cursor.row;
        next_column_ = column;
    }
    if (!cursor_shown_)
        out += "\x1b[?25h";
    cursor_shown_ = true;
}

std::string Renderer::TooSmallFrame(const Screen& screen, TerminalSize size) {
    if (message_shown_ && message_size_ == size && message_mode_ == screen.mode()) {
        return {};
    }
    std::string out(kSynchronizedBegin);
    AskToGrow(out, screen.rows(), size);
    out += kClearAll;
    const std::vector<std::string> lines = TooSmallMessage(screen.rows(), size);
    message_rows_ = std::min(static_cast<int>(lines.size()), size.rows);
    for (int i = 0; i < message_rows_; ++i) {
        AppendPosition(out, i + 1, 1);
        out += lines[i];
    }
    out += kSynchronizedEnd;
    valid_ = false;
    message_shown_ = true;
    message_size_ = size;
    message_mode_ = screen.mode();
    colours_known_ = false;
    next_row_ = 0;
    cursor_shown_ = false;
    showing_ = Showing::Message;
    return out;
}

// Many terminals change their size on this request (a window operation of xterm's); the others
// ignore it, and the message stays. A terminal is asked once for each size the screens need,
// never to shrink, and not again when someone makes it smaller after it has grown.
void Renderer::AskToGrow(std::string& out, int needed_rows, TerminalSize size) {
    const int rows = std::max(size.rows, needed_rows);
    const int columns = std::max(size.columns, kColumns);
    if (rows <= asked_size_.rows && columns <= asked_size_.columns)
        return;
    if (own_size_.rows == 0)
        own_size_ = size;
    AppendWindowSize(out, TerminalSize{rows, columns});
    asked_size_ = {std::max(rows, asked_size_.rows), std::max(columns, asked_size_.columns)};
}

std::string Renderer::Finish() const {
    std::string out(kCancelSequence);
    out += kSynchronizedEnd;
    out += "\x1b[0m";
    if (showing_ == Showing::Message) {
        // Below the message, on a new line even when the message fills the terminal.
        AppendPosition(out, message_rows_, 1);
        out += '\n';
    } else if (showing_ == Showing::Picture) {
        AppendPosition(out, console_cursor_.row, std::min(console_cursor_.column, kColumns));
    }
    out += "\x1b[0 q\x1b[?25h\x1b[?7h";
    if (own_size_.rows > 0 && size_ != own_size_)
        AppendWindowSize(out, own_size_);  // asked back, last: the terminal may take a while
    return out;
}
