#include "support/support.h"

#include <ostream>

#include "console/cp437.h"
#include "console/glyph_recognition.h"

std::ostream& operator<<(std::ostream& out, Ending ending) {
    switch (ending) {
        case Ending::ProgramEnd:
            return out << "ProgramEnd";
        case Ending::ScriptUsedUp:
            return out << "ScriptUsedUp";
        case Ending::Stalled:
            return out << "Stalled";
        case Ending::ProgramError:
            return out << "ProgramError";
        case Ending::Stuck:
            return out << "Stuck";
        case Ending::Returned:
            return out << "Returned";
    }
    return out << "Ending(" << static_cast<int>(ending) << ")";
}

GameRun RunGame(ScriptedPlatform& platform, const std::function<void(Console&)>& game) {
    const Instant start = platform.Now();
    Console con(platform);
    GameRun run;
    try {
        game(con);
        run.ending = Ending::Returned;
    } catch (const ProgramEnd&) {
        run.ending = Ending::ProgramEnd;
    } catch (const ScriptedPlatform::ScriptUsedUp&) {
        run.ending = Ending::ScriptUsedUp;
    } catch (const ScriptedPlatform::Stalled&) {
        run.ending = Ending::Stalled;
    } catch (const ProgramError&) {
        run.ending = Ending::ProgramError;
    } catch (const ScriptedPlatform::Stuck&) {
        run.ending = Ending::Stuck;
    }
    run.elapsed = platform.Now() - start;
    run.screen = con.screen();
    return run;
}

std::optional<Cell> CellAt(const Screen& screen, int row, int column) {
    if (screen.mode() == ScreenMode::Text)
        return screen.cell(row, column);
    const std::optional<RecognisedGlyph> glyph = RecogniseGlyph(screen, row, column);
    if (!glyph)
        return std::nullopt;
    return Cell{glyph->character, glyph->attribute};
}

std::string RowText(const Screen& screen, int row) {
    std::string text;
    std::size_t length_without_trailing_blanks = 0;
    for (int column = 1; column <= kColumns; ++column) {
        const std::optional<Cell> cell = CellAt(screen, row, column);
        text += cell ? Cp437ToUtf8(cell->character) : "\xEF\xBF\xBD";
        if (!cell || cell->character != ' ')
            length_without_trailing_blanks = text.size();
    }
    text.resize(length_without_trailing_blanks);
    return text;
}

std::string ScreenText(const Screen& screen) {
    std::string text;
    for (int row = 1; row <= screen.rows(); ++row)
        text += RowText(screen, row) + "\n";
    return text;
}

RowColumn CursorAt(const Screen& screen) {
    return {screen.cursor().row, screen.cursor().column};
}

void PrintTo(const Cell& cell, std::ostream* out) {
    *out << "'" << Cp437ToUtf8(cell.character) << "' (" << static_cast<int>(cell.character)
         << ") foreground " << ForegroundOf(cell.attribute) << " background "
         << BackgroundOf(cell.attribute) << (BlinksOf(cell.attribute) ? " blinking" : "");
}

void PrintTo(const RowColumn& position, std::ostream* out) {
    *out << "row " << position.row << ", column " << position.column;
}
