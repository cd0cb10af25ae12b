// The screens of a game as plain cells, passed from the byte benchmark to its curses program
// through a pipe. One frame is a header line "F ROWS COLUMNS CURSOR_VISIBLE CURSOR_ROW
// CURSOR_COLUMN", then each cell in rows from the top left: its foreground and background as one
// hexadecimal digit each (0-15, the terminal's colour numbers), 1 or 0 for blinking (or "-" for a
// cell outside the game's screen, a blank in the terminal's own colours), and its glyph in UTF-8.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

struct FrameCell {
    std::string glyph = " ";  // one code point in UTF-8
    int foreground = 7;
    int background = 0;
    bool blink = false;
    bool outside = false;  // not part of the game's screen: the terminal's own blank
};

struct CellFrame {
    int rows = 0;
    int columns = 0;
    bool cursor_visible = false;
    int cursor_row = 1;  // from 1
    int cursor_column = 1;
    std::vector<FrameCell> cells;  // rows x columns
};

inline void WriteCellFrame(const CellFrame& frame, std::string& out) {
    char header[64];
    std::snprintf(header, sizeof header, "F %d %d %d %d %d\n", frame.rows, frame.columns,
                  frame.cursor_visible ? 1 : 0, frame.cursor_row, frame.cursor_column);
    out += header;
    constexpr char kHex[] = "0123456789abcdef";
    for (const FrameCell& cell : frame.cells) {
        out += kHex[cell.foreground & 15];
        out += kHex[cell.background & 15];
        out += cell.outside ? '-' : cell.blink ? '1' : '0';
        out += cell.glyph;
    }
}

// Reads one frame; false at the end of the input or on a malformed one.
inline bool ReadCellFrame(std::FILE* in, CellFrame& frame) {
    int visible = 0;
    if (std::fscanf(in, " F %d %d %d %d %d", &frame.rows, &frame.columns, &visible,
                    &frame.cursor_row, &frame.cursor_column) != 5 ||
        std::fgetc(in) != '\n' || frame.rows <= 0 || frame.columns <= 0) {
        return false;
    }
    frame.cursor_visible = visible != 0;
    frame.cells.assign(static_cast<std::size_t>(frame.rows * frame.columns), FrameCell{});
    const auto hex = [](int c) { return c >= 'a' ? c - 'a' + 10 : c - '0'; };
    for (FrameCell& cell : frame.cells) {
        const int foreground = std::fgetc(in);
        const int background = std::fgetc(in);
        const int blink = std::fgetc(in);
        const int lead = std::fgetc(in);
        if (lead == EOF)
            return false;
        cell.foreground = hex(foreground);
        cell.background = hex(background);
        cell.blink = blink == '1';
        cell.outside = blink == '-';
        cell.glyph = static_cast<char>(lead);
        const int more = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
        for (int i = 0; i < more; ++i)
            cell.glyph += static_cast<char>(std::fgetc(in));
    }
    return true;
}
