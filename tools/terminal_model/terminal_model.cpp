/*
 * Plays a terminal in memory: it reads a byte stream and keeps the grid of cells, the cursor and
 * the drawing colours that the stream leads to. Feed hands each byte to Take, a state machine that
 * sends text to Put and finished control sequences to Act; both change the grid at the cursor. The
 * state lasts between calls, so a glyph or sequence may be split over two calls of Feed. Input
 * that is unusual or not understood goes through Note into a list, and much of it is still carried
 * out.
 */
#include "terminal_model.h"

#include <algorithm>

namespace {

constexpr unsigned char kEscape = 0x1B;
constexpr unsigned char kBell = 0x07;
constexpr unsigned char kCancel = 0x18;
constexpr unsigned char kSubstitute = 0x1A;
constexpr int kTabStop = 8;

// The numbers of a parameter string "n;n;..."; an empty one counts as 0.
std::vector<int> Numbers(std::string_view parameters) {
    // Starting with one zero means the result is never empty, so callers may read n[0] unchecked:
    // "" gives {0} and ";3" gives {0, 3}.
    std::vector<int> numbers(1, 0);
    // Expects digits and semicolons only, which IsParameters checks first. The cap keeps a long
    // number from overflowing: at most 99,999 * 10 + 9 is computed.
    for (const char c : parameters) {
        if (c == ';')
            numbers.push_back(0);
        else
            numbers.back() = std::min(numbers.back() * 10 + (c - '0'), 99'999);
    }
    return numbers;
}

bool IsParameters(std::string_view text) {
    // Empty text passes, so a sequence without parameters, such as ESC [ m, is accepted.
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return (c >= '0' && c <= '9') || c == ';'; });
}

// A count parameter: absent or 0 means 1.
int CountOf(const std::vector<int>& n) {
    return std::max(n[0], 1);
}

bool InRange(int p, int low, int high) {
    return p >= low && p <= high;
}

}  // namespace

TerminalModel::TerminalModel(int rows, int columns, GlyphWidth width)
    : rows_(rows),
      columns_(columns),
      width_(width),
      cells_(static_cast<std::size_t>(rows * columns)),
      margin_bottom_(rows) {}

void TerminalModel::Feed(std::string_view bytes) {
    for (const char byte : bytes)
        Take(static_cast<unsigned char>(byte));
}

const TerminalCell& TerminalModel::at(int row, int column) const {
    // Cells lie row after row and positions count from 1: with 80 columns, row 2, column 3 is
    // index 82. The position must lie on the screen; nothing is checked here.
    return cells_[static_cast<std::size_t>((row - 1) * columns_ + (column - 1))];
}

TerminalCell& TerminalModel::CellAt(int row, int column) {
    return cells_[static_cast<std::size_t>((row - 1) * columns_ + (column - 1))];
}

std::string TerminalModel::Row(int row) const {
    std::string text;
    for (int column = 1; column <= columns_; ++column)
        text += at(row, column).glyph;
    return text;
}

bool TerminalModel::Shows(std::string_view text) const {
    // Each row is searched alone, so text that runs over a row's end is not found.
    for (int row = 1; row <= rows_; ++row) {
        if (Row(row).find(text) != std::string::npos)
            return true;
    }
    return false;
}

void TerminalModel::Note(std::string what) {
    unusual_.push_back(std::move(what));
}

// An erased cell takes the background in force, as terminals with background colour erase do;
// in the others it takes the default one.
TerminalCell TerminalModel::Blank() const {
    return TerminalCell{" ", "", background_colour_erase_ ? pen_.background : "", false};
}

void TerminalModel::Take(unsigned char byte) {
    // These two bytes abandon whatever is in progress, so they are tested before the state is
    // looked at.
    if (byte == kCancel || byte == kSubstitute) {
        CutGlyphShort();
        state_ = State::Text;
        sequence_.clear();
        Note("control byte " + std::to_string(byte));
        return;
    }
    // The new ESC must start a sequence of its own: going back to Text lets it pass the switch and
    // reach the ESC branch below, which clears the old bytes.
    if (byte == kEscape && state_ != State::Text) {
        Note("a sequence cut short by ESC");
        state_ = State::Text;
    }
    switch (state_) {
        case State::Escape:
            if (sequence_.empty() && byte == '[') {
                state_ = State::ControlSequence;
            } else if (InRange(byte, 0x20, 0x2F)) {
                sequence_ += static_cast<char>(byte);  // an intermediate, as in ESC ( B
            } else {
                EndEscape(static_cast<char>(byte));
            }
            return;
        case State::ControlSequence:
            // Bytes outside the final range are collected unchecked; a wrong one makes Act reject
            // the whole sequence.
            if (InRange(byte, 0x40, 0x7E)) {
                state_ = State::Text;
                Act(static_cast<char>(byte));
                // Cleared only now, because Act reads its parameters through a view into this
                // string.
                sequence_.clear();
            } else {
                sequence_ += static_cast<char>(byte);
            }
            return;
        case State::Text:
            break;
    }
    if (byte == kEscape) {
        CutGlyphShort();
        state_ = State::Escape;
        sequence_.clear();
    } else if (byte < 0x20 || byte == 0x7F) {
        TakeControl(byte);
    } else {
        TakeGlyphByte(byte);
    }
}

