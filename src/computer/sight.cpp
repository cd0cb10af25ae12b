/*
 * Turns a screen into a Sight by testing cells for a glyph in a colour. SightReader::Read tries
 * the classic pitch, then the duel's field, and searches for figures and ball only after one
 * matches; otherwise the scene stays Other with no spots. The glyph tests go through CellReading,
 * which reads text cells directly and keeps graphics results in the reader between calls.
 */
#include "computer/sight.h"

#include <cstdint>
#include <optional>

#include "console/glyph_recognition.h"

namespace {

constexpr std::uint8_t kStrikerGlyph = 2;  // also player 1 in the duel
constexpr std::uint8_t kKeeperGlyph = 1;   // also player 2 in the duel
constexpr std::uint8_t kBallGlyph = 'o';
constexpr std::uint8_t kNetGlyph = 176;
constexpr std::uint8_t kUpperBorderGlyph = 223;
constexpr std::uint8_t kLowerBorderGlyph = 220;
constexpr int kBlue = 1;
constexpr int kBrown = 6;
constexpr int kGrey = 7;

}  // namespace

// Reads cells through the reader's memory of the graphics screen.
class CellReading {
  public:
    CellReading(const Screen& screen, SightReader& reader) : screen_(screen), reader_(reader) {
        // A new layout stamp empties the memory, so no glyph remembered under the old layout
        // answers for a cell.
        if (reader.layout_changed_at_ != screen.layout_changed_at()) {
            reader.cells_ = {};
            reader.layout_changed_at_ = screen.layout_changed_at();
        }
    }

    const Screen& screen() const { return screen_; }

    bool Shows(int row, int column, std::uint8_t character, int colour) {
        if (screen_.mode() == ScreenMode::Text) {
            const Cell cell = screen_.cell(row, column);
            return cell.character == character && ForegroundOf(cell.attribute) == colour;
        }
        // Rows and columns count from 1: row 1, column 1 is entry 0, and row 2, column 1 is entry
        // kColumns.
        SightReader::Remembered& cell = reader_.cells_[(row - 1) * kColumns + (column - 1)];
        // The added 1 keeps a stamp of 0 apart from the 0 that means never read.
        const std::uint64_t changed_at = screen_.cell_changed_at(row, column) + 1;
        if (cell.changed_at != changed_at) {
            const auto glyph = RecogniseGlyph(screen_, row, column);
            // A failed recognition is remembered too, with colour -1, which matches none of the
            // colours asked for, so the cell is not tried again until it changes.
            cell = {changed_at, glyph ? glyph->character : std::uint8_t{0},
                    glyph ? int{glyph->attribute} : -1};
        }
        return cell.character == character && cell.colour == colour;
    }

  private:
    const Screen& screen_;
    SightReader& reader_;
};

namespace {

bool RowFullOf(CellReading& cells, int row, std::uint8_t character) {
    for (int column = 1; column <= kColumns; ++column)
        if (!cells.Shows(row, column, character, kGrey))
            return false;
    return true;
}

// In text mode a space or a NUL counts as blank whatever its attribute; in graphics mode a single
// pixel other than 0 makes the row not blank.
bool RowBlank(const Screen& screen, int row) {
    if (screen.mode() == ScreenMode::Text) {
        for (int column = 1; column <= kColumns; ++column) {
            const std::uint8_t c = screen.cell(row, column).character;
            if (c != ' ' && c != 0)
                return false;
        }
        return true;
    }
    // Row 24 covers the pixel lines from 23 * kCellHeightPx up to, but not including, 24 *
    // kCellHeightPx.
    for (int y = (row - 1) * kCellHeightPx; y < row * kCellHeightPx; ++y)
        for (int x = 0; x < kWidthPx; ++x)
            if (screen.pixel(x, y) != 0)
                return false;
    return true;
}

bool NetAt(CellReading& cells, int first_row, int last_row, int column) {
    for (int row = first_row; row <= last_row; ++row)
        if (!cells.Shows(row, column, kNetGlyph, kGrey))
            return false;
    return true;
}

bool ClassicPitch(CellReading& cells) {
    return cells.screen().mode() == ScreenMode::Text && RowFullOf(cells, 4, kUpperBorderGlyph) &&
           NetAt(cells, 5, 20, 80) && RowBlank(cells.screen(), 23);
}

bool DuelField(CellReading& cells) {
    return cells.screen().mode() == ScreenMode::Graphics &&
           RowFullOf(cells, 4, kUpperBorderGlyph) && RowFullOf(cells, 23, kLowerBorderGlyph) &&
           NetAt(cells, 9, 20, 1) && NetAt(cells, 9, 20, 80) && RowBlank(cells.screen(), 24);
}

// The first cell of the play area, rows 5 to 22, that shows the glyph in the colour.
Spot Find(CellReading& cells, int first_column, int last_column, std::uint8_t character,
          int colour) {
    // Goes from the top row down and left to right within a row, so the topmost match wins;
    // without one the returned row is 0.
    for (int row = 5; row <= 22; ++row)
        for (int column = first_column; column <= last_column; ++column)
            if (cells.Shows(row, column, character, colour))
                return {row, column};
    return {};
}

}  // namespace

Sight ReadSight(const Screen& screen) {
    // A fresh reader remembers nothing, so the result rests on this screen alone.
    SightReader reader;
    return reader.Read(screen);
}

Sight SightReader::Read(const Screen& screen) {
    CellReading cells(screen, *this);
    Sight sight;
    if (ClassicPitch(cells)) {
        sight.scene = Scene::ClassicPlay;
        sight.striker = Find(cells, 1, 1, kStrikerGlyph, kBlue);
        sight.keeper = Find(cells, 78, 78, kKeeperGlyph, kBrown);
        // Columns 2 to 79 leave out the striker's column and the net.
        sight.ball = Find(cells, 2, 79, kBallGlyph, kGrey);
    } else if (DuelField(cells)) {
        sight.scene = Scene::DuelPlay;
        sight.player1 = Find(cells, 2, 79, kStrikerGlyph, kBlue);
        sight.player2 = Find(cells, 2, 79, kKeeperGlyph, kBrown);
        sight.ball = Find(cells, 2, 79, kBallGlyph, kGrey);
    }
    return sight;
}
