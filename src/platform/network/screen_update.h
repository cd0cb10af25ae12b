// What changed on a screen, as the wire carries it: the screen model itself (cells and their
// attributes, graphics blocks, the palette, the cursor), never the bytes a front end renders.
//
// An update may first enter a mode, which leaves the screen blank with the standard palette as
// entering it does in the console; then it sets palette entries, the cursor, and cells (text) or
// blocks (graphics) by their index, (row - 1) * 80 + column - 1. A full state is such an update
// from a blank screen: only what is not blank is in it.
//
// ScreenDiffer makes the updates on the host, against a copy of what it has sent already; the
// screen's change counts tell it which cells to look at, so an unchanged screen costs nothing.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "console/screen.h"
#include "platform/network/block_forms.h"
#include "platform/network/wire_bytes.h"

struct CellChange {
    int index = 0;
    Cell cell;
    friend bool operator==(const CellChange&, const CellChange&) = default;
};

struct BlockChange {
    int index = 0;
    BlockPixels pixels{};
    friend bool operator==(const BlockChange&, const BlockChange&) = default;
};

struct ScreenUpdate {
    ScreenMode mode = ScreenMode::Text;  // the mode the cells or blocks belong to
    bool enters_mode = false;            // the mode is entered (and the screen blank) first
    std::uint16_t palette_entries = 0;   // bit n set: palette[n] is set
    Palette palette{};
    std::optional<CursorState> cursor;
    std::vector<CellChange> cells;    // on the text screen, by rising index
    std::vector<BlockChange> blocks;  // on the graphics screen, by rising index

    bool Empty() const {
        return !enters_mode && palette_entries == 0 && !cursor && cells.empty() && blocks.empty();
    }
    friend bool operator==(const ScreenUpdate&, const ScreenUpdate&) = default;
};

// The cells (or blocks) a screen of the mode has.
constexpr int CellCountOf(ScreenMode mode) {
    return (mode == ScreenMode::Text ? kTextScreenRows : kGraphicsScreenRows) * kColumns;
}

// Applies the update; false, with the screen left as it was, when it does not fit it (cells of
// the other mode, indices off the screen, colour parts over 63).
bool ApplyUpdate(const ScreenUpdate& update, Screen& screen);

// Everything on the screen that is not blank, as an update that enters its mode.
ScreenUpdate FullUpdateOf(const Screen& screen);

// Whether two screens show the same: mode, palette, the cursor as shown, and the cells or pixels
// of the mode.
bool SameScreen(const Screen& a, const Screen& b);
// Whether two cursors are shown the same: both hidden, wherever they stand, or both shown in the
// same place and shape. The console moves its hidden cursor with every print (a figure's step
// moves it there and back), and none of that is sent: it costs a move more than its figure.
bool SameCursorShown(const CursorState& a, const CursorState& b);

class ScreenDiffer {
  public:
    // What changed since the last call (at first: since a blank text screen), or nothing.
    std::optional<ScreenUpdate> Next(const Screen& screen);

  private:
    Screen sent_;
    std::uint64_t seen_ = 0;
};

// The update's flags, four bits that the message carries in the top half of its first byte, so
// that the ball's step costs no byte for them: bit 0 graphics, bit 1 the mode entered, bit 2
// palette entries follow, bit 3 the cursor follows.
std::uint8_t FlagsOf(const ScreenUpdate& update);
// The update's bytes after the first: the palette entries (a 16-bit mask, then red, green and
// blue of each), the cursor (row, column, bit 0 visible and bit 1 block), then each cell or
// block to the end of the message: the count of unchanged cells before it as a varint, then the
// character and attribute, or the block (block_forms.h).
void WriteUpdate(const ScreenUpdate& update, WireWriter& out);
// The update with those flags, or nothing for one that breaks a rule; reads to the end of the
// message.
std::optional<ScreenUpdate> ReadUpdate(std::uint8_t flags, WireReader& in);
