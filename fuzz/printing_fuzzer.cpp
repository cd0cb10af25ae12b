// Fuzzes the printing rules: any sequence of console calls with valid arguments, on the text and
// the graphics screen, must keep the cursor on the grid and the grid as the rules say.
//
// Next to the console runs a small model of the grid written straight from the rules (fit rule,
// pending wrap, line end, scroll region, tab stops, the control bytes). After every call the
// cursors must agree; the text grid is compared cell by cell after every call, the graphics
// screen's pixels glyph by glyph whenever a call is about to throw them away and at the end.
// Calls with an argument out of range must be refused and change nothing.
#include <fuzzer/FuzzedDataProvider.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "console/console.h"
#include "console/font.h"
#include "platform/scripted/scripted_platform.h"

namespace {

constexpr std::size_t kMaxCalls = 256;
constexpr std::size_t kMaxTextBytes = 300;

[[noreturn]] void Fail(const char* what, int row = 0, int column = 0) {
    std::fprintf(stderr, "printing rules broken: %s (row %d, column %d)\n", what, row, column);
    std::abort();
}

// The grid as the printing rules describe it.
class GridModel {
  public:
    int rows() const { return graphics_ ? kGraphicsScreenRows : kTextScreenRows; }
    bool graphics() const { return graphics_; }
    int row() const { return row_; }
    int column() const { return column_; }
    int foreground() const { return foreground_; }
    const Cell& cell(int row, int column) const { return cells_[Index(row, column)]; }

    void SwitchTo(bool graphics) {
        graphics_ = graphics;
        cells_.fill(Cell{' ', TextAttribute(7, 0)});
        row_ = 1;
        column_ = 1;
        foreground_ = graphics ? 15 : 7;
    }
    void SetForeground(int colour) { foreground_ = colour; }
    void Clear() {
        cells_.fill(Cell{' ', Attribute()});
        row_ = 1;
        column_ = 1;
    }
    void MoveTo(int row, int column) {
        row_ = row;
        column_ = column;
    }
    void PrintItem(std::string_view text, bool line_end) {
        if (column_ != 1 && column_ - 1 + static_cast<int>(text.size()) > kColumns)
            LineEnd();
        for (const char byte : text)
            PutByte(static_cast<std::uint8_t>(byte));
        if (line_end)
            LineEnd();
    }
    void TabTo(int column) {
        if (column_ > column)
            LineEnd();
        while (column_ < column)
            PutByte(' ');
    }

  private:
    static int Index(int row, int column) { return (row - 1) * kColumns + column - 1; }
    std::uint8_t Attribute() const { return TextAttribute(foreground_, 0); }

    void LineEnd() {
        const int bottom = rows() - 1;
        column_ = 1;
        if (row_ == rows())
            row_ = bottom;
        if (row_ < bottom) {
            ++row_;
            return;
        }
        for (int row = 1; row < bottom; ++row) {
            for (int column = 1; column <= kColumns; ++column)
                cells_[Index(row, column)] = cells_[Index(row + 1, column)];
        }
        for (int column = 1; column <= kColumns; ++column)
            cells_[Index(bottom, column)] = Cell{' ', Attribute()};
    }

    void PutByte(std::uint8_t byte) {
        switch (byte) {
            case 7:  // the bell
                return;
            case 9:  // a tab: blanks to the next stop of eight, never past column 80
                if (column_ > kColumns)
                    LineEnd();
                for (const int stop = (column_ - 1) / 8 * 8 + 9; column_ < stop && column_ <= 80;)
                    PutByte(' ');
                return;
            case 10:
            case 13:
                LineEnd();
                return;
            case 11:
                MoveTo(1, 1);
                return;
            case 12:
                Clear();
                return;
            case 28:
                if (column_ < kColumns)
                    ++column_;
                return;
            case 29:
                if (column_ > 1)
                    column_ = std::min(column_, kColumns) - 1;
                return;
            case 30:
                if (row_ > 1)
                    --row_;
                return;
            case 31:
                if (row_ < rows())
                    ++row_;
                return;
            default:
                break;
        }
        if (column_ > kColumns)
            LineEnd();
        cells_[Index(row_, column_)] = Cell{byte, Attribute()};
        ++column_;
    }

