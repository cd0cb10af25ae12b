// Fuzzes the printing rules: any sequence of console calls with valid arguments, on the text and
// the graphics screen, must keep the cursor on the grid and the grid as the rules say.
//
// Next to the console runs the printing model of printing_model.h, the rules written down once
// more as they read. After every call the cursors must agree; the text screen is compared cell by
// cell after every call, the graphics screen's pixels glyph by glyph whenever a call is about to
// throw them away and at the end. Calls with an argument out of range must be refused and change
// nothing; number texts must read back as their numbers.
#include <fuzzer/FuzzedDataProvider.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "console/console.h"
#include "console/number_text.h"
#include "platform/scripted/scripted_platform.h"
#include "printing_model.h"

namespace {

constexpr std::size_t kMaxCalls = 64;
constexpr std::size_t kMaxTextBytes = 160;

void CheckCursor(const Console& con, const PrintingModel& model) {
    CheckCursorAt(con.screen(), model.row(), model.column());
    if (con.screen().cursor().visible)
        Fail("cursor shown outside the number entry", model.row(), model.column());
}

// A call with an argument out of range must stop with the programming error and change nothing.
template <typename Call>
void ExpectRefused(Console& con, const PrintingModel& model, Call call) {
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

void PrintNumber(Console& con, PrintingModel& model, float value) {
    if (!std::isfinite(value)) {
        ExpectRefused(con, model, [&] { con.PrintNumber(value); });
        return;
    }
    const std::string text = NumberText(value);
    CheckNumberText(value, text);
    con.PrintNumber(value);
    model.Item(text + " ", false);
}

void OneCall(FuzzedDataProvider& input, Console& con, PrintingModel& model) {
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
            model.ClearPage();
            break;
        case 2: {
            const int row = input.ConsumeIntegralInRange(1, rows);
            con.MoveCursor(row);
            model.MoveToRow(row);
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
            model.Item(text, line_end);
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
            CheckPage(con.screen(), model);  // the switch throws the old screen away
            if (model.graphics())
                con.SwitchToText();
            else
                con.SwitchToGraphics();
            model.Enter(!model.graphics());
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
            model.Item(text, line_end);
            break;
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    ScriptedPlatform platform;
    Console con(platform);
    PrintingModel model;
    for (std::size_t calls = 0; calls < kMaxCalls && input.remaining_bytes() > 0; ++calls) {
        OneCall(input, con, model);
        CheckCursor(con, model);
        if (!model.graphics())
            CheckPage(con.screen(), model);
    }
    CheckPage(con.screen(), model);
    return 0;
}
