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
    cell.background = background;
    // A blank shows only its background: whatever colour or blinking it has besides is not seen.
    if (!cell.IsBlank()) {
        cell.foreground = foreground;
        cell.blink = blink;
    }
    return cell;
}

int DecimalDigits(int n) {
    int digits = 1;
    while (n >= 10) {
        n /= 10;
        ++digits;
    }
    return digits;
}

// The length of ESC [ row ; column H.
std::size_t PositionBytes(int row, int column) {
    return static_cast<std::size_t>(4 + DecimalDigits(row) + DecimalDigits(column));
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

    std::string out;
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
    CollectChanges(screen, all_candidates);
    const bool scrolled =
        changes_.size() >= kScrollWorthLooking && ScrollIfItPays(out, screen.rows());
    const bool cells_drawn = !changes_.empty();
    const bool one_row = ChangesOnOneRow();
    if (cells_drawn && cursor_shown_) {
        out += "\x1b[?25l";  // the cursor would flicker along the runs
        cursor_shown_ = false;
    }
    DrawChanges(out);
    seen_count_ = screen.change_count();
    showing_ = Showing::Picture;
    PlaceCursor(out, screen, cells_drawn);
    if (out.empty())
        return {};
    if (full || scrolled || !one_row || out.size() > kSurelyInOnePiece) {
        out.insert(0, kSynchronizedBegin);
        out += kSynchronizedEnd;
    }
    return out;
}

// Whether the cells to draw are all on one row (or there are none): the terminal shows such a
// change whole or not at all, as long as it comes in one piece.
bool Renderer::ChangesOnOneRow() const {
    return changes_.empty() || changes_.front().row == changes_.back().row;
}

void Renderer::CollectChanges(const Screen& screen, bool all_candidates) {
    changes_.clear();
    for (int row = 1; row <= screen.rows(); ++row) {
        for (int column = 1; column <= kColumns; ++column) {
            if (!all_candidates && screen.cell_changed_at(row, column) <= seen_count_)
                continue;
            const ShownCell cell = PictureAt(screen, row, column);
            if (!(cell == shown_[IndexOf(row, column)]))
                changes_.push_back({row, column, cell});
        }
    }
}

// About the bytes it takes to draw the changes: a byte per glyph, a position for every jump, and
// an erase for each run of blanks.
std::size_t Renderer::EstimatedBytes(const std::vector<Change>& changes) const {
    constexpr std::size_t kPosition = 7;
    constexpr std::size_t kErase = 5;
    std::size_t bytes = 0;
    for (std::size_t i = 0; i < changes.size(); ++i) {
        const Change& change = changes[i];
        const bool follows =
            i > 0 && changes[i - 1].row == change.row && changes[i - 1].column + 1 == change.column;
        const bool blank_follows = follows && change.cell.IsBlank() &&
                                   changes[i - 1].cell.IsBlank() &&
                                   changes[i - 1].cell.background == change.cell.background;
        if (!follows)
            bytes += kPosition;
        if (!change.cell.IsBlank() || erasing_ == Erasing::ToDefaultColour)
            bytes += change.cell.glyph_bytes;
        else if (!blank_follows)
            bytes += kErase;
    }
    return bytes;
}

// The changes that would be left if rows 1 to rows of what the terminal shows moved up by lines
// (the lines scrolled in are not known).
void Renderer::ChangesAfterScroll(int rows, int lines, std::vector<Change>& changes) const {
    changes.clear();
    for (int row = 1; row <= rows; ++row) {
        for (int column = 1; column <= kColumns; ++column) {
            const ShownCell& cell = next_[IndexOf(row, column)];
            const bool scrolled_in = row > rows - lines;
            if (scrolled_in || !(cell == shown_[IndexOf(row + lines, column)]))
                changes.push_back({row, column, cell});
        }
    }
}

