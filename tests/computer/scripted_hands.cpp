/*
 * Plays the human side of a match from what the screen shows, so that the computer has an opponent
 * in the tests. Show turns each changed screen into a SeenPlay, and CollectKeys hands that to the
 * Decide of the striker, keeper or player 1, which returns at most one key. The key is pressed on
 * the platform below and collected from there like any other. Decide sets the pace through
 * next_at_: no decision falls before it, and WaitForInput ends a wait there.
 */
#include "computer/scripted_hands.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>

#include "support/support.h"

// Reads a cell again only when its change stamp differs from the remembered one; a new layout
// drops all entries. Rows and columns count from 1, so row 1, column 1 is entry 0. The added one
// keeps the stamp above 0, so an entry with stamp 0 never counts as current.
std::optional<Cell> CellMemory::At(const Screen& screen, int row, int column) {
    if (layout_ != screen.layout_changed_at()) {
        cells_ = {};
        layout_ = screen.layout_changed_at();
    }
    Remembered& cell = cells_[static_cast<std::size_t>((row - 1) * kColumns + column - 1)];
    const std::uint64_t changed_at = screen.cell_changed_at(row, column) + 1;
    if (cell.changed_at != changed_at)
        cell = {changed_at, CellAt(screen, row, column)};
    return cell.cell;
}

namespace {

const KeyValue kEsc = "\x1b";
const KeyValue kQuitYes = "j";
const std::string kQuitQuestionStart = "Wirklich beenden";

// Searches row by row from the top and returns the first cell where both glyph and colour match.
// Callers take row 0 as not found.
SeenSpot FindGlyph(const Screen& screen, CellMemory& memory, int first_column, int last_column,
                   char glyph, int colour) {
    for (int row = 5; row <= 22; ++row)
        for (int column = first_column; column <= last_column; ++column)
            if (const auto cell = memory.At(screen, row, column);
                cell && cell->character == static_cast<std::uint8_t>(glyph) &&
                ForegroundOf(cell->attribute) == colour)
                return {row, column};
    return {};
}

// The row a person walks to, one step: the key for down, the key for up, or none when there.
KeyValue StepTowards(int row, int target, const KeyValue& down, const KeyValue& up) {
    if (target > row)
        return down;
    if (target < row)
        return up;
    return {};
}

// A row of the range at least gap rows from the other's, or the farthest.
int RowAwayFrom(int other, int low, int high, int gap, int pick) {
    std::vector<int> rows;
    for (int row = low; row <= high; ++row)
        if (std::abs(row - other) >= gap)
            rows.push_back(row);
    // Neither range used below gets here: from 5 to 20 one end is always at least 8 rows away,
    // from 9 to 20 at least 6, which covers their gaps of 6 and 4.
    if (rows.empty())
        return other - low > high - other ? low : high;
    return rows[static_cast<std::size_t>(pick) % rows.size()];
}

}  // namespace

SeenPlay ReadPlay(const Screen& screen, CellMemory& memory) {
    SeenPlay play;
    const int message_row = screen.mode() == ScreenMode::Text ? 23 : 24;
    // Play needs both the pitch's mark in the corner and an empty message row; otherwise the
    // figures and the ball stay unset.
    play.play = CharAt(screen, 4, 80) == '\xdf' && RowText(screen, message_row).empty();
    if (!play.play)
        return play;
    // In text mode each figure keeps to one column, so only that column is searched; in graphics
    // mode both may stand anywhere between the nets.
    if (screen.mode() == ScreenMode::Text) {
        play.blue = FindGlyph(screen, memory, 1, 1, '\x02', 1);
        play.brown = FindGlyph(screen, memory, 78, 78, '\x01', 6);
    } else {
        play.blue = FindGlyph(screen, memory, 2, 79, '\x02', 1);
        play.brown = FindGlyph(screen, memory, 2, 79, '\x01', 6);
    }
    play.ball = FindGlyph(screen, memory, 2, 79, 'o', 7);
    return play;
}

void ScriptedHand::WaitForInput(Instant deadline) {
    // A moment already past must not shorten the wait, or every wait would end at once.
    if (next_at_ > platform_.Now())
        deadline = std::min(deadline, next_at_);
    platform_.WaitForInput(deadline);
}

void ScriptedHand::CollectKeys(KeyQueue& queue) {
    const Instant now = platform_.Now();
    if (screen_ != nullptr && now >= next_at_) {
        // The key is pressed before the collection below, so it arrives in this same call.
        KeyValue key = Decide(play_, *screen_, now);
        if (!key.empty())
            platform_.Press(std::move(key));
    }
    platform_.CollectKeys(queue);
}