void TerminalModel::TakeControl(unsigned char byte) {
    CutGlyphShort();
    if (byte == kBell) {
        ++bells_;
        return;
    }
    // Only this line feed goes unnoted. One above the region's bottom line, or with the region
    // covering the whole screen, is noted below and then carried out.
    if (byte == '\n' && row_ == margin_bottom_ && (margin_top_ > 1 || margin_bottom_ < rows_)) {
        LineFeed();  // scrolls the region: plain
        return;
    }
    Note("control byte " + std::to_string(byte));
    if (byte == '\r') {
        MoveTo(row_, 1);
    } else if (byte == '\n') {
        LineFeed();
    } else if (byte == '\b') {
        MoveTo(row_, column_ - 1);
    } else if (byte == '\t') {
        // Goes to the column after the next multiple of 8: from column 1 or 8 to 9, from 9 to 17.
        // MoveTo stops it at the last column.
        MoveTo(row_, (column_ - 1) / kTabStop * kTabStop + kTabStop + 1);
    }
}

// Collects the bytes of one UTF-8 glyph and draws it when the last arrives. The lead byte tells
// how many follow: 0xE2 sets glyph_left_ to 2, so the third byte completes the glyph.
void TerminalModel::TakeGlyphByte(unsigned char byte) {
    if (InRange(byte, 0x80, 0xBF)) {
        if (glyph_left_ == 0) {
            Note("a stray continuation byte");
            return;
        }
        glyph_ += static_cast<char>(byte);
        if (--glyph_left_ == 0)
            Put(glyph_);
        return;
    }
    CutGlyphShort();
    glyph_ = static_cast<char>(byte);
    glyph_left_ = byte >= 0xF0 ? 3 : byte >= 0xE0 ? 2 : byte >= 0xC0 ? 1 : 0;
    if (glyph_left_ == 0)
        Put(glyph_);
}

// A glyph whose bytes stopped before its end shows as the replacement character.
void TerminalModel::CutGlyphShort() {
    if (glyph_left_ == 0)
        return;
    glyph_left_ = 0;
    Note("a glyph cut short");
    Put("\uFFFD");
}

// Draws one glyph at the cursor and advances it. The order matters: a pending wrap must move the
// cursor first, then insert mode makes room at the new place, and only then is the cell written.
void TerminalModel::Put(const std::string& glyph) {
    if (autowrap_) {
        Note("a glyph drawn with autowrap on");
        if (wrap_pending_) {
            MoveTo(row_, 1);
            LineFeed();
        }
    }
    if (insert_mode_)
        ShiftCharacters(1, true);
    TerminalCell& cell = CellAt(row_, column_);
    cell = pen_;
    cell.glyph = glyph;
    ++glyphs_written_;
    last_glyph_ = glyph;
    const int width = width_ != nullptr ? width_(glyph) : 1;
    // With 80 columns, a narrow glyph in column 79 moves the cursor to 80. One in column 80 leaves
    // it there, and with autowrap on the wrap waits until another glyph is drawn.
    if (column_ + width > columns_) {
        column_ = columns_;  // the cursor stays in the last column
        wrap_pending_ = autowrap_;
    } else {
        column_ += width;
    }
}

void TerminalModel::EndEscape(char final_byte) {
    state_ = State::Text;
    Note("ESC " + sequence_ + final_byte);
    // ESC 7 saves the cursor's position, without the colours, and ESC 8 returns to it.
    if (sequence_.empty() && final_byte == '7') {
        saved_row_ = row_;
        saved_column_ = column_;
    } else if (sequence_.empty() && final_byte == '8') {
        MoveTo(saved_row_, saved_column_);
    }
    sequence_.clear();
}

