/*
 * Finds what differs between two screens, applies such differences to a screen, and writes them to
 * and reads them from bytes. Compare does the finding: it puts each difference both into the
 * update and into the copy it compares with, so that copy ends up showing what a receiver will
 * show. FullUpdateOf runs it against a blank screen, ScreenDiffer::Next against the copy it keeps
 * between calls. FlagsOf and WriteUpdate must be given the same update, since the flags tell
 * ReadUpdate which sections follow. ReadUpdate checks what the bytes alone can show; ApplyUpdate
 * checks the update against the screen before it touches it.
 */
#include "platform/network/screen_update.h"

#include <algorithm>
#include <bit>

namespace {

constexpr std::uint8_t kGraphicsFlag = 1;
constexpr std::uint8_t kEntersFlag = 2;
constexpr std::uint8_t kPaletteFlag = 4;
constexpr std::uint8_t kCursorFlag = 8;
// All four bits together, the most that half a byte holds, so flags shifted down from a message's
// first byte pass the check in ReadUpdate by themselves.
constexpr std::uint8_t kKnownFlags = 15;
// These two belong to the cursor's own byte and are separate from the update flags above, though
// the values recur.
constexpr std::uint8_t kCursorVisible = 1;
constexpr std::uint8_t kCursorBlock = 2;
constexpr std::uint8_t kLargestPart = 63;

// Index 79 is row 1, column 80, and index 80 is row 2, column 1.
int RowOf(int index) {
    return index / kColumns + 1;
}
int ColumnOf(int index) {
    return index % kColumns + 1;
}

void Enter(Screen& screen, ScreenMode mode) {
    if (mode == ScreenMode::Text)
        screen.EnterText();
    else
        screen.EnterGraphics();
}

bool PartsFit(Rgb6 colour) {
    return colour.red <= kLargestPart && colour.green <= kLargestPart &&
           colour.blue <= kLargestPart;
}

// The column may be one past the last, 81 on a screen of 80, and the row limit is kMaxRows
// whatever the mode.
bool CursorFits(const CursorState& cursor) {
    return cursor.row >= 1 && cursor.row <= kMaxRows && cursor.column >= 1 &&
           cursor.column <= kColumns + 1;
}

// Starting from -1 and asking for a strict rise refuses negative and repeated indices with one
// test. WriteUpdate relies on that order: a repeated index would make its gap -1, a huge number
// once unsigned.
template <typename Change>
bool IndicesFit(const std::vector<Change>& changes, ScreenMode mode) {
    int last = -1;
    for (const Change& change : changes) {
        if (change.index <= last || change.index >= CellCountOf(mode))
            return false;
        last = change.index;
    }
    return true;
}

bool Fits(const ScreenUpdate& update, const Screen& screen) {
    // Without entering a mode, an update can only change the screen that is up.
    if (!update.enters_mode && update.mode != screen.mode())
        return false;
    if (update.mode == ScreenMode::Text ? !update.blocks.empty() : !update.cells.empty())
        return false;
    // Only entries marked in the mask are looked at; the others are never applied, so their
    // colours do not matter.
    for (int i = 0; i < 16; ++i) {
        if ((update.palette_entries >> i & 1) != 0 && !PartsFit(update.palette[i]))
            return false;
    }
    return (!update.cursor || CursorFits(*update.cursor)) &&
           IndicesFit(update.cells, update.mode) && IndicesFit(update.blocks, update.mode);
}

// Brings `sent` to the screen and notes in the update what that took. With `all`, every cell is
// compared; else only those the screen changed after the count `since`.
void Compare(const Screen& screen, Screen& sent, bool all, std::uint64_t since,
             ScreenUpdate& update) {
    update.mode = screen.mode();
    for (int i = 0; i < 16; ++i) {
        if (screen.palette()[i] == sent.palette()[i])
            continue;
        // Entry 3 sets the bit worth 8; the cast is there because the shift and the or are done in
        // int.
        update.palette_entries = static_cast<std::uint16_t>(update.palette_entries | 1 << i);
        update.palette[i] = screen.palette()[i];
        sent.SetPaletteEntry(i, screen.palette()[i]);
    }
    // A hidden cursor's moves are not copied to `sent` either. Once it is shown again, the two
    // differ in visibility and its current place goes out.
    if (!SameCursorShown(screen.cursor(), sent.cursor())) {
        update.cursor = screen.cursor();
        sent.SetCursor(screen.cursor());
    }
    for (int index = 0; index < CellCountOf(screen.mode()); ++index) {
        const int row = RowOf(index);
        const int column = ColumnOf(index);
        // A count equal to `since` was covered by the call before, so only later ones are
        // compared.
        if (!all && screen.cell_changed_at(row, column) <= since)
            continue;
        if (screen.mode() == ScreenMode::Text) {
            const Cell cell = screen.cell(row, column);
            // A cell may have been changed and changed back since the last call; the count alone
            // would send it needlessly.
            if (cell == sent.cell(row, column))
                continue;
            update.cells.push_back({index, cell});
            sent.SetCell(row, column, cell);
        } else {
            const BlockPixels block = BlockOf(screen, row, column);
            if (block == BlockOf(sent, row, column))
                continue;
            update.blocks.push_back({index, block});
            SetBlock(sent, row, column, block);
        }
    }
}

}  // namespace

