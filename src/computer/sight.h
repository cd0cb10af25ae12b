// What the computer sees: the picture a player has in front of him, read off the screen the
// platform is given to show, and nothing else. It knows the two pitches by their borders and nets,
// finds the figures and the ball by their glyphs and colours, and tells play (the turn loop and a
// ball's flight) from every other screen: the menu, the intro, the number entry, a message, the
// quit question and the victory all read as no play.
#pragma once

#include <array>
#include <cstdint>

#include "console/screen.h"

enum class Scene {
    Other,        // no pitch, or a text stands on its message row
    ClassicPlay,  // the classic pitch with its message row blank
    DuelPlay,     // the duel's field with its message row blank
};

// A cell on the screen; row 0 when the thing is not to be seen.
struct Spot {
    int row = 0;
    int column = 0;
    bool seen() const { return row != 0; }
    friend bool operator==(const Spot&, const Spot&) = default;
};

struct Sight {
    Scene scene = Scene::Other;
    // The classic match: the striker in column 1, the keeper in column 78. In the duel: player 1
    // (the blue figure) and player 2 (the brown one).
    Spot striker;
    Spot keeper;
    Spot player1;
    Spot player2;
    Spot ball;
    friend bool operator==(const Sight&, const Sight&) = default;
};

Sight ReadSight(const Screen& screen);

// The same, for a screen that is read again and again: it remembers what each graphics cell
// showed and reads again only the cells that have changed since.
class SightReader {
  public:
    Sight Read(const Screen& screen);

  private:
    struct Remembered {
        std::uint64_t changed_at = 0;  // 0: never read
        std::uint8_t character = 0;
        int colour = -1;  // -1: no glyph
    };
    std::array<Remembered, kColumns * kMaxRows> cells_{};
    std::uint64_t layout_changed_at_ = 0;

    friend class CellReading;
};