    bool graphics_ = false;
    std::array<Cell, kColumns * kMaxRows> cells_{};
    int row_ = 1;
    int column_ = 1;
    int foreground_ = 7;
};

void CheckCursor(const Console& con, const GridModel& model) {
    const CursorState& cursor = con.screen().cursor();
    if (cursor.row < 1 || cursor.row > con.screen().rows())
        Fail("cursor row off the grid", cursor.row, cursor.column);
    if (cursor.column < 1 || cursor.column > kColumns + 1)
        Fail("cursor column off the grid", cursor.row, cursor.column);
    if (cursor.row != model.row() || cursor.column != model.column())
        Fail("cursor not where the rules put it", cursor.row, cursor.column);
    if (cursor.visible)
        Fail("cursor shown outside the number entry", cursor.row, cursor.column);
}

void CheckTextGrid(const Screen& screen, const GridModel& model) {
    for (int row = 1; row <= kTextScreenRows; ++row) {
        for (int column = 1; column <= kColumns; ++column) {
            if (!(screen.cell(row, column) == model.cell(row, column)))
                Fail("text cell differs", row, column);
        }
    }
}

// Each cell of the graphics screen must be exactly its glyph, lit in the foreground on black.
void CheckGraphicsGrid(const Screen& screen, const GridModel& model) {
    for (int row = 1; row <= kGraphicsScreenRows; ++row) {
        for (int column = 1; column <= kColumns; ++column) {
            const Cell& cell = model.cell(row, column);
            const Glyph& glyph = Font8x16()[cell.character];
            const int left = (column - 1) * kCellWidthPx;
            const int top = (row - 1) * kCellHeightPx;
            for (int dy = 0; dy < kCellHeightPx; ++dy) {
                for (int dx = 0; dx < kCellWidthPx; ++dx) {
                    const bool lit = (glyph[dy] >> (7 - dx)) & 1;
                    const int expected = lit ? ForegroundOf(cell.attribute) : 0;
                    if (screen.pixel(left + dx, top + dy) != expected)
                        Fail("graphics cell differs", row, column);
                }
            }
        }
    }
}

void CheckGrid(const Console& con, const GridModel& model) {
    if ((con.screen().mode() == ScreenMode::Graphics) != model.graphics())
        Fail("screen mode differs");
    if (model.graphics())
        CheckGraphicsGrid(con.screen(), model);
    else
        CheckTextGrid(con.screen(), model);
}

// A call with an argument out of range must stop with the programming error and change nothing.
template <typename Call>
void ExpectRefused(Console& con, const GridModel& model, Call call) {
    const std::uint64_t changes = con.screen().change_count();
    try {
        call();
    } catch (const ProgramError&) {
        if (con.screen().change_count() != changes)
            Fail("a refused call changed the screen");
        CheckCursor(con, model);
        return;
    }
    Fail("an argument out of range was taken");
}

// The text of a finite number must read back as the number within 7 significant digits.
void CheckNumberText(float value, const std::string& text) {
    if (text.empty() || (text[0] != ' ' && text[0] != '-') || (text[0] == '-') != (value < 0))
        Fail("number text without its sign byte");
    const double read_back = std::strtod(text.c_str() + 1, nullptr);
    const double magnitude = std::fabs(static_cast<double>(value));
    if (std::fabs(read_back - magnitude) > magnitude * 5.000001e-7)
        Fail("number text is not the number");
}

void PrintNumber(Console& con, GridModel& model, float value) {
    if (!std::isfinite(value)) {
        ExpectRefused(con, model, [&] { con.PrintNumber(value); });
        return;
    }
    const std::string text = NumberText(value);
    CheckNumberText(value, text);
    con.PrintNumber(value);
    model.PrintItem(text + " ", false);
}

void OneCall(FuzzedDataProvider& input, Console& con, GridModel& model) {
    const int rows = model.rows();
    switch (input.ConsumeIntegralInRange(0, 10)) {
        case 0: {
            const int colour = input.ConsumeIntegralInRange(0, model.graphics() ? 15 : 31);
            con.SetForeground(colour);
            model.SetForeground(colour);
            break;
        }
        case 1:
            con.ClearScreen();
            model.Clear();
            break;
        case 2: {
            const int row = input.ConsumeIntegralInRange(1, rows);
            con.MoveCursor(row);
            model.MoveTo(row, model.column());
            break;
        }
        case 3: {
            const int row = input.ConsumeIntegralInRange(1, rows);
            const int column = input.ConsumeIntegralInRange(1, kColumns);
            con.MoveCursor(row, column);
            model.MoveTo(row, column);
            break;
        }
        case 4:
        case 5: {
            const bool line_end = input.ConsumeBool();
            const std::string text = input.ConsumeRandomLengthString(kMaxTextBytes);
            con.PrintText(text, line_end ? LineEnd::Yes : LineEnd::No);
            model.PrintItem(text, line_end);
            break;
        }
        case 6: {
            std::uint32_t bits = input.ConsumeIntegral<std::uint32_t>();
            float value = 0;
            std::memcpy(&value, &bits, sizeof value);
            PrintNumber(con, model, value);
            break;
        }
        case 7: {
            const int column = input.ConsumeIntegralInRange(1, kColumns);
            con.TabTo(column);
            model.TabTo(column);
            break;
        }
        case 8:
            CheckGrid(con, model);  // the switch throws the old screen away
            if (model.graphics())
                con.SwitchToText();
            else
                con.SwitchToGraphics();
            model.SwitchTo(!model.graphics());
            break;
        case 9: {
            const int highest_colour = model.graphics() ? 15 : 31;
            switch (input.ConsumeIntegralInRange(0, 3)) {
                case 0:
                    ExpectRefused(con, model,
                                  [&] { con.MoveCursor(input.ConsumeBool() ? 0 : rows + 1); });
                    break;
                case 1:
                    ExpectRefused(con, model,
                                  [&] { con.MoveCursor(1, input.ConsumeBool() ? 0 : 81); });
                    break;
                case 2:
                    ExpectRefused(con, model, [&] { con.TabTo(input.ConsumeBool() ? 0 : 81); });
                    break;
                default:
                    ExpectRefused(con, model, [&] {
                        con.SetForeground(input.ConsumeBool() ? -1 : highest_colour + 1);
                    });
                    break;
            }
            break;
        }
        default: {
            // A row of 80 glyphs printed at once: the pending-wrap state at its busiest.
            const std::string text(kColumns, static_cast<char>(input.ConsumeIntegral<char>()));
            const bool line_end = input.ConsumeBool();
            con.PrintText(text, line_end ? LineEnd::Yes : LineEnd::No);
            model.PrintItem(text, line_end);
            break;
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    ScriptedPlatform platform;
    Console con(platform);
    GridModel model;
    for (std::size_t calls = 0; calls < kMaxCalls && input.remaining_bytes() > 0; ++calls) {
        OneCall(input, con, model);
        CheckCursor(con, model);
        if (!model.graphics())
            CheckTextGrid(con.screen(), model);
    }
    CheckGrid(con, model);
    return 0;
}
