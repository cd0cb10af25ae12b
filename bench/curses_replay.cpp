// curses_replay: the screens of a game drawn the way most terminal programs draw, with ncurses,
// so that the byte benchmark can set its terminal output beside the game's. It reads frames of
// cells (cell_frames.h) on standard input and draws each into the standard screen of a terminal
// made with newterm() on a pipe: every cell with its glyph, colour pair and blinking, the cursor
// where the frame has it (a hidden one left where it is), then wnoutrefresh() and doupdate().
// Whatever curses wrote for a frame goes to standard output as a line with its length followed by
// the bytes.
//
//   curses_replay < FRAMES > OUTPUT      (TERM is xterm-256color; 16 colours)
#define NCURSES_WIDECHAR 1
#include <fcntl.h>
#include <ncursesw/curses.h>
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <string>

#include "cell_frames.h"

namespace {

constexpr int kColours = 16;

short PairOf(int foreground, int background) {
    return static_cast<short>(1 + foreground * kColours + background);
}

// Pair 0 stays the terminal's own colours, for the cells outside the game's screen.
void InitPairs() {
    start_color();
    use_default_colors();
    for (int foreground = 0; foreground < kColours; ++foreground) {
        for (int background = 0; background < kColours; ++background)
            init_pair(PairOf(foreground, background), static_cast<short>(foreground),
                      static_cast<short>(background));
    }
}

wchar_t CodePointOf(const std::string& glyph) {
    wchar_t code_point = 0;
    std::mbstate_t state{};
    if (std::mbrtowc(&code_point, glyph.data(), glyph.size(), &state) > glyph.size())
        return L'?';
    return code_point;
}

void Draw(const CellFrame& frame) {
    for (int row = 0; row < frame.rows; ++row) {
        for (int column = 0; column < frame.columns; ++column) {
            const FrameCell& cell =
                frame.cells[static_cast<std::size_t>(row * frame.columns + column)];
            const wchar_t text[2] = {CodePointOf(cell.glyph), L'\0'};
            cchar_t character;
            if (cell.outside)
                setcchar(&character, L" ", A_NORMAL, 0, nullptr);
            else
                setcchar(&character, text, cell.blink ? A_BLINK : A_NORMAL,
                         PairOf(cell.foreground, cell.background), nullptr);
            // The last cell of the screen gives ERR (the cursor cannot move on) but is drawn.
            mvwadd_wch(stdscr, row, column, &character);
        }
    }
    // A hidden cursor is left wherever it is, as a curses program does with leaveok.
    curs_set(frame.cursor_visible ? 1 : 0);
    leaveok(stdscr, !frame.cursor_visible);
    if (frame.cursor_visible)
        wmove(stdscr, frame.cursor_row - 1, frame.cursor_column - 1);
    wnoutrefresh(stdscr);
    doupdate();
}

// What curses wrote since the last call: it writes while it updates, so it is all in the pipe.
std::string Drain(int pipe_read) {
    std::string bytes;
    char buffer[65536];
    for (;;) {
        const ssize_t count = read(pipe_read, buffer, sizeof buffer);
        if (count <= 0)
            return bytes;
        bytes.append(buffer, static_cast<std::size_t>(count));
    }
}

}  // namespace

int main() {
    std::setlocale(LC_ALL, "C.UTF-8");
    int pipe_ends[2];
    if (pipe2(pipe_ends, O_CLOEXEC) != 0)
        return 1;
    fcntl(pipe_ends[1], F_SETPIPE_SZ, 1 << 20);  // a whole frame fits, so curses never waits
    fcntl(pipe_ends[0], F_SETFL, O_NONBLOCK);
    std::FILE* terminal = fdopen(pipe_ends[1], "w");
    std::FILE* no_input = std::fopen("/dev/null", "r");
    CellFrame frame;
    if (!ReadCellFrame(stdin, frame))
        return 1;
    // The pipe has no size to ask for; curses takes it from LINES and COLUMNS.
    setenv("LINES", std::to_string(frame.rows).c_str(), 1);
    setenv("COLUMNS", std::to_string(frame.columns).c_str(), 1);
    SCREEN* screen = newterm("xterm-256color", terminal, no_input);
    if (screen == nullptr)
        return 1;
    InitPairs();
    do {
        Draw(frame);
        const std::string bytes = Drain(pipe_ends[0]);
        std::printf("%zu\n", bytes.size());
        std::fwrite(bytes.data(), 1, bytes.size(), stdout);
    } while (ReadCellFrame(stdin, frame));
    endwin();
    delscreen(screen);
    return 0;
}
