// A model of a terminal's cells, for reading back what a program drew by the bytes it sent: the
// renderer's test plays frames into it, and the benchmarks follow the game's screens with it.
//
// It takes bytes in pieces of any size and acts as an xterm-like terminal would: erased cells
// take the background in force, or, in a terminal without back colour erase (GNU screen, tmux, a
// vt100), the terminal's default background. Its plain vocabulary is that of a cell renderer:
// absolute cursor positions, SGR colours (16 colours and 24-bit) and blinking, erasing characters
// (ECH) and the whole screen, scrolling a region up (DECSTBM and a line feed on its bottom line),
// the cursor's visibility and shape, autowrap, synchronized output, the bell, and requests to
// resize the window (CSI 8 ; rows ; columns t, recorded, not acted on). The usual shortcuts of
// other terminal programs (relative moves, erasing parts of a line or of the screen, repeating a
// glyph, inserting and deleting characters, carriage return, a line feed elsewhere, 256 colours,
// the default colours) are understood too. Each of those, each glyph drawn with autowrap on, and
// anything the model does not understand is noted in unusual(), so a renderer's test can insist on
// the plain vocabulary.
//
// Bytes may stop anywhere, as when a program is cut off in the middle of a write: CAN, SUB and a
// new ESC end a sequence in progress, and a glyph cut short shows as the replacement character,
// as terminals do; each of those is noted too.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// What a cell shows; colours as the SGR parameters that set them ("31", "38;2;170;0;0",
// "38;5;196"; empty for the terminal's default).
struct TerminalCell {
    std::string glyph = "?";  // never written since the model started
    std::string foreground;
    std::string background;
    bool blink = false;
    friend bool operator==(const TerminalCell&, const TerminalCell&) = default;
};

// A request to resize the terminal's window.
struct SizeRequest {
    int rows = 0;
    int columns = 0;
    friend bool operator==(const SizeRequest&, const SizeRequest&) = default;
};

class TerminalModel {
  public:
    // How many cells a glyph (one code point in UTF-8) takes; one when none is given.
    using GlyphWidth = int (*)(std::string_view glyph);

    TerminalModel(int rows, int columns, GlyphWidth width = nullptr);

    void Feed(std::string_view bytes);

    // From now on erased and scrolled-in cells take the default background, not the one in force.
    void EraseToTheDefaultBackground() { background_colour_erase_ = false; }

    int rows() const { return rows_; }
    int columns() const { return columns_; }
    // Row and column from 1.
    const TerminalCell& at(int row, int column) const;
    // The glyphs of a row, as UTF-8.
    std::string Row(int row) const;
    bool Shows(std::string_view text) const;

    int row() const { return row_; }
    int column() const { return column_; }
    bool cursor_visible() const { return cursor_visible_; }
    bool autowrap() const { return autowrap_; }
    int cursor_shape() const { return cursor_shape_; }  // the parameter of the last CSI n SP q
    // The colours and blinking that the next glyph takes.
    const TerminalCell& pen() const { return pen_; }
    int synchronized() const { return synchronized_; }  // begins minus ends of synchronized output
    // The scroll region, rows from 1.
    int scroll_top() const { return margin_top_; }
    int scroll_bottom() const { return margin_bottom_; }
    // An escape sequence or a glyph has begun and not ended yet.
    bool InSequence() const { return state_ != State::Text || glyph_left_ > 0; }

    // Counts since the start; the glyphs and the erased cells (by ECH and EL) since the last
    // ResetWritten.
    int glyphs_written() const { return glyphs_written_; }
    int cells_erased() const { return cells_erased_; }
    void ResetWritten() {
        glyphs_written_ = 0;
        cells_erased_ = 0;
    }
    int clears() const { return clears_; }
    int bells() const { return bells_; }
    const std::vector<SizeRequest>& size_requests() const { return size_requests_; }

    // What the bytes held beyond the plain vocabulary, one line each, in order.
    const std::vector<std::string>& unusual() const { return unusual_; }
    void ForgetUnusual() { unusual_.clear(); }

  private:
    enum class State { Text, Escape, ControlSequence };

    void Take(unsigned char byte);
    void TakeControl(unsigned char byte);
    void TakeGlyphByte(unsigned char byte);
    void CutGlyphShort();
    void EndEscape(char final_byte);
    void Put(const std::string& glyph);
    void Act(char final_byte);
    void ActOnMode(char final_byte, const std::vector<int>& n, bool is_private);
    void Sgr(const std::vector<int>& n);
    void Erase(int row, int from_column, int to_column);
    void EraseInDisplay(int mode);
    void ShiftCharacters(int count, bool insert);
    void LineFeed();
    void ScrollUp(int top, int bottom);
    void MoveTo(int row, int column);
    TerminalCell& CellAt(int row, int column);
    TerminalCell Blank() const;
    void Note(std::string what);

    int rows_;
    int columns_;
    GlyphWidth width_;
    bool background_colour_erase_ = true;
    std::vector<TerminalCell> cells_;
    TerminalCell pen_{"", "", "", false};

    State state_ = State::Text;
    std::string sequence_;  // the bytes after ESC, or after ESC [, so far
    std::string glyph_;     // the bytes of a glyph so far
    int glyph_left_ = 0;    // its continuation bytes still to come
    std::string last_glyph_;

    int row_ = 1;
    int column_ = 1;
    bool wrap_pending_ = false;  // a glyph went into the last column with autowrap on
    int margin_top_ = 1;         // the scroll region
    int margin_bottom_;
    int saved_row_ = 1;
    int saved_column_ = 1;
    bool cursor_visible_ = true;
    bool autowrap_ = true;
    bool insert_mode_ = false;
    int cursor_shape_ = 0;
    int synchronized_ = 0;
    int glyphs_written_ = 0;
    int cells_erased_ = 0;
    int clears_ = 0;
    int bells_ = 0;
    std::vector<SizeRequest> size_requests_;
    std::vector<std::string> unusual_;
};
