/*
 * Turns a Screen into facts the duel tests can compare: a reusable predicate, a list of cells, a
 * colour or a yes/no. Text checks go cell by cell through CharAt and ColourAt, while box checks
 * read single pixels. ExpectDotsOf joins both worlds: it works out the enlarged digits from the
 * font and tests each dot with BoxIs.
 */
#include "duel/duel_test_helpers.h"

#include <gtest/gtest.h>

#include "console/font.h"
#include "console/number_text.h"

namespace duel_scenario {

ScreenTest BallAt(int row, int column) {
    // Captures by value, so the test can run long after this call; the mode is checked before any
    // cell is read.
    return [=](const Screen& screen) {
        return screen.mode() == ScreenMode::Graphics && CharAt(screen, row, column) == 'o' &&
               ColourAt(screen, row, column) == 7;
    };
}

// Cells come row by row, left to right, so expected lists must keep that order.
std::vector<std::string> CellsShowing(const Screen& screen, char glyph) {
    std::vector<std::string> cells;
    for (int row = 1; row <= kGraphicsScreenRows; ++row) {
        for (int column = 1; column <= kColumns; ++column) {
            if (CharAt(screen, row, column) == glyph) {
                cells.push_back(std::to_string(row) + "," + std::to_string(column));
            }
        }
    }
    return cells;
}

int ColourOfText(const Screen& screen, int row, int column, std::string_view text) {
    int colour = -1;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const int c = column + static_cast<int>(i);
        if (CharAt(screen, row, c) != text[i])
            return -1;
        // A blank must match as a character, but its colour is not compared; an all-blank text
        // therefore gives -1.
        if (text[i] == ' ')
            continue;
        if (colour >= 0 && ColourAt(screen, row, c) != colour)
            return -1;
        colour = ColourAt(screen, row, c);
    }
    return colour;
}

bool BoxIs(const Screen& screen, int x1, int y1, int x2, int y2, int attribute) {
    // Both corners are inclusive; a box wholly past the edge passes.
    for (int y = y1; y <= y2 && y < kHeightPx; ++y) {
        for (int x = x1; x <= x2 && x < kWidthPx; ++x) {
            if (screen.pixel(x, y) != attribute)
                return false;
        }
    }
    return true;
}

void ExpectDotsOf(const Screen& screen, float n, int scan_start) {
    // PrintNumber's text and the two blanks after it, from column 1 of row 1.
    const std::string text = NumberText(n) + "   ";
    for (int y = scan_start; y <= 16; ++y) {
        for (int x = scan_start; x <= 30; ++x) {
            const std::size_t index = static_cast<std::size_t>(x / 8);
            bool lit = false;
            if (y < 16 && index < text.size()) {
                const auto character = static_cast<unsigned char>(text[index]);
                // Bit 7 is the leftmost pixel: x = 10 reads bit 5 of the second character, and its
                // dot starts at 230.
                lit = (Font8x16()[character][y] >> (7 - x % 8)) & 1;
            }
            const int left = 20 * x + 30;
            const int top = 20 * y + 100;
            if (lit) {
                EXPECT_TRUE(BoxIs(screen, left, top, left + 10, top + 10, 7))
                    << "dot of pixel " << x << "," << y;
            } else if (top + 10 < 352 && x < 30) {  // clear of the border and the net
                EXPECT_NE(screen.pixel(left + 5, top + 5), 7) << "no dot at " << x << "," << y;
            }
        }
    }
}

}  // namespace duel_scenario