bool SameCursorShown(const CursorState& a, const CursorState& b) {
    return a.visible == b.visible && (!a.visible || a == b);
}

// The whole update is checked before the first change, which is what leaves the screen as it was
// on false.
bool ApplyUpdate(const ScreenUpdate& update, Screen& screen) {
    if (!Fits(update, screen))
        return false;
    // Entering comes first because it blanks the screen and resets the palette; done later it
    // would wipe what the update sets.
    if (update.enters_mode)
        Enter(screen, update.mode);
    for (int i = 0; i < 16; ++i) {
        if ((update.palette_entries >> i & 1) != 0)
            screen.SetPaletteEntry(i, update.palette[i]);
    }
    if (update.cursor)
        screen.SetCursor(*update.cursor);
    for (const CellChange& change : update.cells)
        screen.SetCell(RowOf(change.index), ColumnOf(change.index), change.cell);
    for (const BlockChange& change : update.blocks)
        SetBlock(screen, RowOf(change.index), ColumnOf(change.index), change.pixels);
    return true;
}

ScreenUpdate FullUpdateOf(const Screen& screen) {
    Screen blank;
    // The blank screen must be in the same mode before the comparison, as Compare reads both
    // screens by the mode of the first.
    Enter(blank, screen.mode());
    ScreenUpdate update;
    update.enters_mode = true;
    Compare(screen, blank, true, 0, update);
    return update;
}

bool SameScreen(const Screen& a, const Screen& b) {
    // The modes are compared first, so that the loop below can use the cell count and cell form of
    // one screen for both.
    if (a.mode() != b.mode() || a.palette() != b.palette() ||
        !SameCursorShown(a.cursor(), b.cursor()))
        return false;
    for (int index = 0; index < CellCountOf(a.mode()); ++index) {
        const int row = RowOf(index);
        const int column = ColumnOf(index);
        const bool same = a.mode() == ScreenMode::Text
                              ? a.cell(row, column) == b.cell(row, column)
                              : BlockOf(a, row, column) == BlockOf(b, row, column);
        if (!same)
            return false;
    }
    return true;
}

std::optional<ScreenUpdate> ScreenDiffer::Next(const Screen& screen) {
    if (screen.change_count() == seen_)
        return std::nullopt;
    ScreenUpdate update;
    // After a layout change since the last call every cell is compared, whatever its own count
    // says.
    bool all = screen.layout_changed_at() > seen_;
    if (screen.mode() != sent_.mode()) {
        update.enters_mode = true;
        // The copy goes blank just as the receiver's screen will. Cells that did not change lately
        // can now differ from it, so the counts no longer suffice.
        Enter(sent_, screen.mode());
        all = true;
    }
    Compare(screen, sent_, all, seen_, update);
    // Moved on even when the update turns out empty, so changes that show nothing, such as a
    // hidden cursor's moves, are not compared again next time.
    seen_ = screen.change_count();
    if (update.Empty())
        return std::nullopt;
    return update;
}

// A text change with only a cursor and cells gives 8; a graphics state that enters its mode and
// sets palette entries gives 1 + 2 + 4 = 7.
std::uint8_t FlagsOf(const ScreenUpdate& update) {
    std::uint8_t flags = update.mode == ScreenMode::Graphics ? kGraphicsFlag : 0;
    flags |= update.enters_mode ? kEntersFlag : 0;
    flags |= update.palette_entries != 0 ? kPaletteFlag : 0;
    flags |= update.cursor ? kCursorFlag : 0;
    return flags;
}