// Carries out one control sequence, whose bytes before the final one are in sequence_. A leading
// '?' and a trailing space are taken off before the numbers are read: "?25" with 'h' becomes
// private mode 25, and "2 " with 'q' sets cursor shape 2.
void TerminalModel::Act(char final_byte) {
    std::string_view parameters = sequence_;
    const bool is_private = parameters.starts_with('?');
    if (is_private)
        parameters.remove_prefix(1);
    const bool space = parameters.ends_with(' ');
    if (space)
        parameters.remove_suffix(1);
    if (!IsParameters(parameters)) {
        Note("unknown sequence ESC [" + sequence_ + final_byte);
        return;
    }
    const std::vector<int> n = Numbers(parameters);
    if (space) {
        if (final_byte == 'q')
            cursor_shape_ = n[0];
        else
            Note("unknown sequence ESC [" + sequence_ + final_byte);
        return;
    }
    // Modes come before the test for private sequences, since they are the only ones here that may
    // carry a '?'.
    if (final_byte == 'h' || final_byte == 'l') {
        ActOnMode(final_byte, n, is_private);
        return;
    }
    if (is_private) {
        Note("unknown sequence ESC [" + sequence_ + final_byte);
        return;
    }
    switch (final_byte) {
        case 'H':
        case 'f':
            MoveTo(n[0], n.size() > 1 ? n[1] : 1);
            return;
        case 'J':
            if (n[0] != 2)
                Note("erase in display " + std::to_string(n[0]));
            EraseInDisplay(n[0]);
            return;
        case 'm':
            Sgr(n);
            return;
        case 'X':
            // Counts just the cells up to the row's end: at column 78 of 80, a count of 5 erases
            // 3. The cursor stays.
            cells_erased_ += std::min(CountOf(n), columns_ - column_ + 1);
            Erase(row_, column_, std::min(column_ + CountOf(n) - 1, columns_));
            return;
        case 't':
            // A request for a size is recorded as rows and columns; the grid keeps its own size.
            if (n.size() == 3 && n[0] == 8)
                size_requests_.push_back(SizeRequest{n[1], n[2]});
            else
                Note("window operation ESC [" + sequence_ + final_byte);
            return;
        case 'r': {
            const int top = std::max(n[0], 1);
            const int bottom = n.size() > 1 && n[1] > 0 ? std::min(n[1], rows_) : rows_;
            // An empty or one-line region leaves the margins as they were, but the cursor still
            // goes home.
            if (top < bottom) {
                margin_top_ = top;
                margin_bottom_ = bottom;
            }
            MoveTo(1, 1);
            return;
        }
        default:
            break;
    }
    // These are noted as unusual and still carried out. A letter added here needs its own case
    // below, or it falls into the default and deletes characters.
    constexpr std::string_view kShortcuts = "ABCDG`dKb@P";
    if (kShortcuts.find(final_byte) == std::string_view::npos) {
        Note("not understood: ESC [" + sequence_ + final_byte);
        return;
    }
    Note("sequence ESC [" + sequence_ + final_byte);
    switch (final_byte) {
        case 'A':
            MoveTo(row_ - CountOf(n), column_);
            break;
        case 'B':
            MoveTo(row_ + CountOf(n), column_);
            break;
        case 'C':
            MoveTo(row_, column_ + CountOf(n));
            break;
        case 'D':
            MoveTo(row_, column_ - CountOf(n));
            break;
        case 'G':
        case '`':
            MoveTo(row_, CountOf(n));
            break;
        case 'd':
            MoveTo(CountOf(n), column_);
            break;
        case 'K': {
            // At column 10 of 80, mode 0 erases 71 cells to the right, mode 1 the first 10, and
            // other modes the whole row.
            const int from = n[0] == 0 ? column_ : 1;
            const int to = n[0] == 1 ? column_ : columns_;
            cells_erased_ += to - from + 1;
            Erase(row_, from, to);
            break;
        }
        case 'b':
            // Repeats go through Put, so they wrap and count like glyphs sent one by one; before a
            // first glyph there is nothing to repeat.
            for (int i = 0; i < CountOf(n) && !last_glyph_.empty(); ++i)
                Put(last_glyph_);
            break;
        case '@':
            ShiftCharacters(CountOf(n), true);
            break;
        default:  // 'P'
            ShiftCharacters(CountOf(n), false);
            break;
    }
}

void TerminalModel::ActOnMode(char final_byte, const std::vector<int>& n, bool is_private) {
    const bool on = final_byte == 'h';
    for (const int mode : n) {
        if (is_private && mode == 25) {
            cursor_visible_ = on;
        } else if (is_private && mode == 7) {
            autowrap_ = on;
            wrap_pending_ = false;
        } else if (is_private && mode == 2026) {
            // A running balance of begins and ends: it is back at its former value when each begin
            // has had its end.
            synchronized_ += on ? 1 : -1;
        } else if (!is_private && mode == 4) {
            Note("insert mode");
            insert_mode_ = on;
        } else {
            Note(std::string(is_private ? "private " : "") + "mode " + std::to_string(mode) +
                 final_byte);
        }
    }
}