void ScriptedHand::Show(const Screen& screen) {
    platform_.Show(screen);
    // Only the pointer is kept, so the screen must outlive its use in CollectKeys. It is set even
    // when nothing changed and the reading is skipped.
    screen_ = &screen;
    if (screen.change_count() == seen_change_)
        return;
    seen_change_ = screen.change_count();
    play_ = ReadPlay(screen, memory_);
}

Instant ScriptedHand::After(Instant now, double seconds) const {
    return now + std::chrono::duration_cast<Instant>(std::chrono::duration<double>(seconds));
}

KeyValue ScriptedStriker::Decide(const SeenPlay& play, const Screen& screen, Instant now) {
    // In text mode the question fills the message row, so play is false while it stands; the
    // answer has to come before that check.
    if (RowText(screen, 23).starts_with(kQuitQuestionStart)) {
        next_at_ = After(now, 0.2);
        return kQuitYes;
    }
    if (!play.play || play.ball.row != 0 || play.blue.row == 0 || play.brown.row == 0)
        return {};
    next_at_ = After(now, 0.05);
    if (shots_left_ == 0)
        return kEsc;
    // The target stays fixed until the shot, even if the keeper moves. With the keeper in row 12
    // the choice is 5, 6, 18, 19 or 20, and a pick of 7 gives 7 % 5 = 2, row 18.
    if (target_row_ == 0)
        target_row_ = RowAwayFrom(play.brown.row, 5, 20, 6, Between(0, 15));
    const KeyValue step = StepTowards(play.blue.row, target_row_, "a", "q");
    if (!step.empty())
        return step;
    target_row_ = 0;
    --shots_left_;
    return " ";
}

KeyValue ScriptedKeeper::Decide(const SeenPlay& play, const Screen& screen, Instant now) {
    if (RowText(screen, 23).starts_with(kQuitQuestionStart)) {
        next_at_ = After(now, 0.2);
        return kQuitYes;
    }
    if (!play.play)
        return {};
    if (play.ball.row == 0) {
        // A shot counts as over at the first look in play without the ball after one with it.
        if (in_flight_ && --shots_left_ == 0) {
            next_at_ = After(now, 0.5);
            return kEsc;
        }
        in_flight_ = false;
        return {};
    }
    // The first sight of the ball only starts his reaction time of 0.35 s; after that he takes one
    // step every 0.12 s.
    if (!in_flight_) {
        in_flight_ = true;
        next_at_ = After(now, 0.35);
        return {};
    }
    next_at_ = After(now, 0.12);
    if (play.brown.row == 0)
        return {};
    // He follows the striker's row, not the ball, and stops at the ends of his range: for a
    // striker in row 22 he goes to 20.
    return StepTowards(play.brown.row, std::clamp(play.blue.row, 5, 20), "+", "-");
}

KeyValue ScriptedPlayer1::Decide(const SeenPlay& play, const Screen&, Instant now) {
    if (!play.play || play.blue.row == 0 || play.brown.row == 0) {
        // A message or a screen without play: he takes a breath before he plays on.
        next_at_ = After(now, 0.8);
        return {};
    }
    const SeenSpot& me = play.blue;
    const SeenSpot& other = play.brown;
    const SeenSpot& ball = play.ball;
    if (ball.row != 0) {
        // A ball in the other's row and to his left is taken as the other's shot. He steps into
        // its row only while it is still to his right.
        const bool theirs = ball.row == other.row && ball.column < other.column;
        if (own_shot_ || !theirs || ball.column <= me.column || ball.row < 9 || ball.row > 20)
            return {};
        if (!react_at_) {
            react_at_ = After(now, 0.35);
            next_at_ = *react_at_;
            return {};
        }
        next_at_ = After(now, 0.15);
        return StepTowards(me.row, ball.row, "s", "w");
    }
    own_shot_ = false;
    react_at_.reset();
    next_at_ = After(now, 0.2);
    // A new target is chosen once the other is within one row of it: with target 10, when he
    // reaches row 11.
    if (target_row_ == 0 || std::abs(other.row - target_row_) < 2)
        target_row_ = RowAwayFrom(other.row, 9, 20, 4, Between(0, 11));
    const KeyValue step = StepTowards(me.row, target_row_, "s", "w");
    if (!step.empty())
        return step;
    if (me.column < 12)
        return "d";
    target_row_ = 0;
    // Marks the coming ball as his own so that he does not chase it; the next look in play without
    // a ball clears this.
    own_shot_ = true;
    return " ";
}
