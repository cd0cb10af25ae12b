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

// A character and its colour as a player sees it in a cell, from either screen.
struct Seen {
    std::uint8_t character = ' ';
    int colour = 0;
};

std::optional<Seen> SeenAt(const Screen& screen, int row, int column) {
    if (screen.mode() == ScreenMode::Text) {
        const Cell cell = screen.cell(row, column);
        return Seen{cell.character, ForegroundOf(cell.attribute)};
    }
    const auto glyph = RecogniseGlyph(screen, row, column);
    if (!glyph)
        return std::nullopt;
    return Seen{glyph->character, glyph->attribute};
}

bool Shows(const Screen& screen, int row, int column, std::uint8_t character, int colour) {
    const auto seen = SeenAt(screen, row, column);
    return seen && seen->character == character && seen->colour == colour;
}

bool RowFullOf(const Screen& screen, int row, std::uint8_t character) {
    for (int column = 1; column <= kColumns; ++column)
        if (!Shows(screen, row, column, character, kGrey))
            return false;
    return true;
}

bool RowBlank(const Screen& screen, int row) {
    if (screen.mode() == ScreenMode::Text) {
        for (int column = 1; column <= kColumns; ++column) {
            const std::uint8_t c = screen.cell(row, column).character;
            if (c != ' ' && c != 0)
                return false;
        }
        return true;
    }
    for (int y = (row - 1) * kCellHeightPx; y < row * kCellHeightPx; ++y)
        for (int x = 0; x < kWidthPx; ++x)
            if (screen.pixel(x, y) != 0)
                return false;
    return true;
}

bool NetAt(const Screen& screen, int first_row, int last_row, int column) {
    for (int row = first_row; row <= last_row; ++row)
        if (!Shows(screen, row, column, kNetGlyph, kGrey))
            return false;
    return true;
}

bool ClassicPitch(const Screen& screen) {
    return screen.mode() == ScreenMode::Text && RowFullOf(screen, 4, kUpperBorderGlyph) &&
           NetAt(screen, 5, 20, 80) && RowBlank(screen, 23);
}

bool DuelField(const Screen& screen) {
    return screen.mode() == ScreenMode::Graphics && RowFullOf(screen, 4, kUpperBorderGlyph) &&
           RowFullOf(screen, 23, kLowerBorderGlyph) && NetAt(screen, 9, 20, 1) &&
           NetAt(screen, 9, 20, 80) && RowBlank(screen, 24);
}

// The first cell of the play area, rows 5 to 22, that shows the glyph in the colour.
Spot Find(const Screen& screen, int first_column, int last_column, std::uint8_t character,
          int colour) {
    for (int row = 5; row <= 22; ++row)
        for (int column = first_column; column <= last_column; ++column)
            if (Shows(screen, row, column, character, colour))
                return {row, column};
    return {};
}

}  // namespace

Sight ReadSight(const Screen& screen) {
    Sight sight;
    if (ClassicPitch(screen)) {
        sight.scene = Scene::ClassicPlay;
        sight.striker = Find(screen, 1, 1, kStrikerGlyph, kBlue);
        sight.keeper = Find(screen, 78, 78, kKeeperGlyph, kBrown);
        sight.ball = Find(screen, 2, 79, kBallGlyph, kGrey);
    } else if (DuelField(screen)) {
        sight.scene = Scene::DuelPlay;
        sight.player1 = Find(screen, 2, 79, kStrikerGlyph, kBlue);
        sight.player2 = Find(screen, 2, 79, kKeeperGlyph, kBrown);
        sight.ball = Find(screen, 2, 79, kBallGlyph, kGrey);
    }
    return sight;
}