void WriteUpdate(const ScreenUpdate& update, WireWriter& out) {
    if (update.palette_entries != 0) {
        out.U16(update.palette_entries);
        for (int i = 0; i < 16; ++i) {
            if ((update.palette_entries >> i & 1) == 0)
                continue;
            out.U8(update.palette[i].red);
            out.U8(update.palette[i].green);
            out.U8(update.palette[i].blue);
        }
    }
    if (update.cursor) {
        out.U8(static_cast<std::uint8_t>(update.cursor->row));
        out.U8(static_cast<std::uint8_t>(update.cursor->column));
        out.U8(static_cast<std::uint8_t>(
            (update.cursor->visible ? kCursorVisible : 0) |
            (update.cursor->shape == CursorShape::Block ? kCursorBlock : 0)));
    }
    // Starting at -1 makes the first gap the index itself: cells 5, 6 and 100 are written with
    // gaps 5, 0 and 93.
    int last = -1;
    for (const CellChange& change : update.cells) {
        out.Varint(static_cast<unsigned>(change.index - last - 1));
        out.U8(change.cell.character);
        out.U8(change.cell.attribute);
        last = change.index;
    }
    // `last` runs on from the loop above, which works because an update holds cells or blocks, not
    // both.
    for (const BlockChange& change : update.blocks) {
        out.Varint(static_cast<unsigned>(change.index - last - 1));
        WriteBlock(change.pixels, out);
        last = change.index;
    }
}

namespace {

bool ReadPalette(WireReader& in, ScreenUpdate& update) {
    update.palette_entries = in.U16();
    // The flag promises entries, so an empty mask is refused; a mask cut short at its first byte
    // also reads as 0 and ends here.
    if (update.palette_entries == 0)
        return false;
    for (int i = 0; i < 16; ++i) {
        if ((update.palette_entries >> i & 1) == 0)
            continue;
        // Braces evaluate from left to right, so the parts are read in the order they were
        // written. Missing bytes read as 0 and pass PartsFit; the failed reader is noticed in
        // ReadCells.
        update.palette[i] = Rgb6{in.U8(), in.U8(), in.U8()};
        if (!PartsFit(update.palette[i]))
            return false;
    }
    return true;
}

bool ReadCursor(WireReader& in, ScreenUpdate& update) {
    CursorState cursor;
    cursor.row = in.U8();
    cursor.column = in.U8();
    const std::uint8_t flags = in.U8();
    cursor.visible = (flags & kCursorVisible) != 0;
    cursor.shape = (flags & kCursorBlock) != 0 ? CursorShape::Block : CursorShape::Underline;
    update.cursor = cursor;
    return (flags & ~(kCursorVisible | kCursorBlock)) == 0 && CursorFits(cursor);
}

// The cells or blocks to the end of the message, each after the count of those it skips.
bool ReadCells(WireReader& in, ScreenUpdate& update) {
    int last = -1;
    while (!in.AtEnd()) {
        // The reverse of the gaps in WriteUpdate: after index 6, a gap of 93 gives 100. A gap is
        // never negative, so indices always rise, and a varint of two bytes is too small to
        // overflow the sum.
        const int index = last + 1 + static_cast<int>(in.Varint());
        if (in.failed() || index >= CellCountOf(update.mode))
            return false;
        if (update.mode == ScreenMode::Text) {
            const std::uint8_t character = in.U8();
            update.cells.push_back({index, Cell{character, in.U8()}});
        } else {
            BlockChange change{index, {}};
            if (!ReadBlock(in, change.pixels))
                return false;
            update.blocks.push_back(change);
        }
        last = index;
    }
    // A cell cut off in the middle is stored with zeros and the failed reader then counts as at
    // its end, so the loop stops and this refuses the message.
    return !in.failed();
}

}  // namespace

std::optional<ScreenUpdate> ReadUpdate(std::uint8_t flags, WireReader& in) {
    ScreenUpdate update;
    if ((flags & ~kKnownFlags) != 0)
        return std::nullopt;
    // Set before the cells are read, since ReadCells takes the cell form and the index limit from
    // it. Whether the mode matches a screen is left to ApplyUpdate.
    update.mode = (flags & kGraphicsFlag) != 0 ? ScreenMode::Graphics : ScreenMode::Text;
    update.enters_mode = (flags & kEntersFlag) != 0;
    if ((flags & kPaletteFlag) != 0 && !ReadPalette(in, update))
        return std::nullopt;
    if ((flags & kCursorFlag) != 0 && !ReadCursor(in, update))
        return std::nullopt;
    if (!ReadCells(in, update) || !in.Finished())
        return std::nullopt;
    return update;
}