// Scrolls rows 1 to rows up by one or a few lines where the new picture is mostly the old one
// moved up, so that only what is new needs drawing. The terminal scrolls within a scroll region
// from its bottom line; the lines scrolled in are drawn afresh.
bool Renderer::ScrollIfItPays(std::string& out, int rows) {
    next_ = shown_;
    for (const Change& change : changes_)
        next_[IndexOf(change.row, change.column)] = change.cell;
    int best_lines = 0;
    std::size_t best_bytes = EstimatedBytes(changes_);
    for (int lines = 1; lines <= kLongestScroll && lines < rows; ++lines) {
        ChangesAfterScroll(rows, lines, scrolled_changes_);
        const std::size_t bytes = EstimatedBytes(scrolled_changes_) + kScrollBytes;
        if (bytes < best_bytes) {
            best_lines = lines;
            best_bytes = bytes;
        }
    }
    if (best_lines == 0)
        return false;
    ChangesAfterScroll(rows, best_lines, changes_);
    out += "\x1b[1;";
    AppendNumber(out, rows);
    out += 'r';
    AppendPosition(out, rows, 1);
    out.append(static_cast<std::size_t>(best_lines), '\n');
    out += "\x1b[r";  // the whole screen again; the cursor goes home
    next_row_ = 0;
    std::move(shown_.begin() + best_lines * kColumns, shown_.begin() + rows * kColumns,
              shown_.begin());
    std::fill(shown_.begin() + (rows - best_lines) * kColumns, shown_.begin() + rows * kColumns,
              ShownCell{});
    return true;
}

// A run of blanks in one background that is longer than the bytes of erasing it is erased (ECH,
// which leaves the cursor where it is), where the terminal erases in the background in force; a
// position may be needed after it, for the next change in its row.
bool Renderer::Erases(const ShownCell& first, int length, std::size_t position_after) const {
    if (erasing_ != Erasing::InBackgroundColour || !first.IsBlank())
        return false;
    const std::size_t erase_bytes = 3 + DecimalDigits(length) + position_after;
    return erase_bytes < static_cast<std::size_t>(length);
}

// The changes in runs along each row: of blanks in one background, or of single cells.
void Renderer::DrawChanges(std::string& out) {
    for (std::size_t i = 0; i < changes_.size();) {
        const Change& first = changes_[i];
        std::size_t end = i + 1;
        while (end < changes_.size() && changes_[end].row == first.row &&
               changes_[end].column == changes_[end - 1].column + 1 &&
               changes_[end].cell.IsBlank() && first.cell.IsBlank() &&
               changes_[end].cell.background == first.cell.background) {
            ++end;
        }
        const int length = static_cast<int>(end - i);
        const bool more_in_row = end < changes_.size() && changes_[end].row == first.row;
        const std::size_t position_after =
            more_in_row ? PositionBytes(first.row, changes_[end].column) : 0;
        if (Erases(first.cell, length, position_after)) {
            EraseRun(out, first.row, first.column, length, first.cell);
        } else {
            for (std::size_t k = i; k < end; ++k)
                DrawCell(out, changes_[k].row, changes_[k].column, changes_[k].cell);
        }
        for (std::size_t k = i; k < end; ++k)
            shown_[IndexOf(changes_[k].row, changes_[k].column)] = changes_[k].cell;
        i = end;
    }
}

void Renderer::EraseRun(std::string& out, int row, int column, int length, const ShownCell& blank) {
    if (next_row_ != row || next_column_ != column)
        AppendPosition(out, row, column);
    SetColours(out, blank);
    out += "\x1b[";
    AppendNumber(out, length);
    out += 'X';
    next_row_ = row;
    next_column_ = column;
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
    // A blank needs only its background; the first colours of a frame sequence are all set.
    const bool background_only = colours_known_ && cell.IsBlank();
    if (!background_only && (!colours_known_ || colours_.blink != cell.blink))
        add(cell.blink ? "5" : "25");
    if (!background_only && (!colours_known_ || colours_.foreground != cell.foreground)) {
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
    if (background_only) {
        colours_.background = cell.background;
    } else {
        colours_ = cell;
        colours_known_ = true;
    }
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
    last_request_ = TerminalSize{rows, columns};
    AppendWindowSize(out, last_request_);
    asked_size_ = {std::max(rows, asked_size_.rows), std::max(columns, asked_size_.columns)};
}

std::string Renderer::Finish() const {
    std::string out(kCancelSequence);
    out += kSynchronizedEnd;
    // The whole terminal scrolls again, even after a frame cut short inside a scroll; this moves
    // the cursor, which is placed below.
    out += "\x1b[0m\x1b[r";
    if (showing_ == Showing::Message) {
        // Below the message, on a new line even when the message fills the terminal.
        AppendPosition(out, message_rows_, 1);
        out += '\n';
    } else if (showing_ == Showing::Picture) {
        AppendPosition(out, console_cursor_.row, std::min(console_cursor_.column, kColumns));
    }
    out += "\x1b[0 q\x1b[?25h\x1b[?7h";
    // A terminal of another size than the one asked for was resized by its user, who keeps it.
    if (own_size_.rows > 0 && size_ == last_request_ && size_ != own_size_)
        AppendWindowSize(out, own_size_);  // asked back, last: the terminal may take a while
    return out;
}
