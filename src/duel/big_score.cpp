// The enlarged score. There is no font of its own: the number is printed as ordinary text in
// colour 15, which the palette shows as black, and its pixels are read back; every pixel of
// attribute 15 becomes a grey 11 x 11 dot, twenty pixels apart.
//
// Only the number has attribute 15 in the scanned corner: the title begins at pixel column 296
// and is yellow. The two blanks after the number make a shorter number cover every digit of a
// longer one printed before, so the scan never picks up old digits.
#include "console/console.h"
#include "duel/duel_state.h"

namespace duel {

namespace {

constexpr int kHiddenColour = 15;
constexpr int kDotColour = 7;
constexpr int kScanRightX = 200;
constexpr int kScanBottomY = 16;

void DrawDot(Console& con, float x, float y) {
    con.FillBox({20 * x + 30, 20 * y + 100}, {20 * x + 40, 20 * y + 110}, kDotColour);
}

}  // namespace

void BigScore(Console& con, float n, int scan_start) {
    con.SetForeground(kHiddenColour);
    // The ball before ended its line, so the row alone puts the number at column 1.
    con.MoveCursor(1);
    con.PrintNumber(n);
    con.PrintText("  ", LineEnd::Yes);
    for (int y = scan_start; y <= kScanBottomY; ++y) {
        for (int x = scan_start; x <= kScanRightX; ++x) {
            if (con.ReadPixel(x, y) == kHiddenColour)
                DrawDot(con, x, y);
        }
    }
}

}  // namespace duel
