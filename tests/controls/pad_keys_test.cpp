/*
 * Feeds pad buttons, stick positions and chosen times into the pad translation and compares the
 * key values that come out. The table test asks the stateless PadButtonKeys and then a fresh
 * PadKeys the same questions. The later tests keep one PadKeys through a sequence of calls, since
 * the pads' places, the counted number, the held directions and the repeat time carry over from
 * one call to the next. Time is an argument, so nothing here waits for a clock, but the calls
 * within a test depend on their order.
 */
#include "platform/controls/pad_keys.h"

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace {

using namespace std::chrono_literals;
using enum ScreenKind;
using enum PadButton;

const KeyValue kEsc = CharacterKey(27);
const KeyValue kEnter = CharacterKey(13);
// The arrows are extended keys with scan codes; as a character, 72 would be the letter H.
const KeyValue kUp = ExtendedKey(72);
const KeyValue kDown = ExtendedKey(80);
const KeyValue kLeft = ExtendedKey(75);
const KeyValue kRight = ExtendedKey(77);

// The cast keeps a char with its high bit set in 128 to 255 where char is signed.
KeyValue Ch(char c) {
    return CharacterKey(static_cast<unsigned char>(c));
}

using Keys = std::vector<KeyValue>;

// Every button of both pads on every kind of screen that gives anything; all the others give
// nothing. Up and down in the number entry count (their own test below).
struct Row {
    ScreenKind shown;
    // The pad's place, 0 for player 1 and 1 for player 2, not the id it joins with.
    int pad;
    PadButton button;
    Keys keys;
};

// What is left out is tested as well: Duel has no Start row for pad 0, so that button must give
// nothing there, although pad 1's gives Enter.
const std::vector<Row>& Table() {
    static const std::vector<Row> rows = {
        {Menu, 0, A, {Ch('1')}},
        {Menu, 1, A, {Ch('2')}},
        {Menu, 0, X, {Ch('1')}},
        {Menu, 1, X, {Ch('1')}},
        {Menu, 0, Y, {Ch('2')}},
        {Menu, 1, Y, {Ch('2')}},
        {Menu, 0, Start, {kEnter}},
        {Menu, 1, Start, {kEnter}},
        {Menu, 0, Back, {kEsc}},
        {Menu, 1, Back, {kEsc}},

        {NumberEntry, 0, A, {kEnter}},
        {NumberEntry, 1, A, {kEnter}},
        {NumberEntry, 0, Start, {kEnter}},
        {NumberEntry, 1, Start, {kEnter}},
        {NumberEntry, 0, Back, {kEsc}},
        {NumberEntry, 1, Back, {kEsc}},

        {Classic, 0, Up, {Ch('q')}},
        {Classic, 0, Down, {Ch('a')}},
        {Classic, 0, A, {Ch(' ')}},
        {Classic, 1, Up, {Ch('-')}},
        {Classic, 1, Down, {Ch('+')}},
        {Classic, 0, Start, {kEnter}},
        {Classic, 1, Start, {kEnter}},
        {Classic, 0, Back, {kEsc}},
        {Classic, 1, Back, {kEsc}},

        {Duel, 0, Up, {Ch('w')}},
        {Duel, 0, Down, {Ch('s')}},
        {Duel, 0, Left, {Ch('a')}},
        {Duel, 0, Right, {Ch('d')}},
        {Duel, 0, A, {Ch(' ')}},
        {Duel, 1, Up, {kUp}},
        {Duel, 1, Down, {kDown}},
        {Duel, 1, Left, {kLeft}},
        {Duel, 1, Right, {kRight}},
        {Duel, 1, A, {kEnter}},
        {Duel, 1, Start, {kEnter}},
        {Duel, 0, Back, {kEsc}},
        {Duel, 1, Back, {kEsc}},

        {QuitQuestion, 0, A, {Ch('j')}},
        {QuitQuestion, 1, A, {Ch('j')}},
        {QuitQuestion, 0, B, {Ch('n')}},
        {QuitQuestion, 1, B, {Ch('n')}},
        {QuitQuestion, 0, Start, {kEnter}},
        {QuitQuestion, 1, Start, {kEnter}},
        {QuitQuestion, 0, Back, {kEsc}},
        {QuitQuestion, 1, Back, {kEsc}},
    };
    return rows;
}

TEST(PadKeys, EveryButtonOfBothPadsOnEveryScreen) {
    // Keyed by the whole combination; a second row for the same one would silently replace the
    // first.
    std::map<std::tuple<ScreenKind, int, PadButton>, Keys> expected;
    for (const Row& row : Table())
        expected[{row.shown, row.pad, row.button}] = row.keys;
    for (ScreenKind shown : kScreenKinds) {
        for (int pad = 0; pad < kPlayingPads; ++pad) {
            for (PadButton button : kPadButtons) {
                const auto found = expected.find({shown, pad, button});
                // A combination without a row wants an empty list, so a key that comes out
                // unexpectedly fails like a missing one.
                const Keys want = found == expected.end() ? Keys{} : found->second;
                // Up and Down in the number entry are checked here too and must give nothing: the
                // count lives in PadKeys, not in this function.
                EXPECT_EQ(PadButtonKeys(pad, button, shown), want)
                    << ScreenKindName(shown) << ", pad " << pad << ", button "
                    << static_cast<int>(button);
                // The stateful pads give the same on a first press.
                if (shown == NumberEntry && (button == Up || button == Down))
                    continue;
                // New for each combination, so no hold or count is left from the one before. Id 10
                // joins first and gets place 0, id 11 gets place 1, which makes 10 + pad the id
                // for a place.
                PadKeys pads;
                pads.Joined(10);
                pads.Joined(11);
                EXPECT_EQ(pads.Button(10 + pad, button, true, shown, 0s), want);
                EXPECT_EQ(pads.Button(10 + pad, button, false, shown, 0s), Keys{})
                    << "a release gives nothing";
            }
        }
    }
}

TEST(PadKeys, TheEntryCountsANumberAndAConfirms) {
    PadKeys pads;
    pads.Joined(0);
    pads.Joined(1);
    // Returns the keys of the press and releases at once, so that the next call is a new press and
    // not a hold.
    const auto press = [&](int pad, PadButton button) {
        Keys keys = pads.Button(pad, button, true, NumberEntry, 0s);
        pads.Button(pad, button, false, NumberEntry, 0s);
        return keys;
    };
    EXPECT_EQ(press(0, Down), (Keys{kEsc})) << "never below 0, the empty entry";
    // A step sends Esc and then the whole new number, not just the digit that changed.
    EXPECT_EQ(press(0, Up), (Keys{kEsc, Ch('1')}));
    EXPECT_EQ(press(1, Up), (Keys{kEsc, Ch('2')})) << "both pads count the one number";
    // Eight steps take the number from 2 to 10, so the next press gives 11 and shows that both
    // digits are sent.
    for (int i = 0; i < 8; ++i)
        press(0, Up);
    EXPECT_EQ(press(0, Up), (Keys{kEsc, Ch('1'), Ch('1')}));
    EXPECT_EQ(press(0, Down), (Keys{kEsc, Ch('1'), Ch('0')}));
    // Enter alone: the digits went out with the last step, here the 10.
    EXPECT_EQ(press(1, A), (Keys{kEnter}));
    // The next entry starts from nothing again.
    EXPECT_EQ(pads.Button(0, Up, true, Classic, 0s), (Keys{Ch('q')}));
    pads.Button(0, Up, false, Classic, 0s);
    // Carrying on from 10 would give Esc, 1, 1.
    EXPECT_EQ(press(0, Up), (Keys{kEsc, Ch('1')}));
}

TEST(PadKeys, AHeldDirectionRepeatsLikeAHeldKey) {
    PadKeys pads;
    EXPECT_EQ(pads.NextRepeat(), std::nullopt);
    // Pad 7 never called Joined; its first button gives it the free place of player 1, whose Down
    // is the a.
    EXPECT_EQ(pads.Button(7, Down, true, Classic, 1s), (Keys{Ch('a')}));
    EXPECT_EQ(pads.NextRepeat(), 1s + PadKeys::kRepeatDelay);
    // The due time itself counts: one millisecond before it nothing comes, exactly at it the key
    // does.
    EXPECT_EQ(pads.Repeats(Classic, 1s + PadKeys::kRepeatDelay - 1ms), Keys{});
    EXPECT_EQ(pads.Repeats(Classic, 1s + PadKeys::kRepeatDelay), (Keys{Ch('a')}));
    EXPECT_EQ(pads.NextRepeat(), 1s + PadKeys::kRepeatDelay + PadKeys::kRepeatInterval);
    // Late by many intervals: one key, and the next one an interval from now.
    const Instant late = 5s;
    EXPECT_EQ(pads.Repeats(Classic, late), (Keys{Ch('a')}));
    EXPECT_EQ(pads.NextRepeat(), late + PadKeys::kRepeatInterval) << "due again from now on";
    // It follows the screen: the same hold in the duel walks player 1 down.
    EXPECT_EQ(pads.Repeats(Duel, late + PadKeys::kRepeatInterval), (Keys{Ch('s')}));
    EXPECT_EQ(pads.Button(7, Down, false, Classic, 6s), Keys{});
    EXPECT_EQ(pads.NextRepeat(), std::nullopt);
    // Without a hold, even a call long after the old due time gives nothing.
    EXPECT_EQ(pads.Repeats(Classic, 10s), Keys{});
}

TEST(PadKeys, TheLatestDirectionWinsAndReleasingItGoesBackToTheStick) {
    PadKeys pads;
    // Positive y is down. A stick pushed far enough acts like a pressed direction button and gives
    // its key at once.
    EXPECT_EQ(pads.Stick(3, 0, 30000, Duel, 0s), (Keys{Ch('s')}));
    EXPECT_EQ(pads.Stick(3, 0, 31000, Duel, 10ms), Keys{}) << "held, not pressed again";
    EXPECT_EQ(pads.Button(3, Right, true, Duel, 20ms), (Keys{Ch('d')}));
    // Letting go of Right sends no key. Down takes over with a full delay counted from 30 ms, not
    // from the stick's own start at 0 s.
    EXPECT_EQ(pads.Button(3, Right, false, Duel, 30ms), Keys{});
    EXPECT_EQ(pads.NextRepeat(), 30ms + PadKeys::kRepeatDelay) << "the stick's down again";
    EXPECT_EQ(pads.Repeats(Duel, 1s), (Keys{Ch('s')}));
    // Centring the stick is its release; with no button held either, no repeat is left.
    EXPECT_EQ(pads.Stick(3, 0, 0, Duel, 1s), Keys{});
    EXPECT_EQ(pads.NextRepeat(), std::nullopt);
}

TEST(PadKeys, TheStickTakesTheLargerAxisWithSomeHysteresis) {
    const std::optional<PadButton> none;
    struct Case {
        int x, y;
        // The direction held before this reading goes in as an argument, since StickDirection
        // keeps no state of its own.
        std::optional<PadButton> held, want;
    };
    // From rest, 16000 is enough and 15999 is not. Once a direction is held, smaller values do:
    // 10000 keeps Right, 7999 drops it, and 9000 on the other axis is enough to turn to Down. In
    // the corner case -32768 beats 32767 by one, so sizes must be compared without overflowing on
    // the negative end.
    const Case cases[] = {
        {0, 0, none, none},
        {15999, 0, none, none},
        {16000, 0, none, Right},
        {-20000, 0, none, Left},
        {0, -20000, none, Up},
        {0, 20000, none, Down},
        {-32768, 32767, none, Left},  // the larger axis
        {20000, -25000, none, Up},
        {10000, 0, Right, Right},  // held until it comes most of the
                                   // way back
        {7999, 0, Right, none},
        {0, 9000, Right, Down},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(StickDirection(c.x, c.y, c.held), c.want) << c.x << ", " << c.y;
    }
}

TEST(PadKeys, PadsTakeTheFreePlacesAndARemovedPadLetsGo) {
    PadKeys pads;
    pads.Joined(40);
    pads.Joined(41);
    EXPECT_EQ(pads.Button(42, A, true, Menu, 0s), Keys{}) << "a third pad has no place";
    EXPECT_EQ(pads.Button(41, A, true, Menu, 0s), (Keys{Ch('2')}));
    EXPECT_EQ(pads.Button(40, Down, true, Duel, 0s), (Keys{Ch('s')}));
    EXPECT_EQ(pads.Button(41, Down, true, Duel, 0s), (Keys{kDown}));
    // Leaving frees the place and also drops the hold, as no release will come from this pad any
    // more.
    pads.Left(40);
    EXPECT_EQ(pads.Repeats(Duel, 1s), (Keys{kDown})) << "player 1's held direction is gone";
    // A pad that comes next is player 1, as the place is free; player 2 stays player 2.
    EXPECT_EQ(pads.Button(42, A, true, Menu, 2s), (Keys{Ch('1')}));
    EXPECT_EQ(pads.Button(41, A, true, Menu, 2s), (Keys{Ch('2')}));
    // Pad 41 has held Down since 0 s without a release, so its removal has to end the repeat.
    pads.Left(41);
    EXPECT_EQ(pads.NextRepeat(), std::nullopt);
}

// At the seat of a joined game the one who plays is player 2: the first pad is his, a second
// one player 1's.
TEST(PadKeys, AtTheSeatTheFirstPadIsPlayerTwo) {
    // Only the order in which places are filled is turned round: pad 7 gets player 2's, pad 8 then
    // player 1's.
    PadKeys pads = PadKeys::PlayerTwoFirst();
    pads.Joined(7);
    EXPECT_EQ(pads.Button(7, Up, true, Duel, 0s), (Keys{kUp}));
    EXPECT_EQ(pads.Button(8, Up, true, Duel, 0s), (Keys{Ch('w')}));
    pads.Left(7);
    // Pad 8 keeps player 1's place; the newcomer does not push it over.
    EXPECT_EQ(pads.Button(9, A, true, Menu, 1s), (Keys{Ch('2')})) << "player 2's place is free";
}

}  // namespace