void TerminalModel::Sgr(const std::vector<int>& n) {
    // Colours are kept as the text of their SGR parameters, such as "31" or "38;2;255;0;0". An
    // extended colour uses up several numbers, so k skips them; otherwise its components would be
    // read as parameters of their own.
    for (std::size_t k = 0; k < n.size(); ++k) {
        const int p = n[k];
        if (p == 0) {
            pen_ = TerminalCell{"", "", "", false};
        } else if (p == 5 || p == 25) {
            pen_.blink = p == 5;
        } else if (InRange(p, 30, 37) || InRange(p, 90, 97)) {
            pen_.foreground = std::to_string(p);
        } else if (InRange(p, 40, 47) || InRange(p, 100, 107)) {
            pen_.background = std::to_string(p);
        } else if ((p == 38 || p == 48) && k + 4 < n.size() && n[k + 1] == 2) {
            (p == 38 ? pen_.foreground : pen_.background) =
                std::to_string(p) + ";2;" + std::to_string(n[k + 2]) + ";" +
                std::to_string(n[k + 3]) + ";" + std::to_string(n[k + 4]);
            k += 4;
        } else if ((p == 38 || p == 48) && k + 2 < n.size() && n[k + 1] == 5) {
            Note("SGR " + std::to_string(p) + ";5");
            (p == 38 ? pen_.foreground : pen_.background) =
                std::to_string(p) + ";5;" + std::to_string(n[k + 2]);
            k += 2;
        } else if (p == 39 || p == 49) {
            Note("SGR " + std::to_string(p));
            (p == 39 ? pen_.foreground : pen_.background).clear();
        } else {
            Note("SGR parameter " + std::to_string(p) + " not understood");
        }
    }
}

void TerminalModel::Erase(int row, int from_column, int to_column) {
    // Both ends are included, and a start beyond the end erases nothing.
    for (int column = from_column; column <= to_column; ++column)
        CellAt(row, column) = Blank();
    wrap_pending_ = false;
}

void TerminalModel::EraseInDisplay(int mode) {
    // With the cursor in row 5 of 25, mode 0 clears rows 6 to 25 and mode 1 rows 1 to 4; the
    // cursor's own row is then cleared in part, including the cursor's cell.
    const int first_row = mode == 0 ? row_ + 1 : 1;
    const int last_row = mode == 1 ? row_ - 1 : rows_;
    for (int row = first_row; row <= last_row; ++row)
        Erase(row, 1, columns_);
    if (mode == 0)
        Erase(row_, column_, columns_);
    if (mode == 1)
        Erase(row_, 1, column_);
    if (mode == 2)
        ++clears_;
}

// Insertion moves the rest of the row right from the cursor (what falls off the end is lost);
// deletion moves it left and fills the end with blanks.
void TerminalModel::ShiftCharacters(int count, bool insert) {
    const auto row_begin = cells_.begin() + (row_ - 1) * columns_;
    const auto from = row_begin + (column_ - 1);
    const auto row_end = row_begin + columns_;
    // Keeps the shift within the row: with 2 cells left from the cursor, a count of 5 becomes 2.
    count = std::min(count, static_cast<int>(row_end - from));
    if (insert) {
        // Source and target overlap, so a move to the right must run from the back. With the
        // cursor on the b of "abcdef", inserting 2 gives "a  bcd" and deleting 2 gives "adef  ".
        std::move_backward(from, row_end - count, row_end);
        std::fill(from, from + count, Blank());
    } else {
        std::move(from + count, row_end, from);
        std::fill(row_end - count, row_end, Blank());
    }
    wrap_pending_ = false;
}

// On the bottom line of the scroll region the region scrolls up by one.
void TerminalModel::LineFeed() {
    // The column is kept. Below the region, the screen's last row is a stop: nothing scrolls or
    // moves.
    if (row_ == margin_bottom_)
        ScrollUp(margin_top_, margin_bottom_);
    else if (row_ < rows_)
        ++row_;
    wrap_pending_ = false;
}

void TerminalModel::ScrollUp(int top, int bottom) {
    const auto first = cells_.begin() + (top - 1) * columns_;
    const auto last = cells_.begin() + bottom * columns_;
    // The top row of the region is overwritten and lost, and rows outside it stay. For rows 2 to
    // 24, row 3 moves to 2 and row 24 becomes blank.
    std::move(first + columns_, last, first);
    std::fill(last - columns_, last, Blank());
}

void TerminalModel::MoveTo(int row, int column) {
    // Clamping lets callers pass positions off the screen, such as row 0 or a column past the end,
    // and keeps the cursor on a real cell for CellAt.
    row_ = std::clamp(row, 1, rows_);
    column_ = std::clamp(column, 1, columns_);
    wrap_pending_ = false;
}
