#include "computer/computer_player.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <vector>

namespace {

constexpr KeyConstant kKeeperUp = "-";
constexpr KeyConstant kKeeperDown = "+";
constexpr KeyConstant kStrikerUp = "q";
constexpr KeyConstant kStrikerDown = "a";
constexpr KeyConstant kStrikerShoots = " ";
constexpr KeyConstant kPlayer2Up = KeyConstant::Extended(ScanCode::kUp);
constexpr KeyConstant kPlayer2Down = KeyConstant::Extended(ScanCode::kDown);
constexpr KeyConstant kPlayer2Left = KeyConstant::Extended(ScanCode::kLeft);
constexpr KeyConstant kPlayer2Right = KeyConstant::Extended(ScanCode::kRight);
constexpr KeyConstant kPlayer2Shoots = "\r";

// The rows of the nets: the classic keeper's rows and the rows a classic shot can score from;
// in the duel the rows a shot can score from, within the rows the players walk on.
constexpr int kClassicNetTop = 5;
constexpr int kClassicNetBottom = 20;
constexpr int kDuelFieldTop = 5;
constexpr int kDuelFieldBottom = 22;
constexpr int kDuelNetTop = 9;
constexpr int kDuelNetBottom = 20;
constexpr int kDuelPlayer2LeftmostColumn = 15;
constexpr int kDuelPlayer2RightmostColumn = 77;
// What the duel's player 2 reacts to: the other's row, or a ball of the other's in a row.
constexpr int kBallInRow = 100;

Instant After(Instant now, double seconds) {
    return now + std::chrono::duration_cast<Instant>(std::chrono::duration<double>(seconds));
}

// A person's times vary: a reaction or a key interval is 0.8 to 1.25 times its mean.
double Varied(Dice& dice, double mean_s) {
    return mean_s * (0.8 + 0.45 * dice.Uniform());
}

// True once a reaction time has passed since this was first asked, and then starts afresh.
bool ReactionOver(Instant now, const Skill& skill, Mind& mind) {
    if (!mind.react_at)
        mind.react_at = After(now, Varied(mind.dice, skill.reaction_s));
    if (now < *mind.react_at)
        return false;
    mind.react_at.reset();
    return true;
}

// Notices that what it wants to follow has changed and reacts to it a reaction time later: true
// at the moment it reacts. A change that is undone before then goes unnoticed.
bool Reacts(int want, Instant now, const Skill& skill, Mind& mind) {
    if (want == mind.reacted_to) {
        mind.react_at.reset();
        return false;
    }
    if (!ReactionOver(now, skill, mind))
        return false;
    mind.reacted_to = want;
    return true;
}

// The row it heads for when it means to go to row: now and then a row or two off.
int Misjudged(int row, int low, int high, const Skill& skill, Dice& dice) {
    if (dice.Uniform() >= skill.misjudge_chance)
        return row;
    const int off = dice.Between(1, 2) * (dice.Uniform() < 0.5 ? -1 : 1);
    return row + off >= low && row + off <= high ? row + off : row - off;
}

bool Ready(Instant now, const Mind& mind) {
    return now >= mind.next_key_at;
}

KeyValue Press(KeyConstant key, Instant now, const Skill& skill, Mind& mind) {
    mind.next_key_at = After(now, Varied(mind.dice, skill.key_interval_s));
    return KeyValue(key.View());
}

// A poor aim: a row near the other's.
int HastyAim(int other_row, int low, int high, Dice& dice) {
    return std::clamp(other_row + dice.Between(-2, 2), low, high);
}

// A row from low to high at least gap rows from the other's, or else one as far as can be.
int AimAwayFrom(int other_row, int low, int high, int gap, Dice& dice) {
    std::vector<int> rows;
    for (int row = low; row <= high; ++row)
        if (std::abs(row - other_row) >= gap)
            rows.push_back(row);
    if (rows.empty())
        rows.push_back(other_row - low > high - other_row ? low : high);
    return rows[static_cast<std::size_t>(dice.Between(0, static_cast<int>(rows.size()) - 1))];
}

// The classic keeper follows the striker's row, and the ball's, which is the same.
KeyValue ClassicKeeperKey(const Skill& skill, const Sight& sight, Instant now, Mind& mind) {
    if (!sight.striker.seen())
        return {};
    const int want = std::clamp(sight.striker.row, kClassicNetTop, kClassicNetBottom);
    if (Reacts(want, now, skill, mind))
        mind.target_row = Misjudged(want, kClassicNetTop, kClassicNetBottom, skill, mind.dice);
    const int row = sight.keeper.row;
    if (!sight.keeper.seen() || mind.target_row == 0 || mind.target_row == row || !Ready(now, mind))
        return {};
    return Press(mind.target_row > row ? kKeeperDown : kKeeperUp, now, skill, mind);
}

// The classic striker takes a look at the keeper, picks a row away from him, walks there and
// shoots, unless the keeper has come near by then and he still has the patience to aim anew.
KeyValue ClassicStrikerKey(const Skill& skill, const Sight& sight, Instant now, Mind& mind) {
    if (sight.ball.seen()) {
        mind.target_row = 0;
        return {};
    }
    if (!sight.striker.seen() || !sight.keeper.seen())
        return {};
    const int keeper = sight.keeper.row;
    if (mind.target_row == 0) {
        if (!ReactionOver(now, skill, mind))
            return {};
        // A hasty striker shoots near the keeper and does not think again.
        const bool hasty = mind.dice.Uniform() < skill.misjudge_chance;
        mind.target_row = hasty ? HastyAim(keeper, kClassicNetTop, kClassicNetBottom, mind.dice)
                                : AimAwayFrom(keeper, kClassicNetTop, kClassicNetBottom,
                                              skill.striker_gap, mind.dice);
        mind.re_aims_left = hasty ? 0 : skill.re_aims;
    }
    const int row = sight.striker.row;
    if (!Ready(now, mind))
        return {};
    if (row != mind.target_row)
        return Press(mind.target_row > row ? kStrikerDown : kStrikerUp, now, skill, mind);
    if (2 * std::abs(keeper - row) < skill.striker_gap && mind.re_aims_left > 0) {
        if (ReactionOver(now, skill, mind)) {
            --mind.re_aims_left;
            mind.target_row = AimAwayFrom(keeper, kClassicNetTop, kClassicNetBottom,
                                          skill.striker_gap, mind.dice);
        }
        return {};
    }
    mind.target_row = 0;
    return Press(kStrikerShoots, now, skill, mind);
}

// Whose ball flies: a ball beside a player on his row, towards the other's net, is his; when
// both could have shot it, player 2 knows whether he did.
bool OwnBall(const Sight& sight, const Mind& mind) {
    const Spot& ball = sight.ball;
    const bool mine = ball.row == sight.player2.row && ball.column < sight.player2.column;
    const bool theirs = ball.row == sight.player1.row && ball.column > sight.player1.column;
    return mine == theirs ? mind.own_ball : mine;
}

// In the other's flight player 2 is the keeper: he steps into the ball's row, ahead of the ball,
// and never sideways into it.
KeyValue DuelKeeperKey(const Skill& skill, const Sight& sight, Instant now, Mind& mind) {
    const Spot& ball = sight.ball;
    const Spot& me = sight.player2;
    if (ball.row < kDuelNetTop || ball.row > kDuelNetBottom || ball.column >= me.column)
        return {};
    if (Reacts(kBallInRow + ball.row, now, skill, mind))
        mind.target_row = Misjudged(ball.row, kDuelFieldTop, kDuelFieldBottom, skill, mind.dice);
    if (mind.target_row == 0 || mind.target_row == me.row || !Ready(now, mind))
        return {};
    return Press(mind.target_row > me.row ? kPlayer2Down : kPlayer2Up, now, skill, mind);
}

void ChooseDuelAim(int other_row, const Skill& skill, Mind& mind) {
    mind.target_row =
        mind.dice.Uniform() < skill.misjudge_chance
            ? HastyAim(other_row, kDuelNetTop, kDuelNetBottom, mind.dice)
            : AimAwayFrom(other_row, kDuelNetTop, kDuelNetBottom, skill.striker_gap, mind.dice);
    mind.target_column = std::clamp(skill.attack_column + mind.dice.Between(-3, 3),
                                    kDuelPlayer2LeftmostColumn, kDuelPlayer2RightmostColumn);
    mind.reacted_to = other_row;
}

// Between the flights player 2 attacks: he goes near enough to the far net, to a row away from
// player 1, and shoots when player 1 is not in his row.
KeyValue DuelAttackKey(const Skill& skill, const Sight& sight, Instant now, Mind& mind) {
    const Spot& me = sight.player2;
    const int other = sight.player1.row;
    if (mind.target_row == 0) {
        if (!ReactionOver(now, skill, mind))
            return {};
        ChooseDuelAim(other, skill, mind);
    } else if (Reacts(other, now, skill, mind) &&
               std::abs(other - mind.target_row) <= skill.duel_shot_gap) {
        ChooseDuelAim(other, skill, mind);
    }
    if (!Ready(now, mind))
        return {};
    // Forward first: the row is chosen afresh after every flight, the way forward stays.
    if (me.column != mind.target_column)
        return Press(mind.target_column < me.column ? kPlayer2Left : kPlayer2Right, now, skill,
                     mind);
    if (me.row != mind.target_row)
        return Press(mind.target_row > me.row ? kPlayer2Down : kPlayer2Up, now, skill, mind);
    if (std::abs(other - me.row) < skill.duel_shot_gap) {
        mind.target_row = 0;
        return {};
    }
    mind.target_row = 0;
    mind.own_ball = true;
    return Press(kPlayer2Shoots, now, skill, mind);
}

KeyValue DuelKey(const Skill& skill, const Sight& sight, Instant now, Mind& mind) {
    if (!sight.player1.seen() || !sight.player2.seen())
        return {};
    if (sight.ball.seen())
        return OwnBall(sight, mind) ? KeyValue{} : DuelKeeperKey(skill, sight, now, mind);
    mind.own_ball = false;
    if (mind.reacted_to >= kBallInRow) {
        mind.reacted_to = 0;
        mind.target_row = 0;
    }
    return DuelAttackKey(skill, sight, now, mind);
}

}  // namespace

double Dice::Uniform() {
    // splitmix64
    state_ += 0x9e3779b97f4a7c15ULL;
    std::uint64_t z = state_;
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    z ^= z >> 31;
    return static_cast<double>(z >> 11) * 0x1.0p-53;
}

int Dice::Between(int low, int high) {
    return low + static_cast<int>(Uniform() * (high - low + 1));
}

KeyValue NextKey(const ComputerPlayer& player, const Sight& sight, Instant now, Mind& mind) {
    switch (sight.scene) {
        case Scene::ClassicPlay:
            return player.classic_role == ClassicRole::Keeper
                       ? ClassicKeeperKey(player.skill, sight, now, mind)
                       : ClassicStrikerKey(player.skill, sight, now, mind);
        case Scene::DuelPlay:
            return DuelKey(player.skill, sight, now, mind);
        case Scene::Other:
            break;
    }
    return {};
}

std::optional<Instant> NextMoment(const Sight& sight, const Mind& mind, Instant now) {
    if (sight.scene == Scene::Other)
        return std::nullopt;
    std::optional<Instant> next;
    for (const auto moment : {mind.react_at, std::optional<Instant>(mind.next_key_at)})
        if (moment && *moment > now && (!next || *moment < *next))
            next = moment;
    return next;
}
