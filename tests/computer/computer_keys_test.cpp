// The computer sees only the screen and presses only its role's keys, only in play: screens
// with the figures moved by hand give keys that follow them, and whole matches from the menu
// show every key it sent, each beside the screen it was sent on.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "computer/computer_seat.h"
#include "computer/scripted_hands.h"
#include "computer/sight.h"
#include "program/main_menu.h"
#include "support/support.h"

namespace {

const KeyValue kUp = ExtendedKey(ScanCode::kUp);
const KeyValue kDown = ExtendedKey(ScanCode::kDown);
const KeyValue kLeft = ExtendedKey(ScanCode::kLeft);
const KeyValue kRight = ExtendedKey(ScanCode::kRight);

// A skill without chance: it never misjudges, so one picture gives one key.
Skill SureSkill() {
    Skill skill = SkillOf(ComputerLevel::Hard);
    skill.misjudge_chance = 0;
    return skill;
}

Instant Seconds(double s) {
    return std::chrono::duration_cast<Instant>(std::chrono::duration<double>(s));
}

// The screen of a match from the menu, when the game first waits with the pitch drawn.
Screen PitchOf(const std::string& menu_choice, const std::string& win_target) {
    ScriptedPlatform platform;
    Screen pitch;
    platform.TypeWhenIdle(menu_choice);
    platform.TypeWhenIdle(win_target);
    platform.WhenIdle([&](const Screen& screen) { pitch = screen; });
    RunGame(platform, MainMenu);
    return pitch;
}

const Screen& ClassicPitch() {
    static const Screen pitch = PitchOf("1", "\r");
    return pitch;
}
const Screen& DuelField() {
    static const Screen pitch = PitchOf("2", "3\r");
    return pitch;
}

// A figure moved by hand: its glyph off one cell and into another, as the game draws it.
void MoveGlyph(Screen& screen, int from_row, int from_column, int to_row, int to_column) {
    const Cell figure = screen.cell(from_row, from_column);
    const bool graphics = screen.mode() == ScreenMode::Graphics;
    std::uint8_t character = figure.character;
    std::uint8_t attribute = figure.attribute;
    if (graphics) {
        const auto cell = CellAt(screen, from_row, from_column);
        ASSERT_TRUE(cell.has_value());
        character = cell->character;
        attribute = cell->attribute;
    }
    screen.PutGlyph(from_row, from_column, ' ', 0x07);
    screen.PutGlyph(to_row, to_column, character, attribute);
}

// The first key the player presses when it looks at the screen again and again for a few
// seconds, the empty value for none.
KeyValue FirstKey(const ComputerPlayer& player, const Screen& screen) {
    Mind mind(1);
    const Sight sight = ReadSight(screen);
    for (double t = 0; t < 5; t += 0.01) {
        KeyValue key = NextKey(player, sight, Seconds(t), mind);
        if (!key.empty())
            return key;
    }
    return {};
}

TEST(ComputerSight, ReadsTheFiguresWhereTheScreenShowsThem) {
    Screen classic = ClassicPitch();
    MoveGlyph(classic, 12, 1, 18, 1);
    MoveGlyph(classic, 12, 78, 7, 78);
    const Sight seen = ReadSight(classic);
    EXPECT_EQ(seen.scene, Scene::ClassicPlay);
    EXPECT_EQ(seen.striker, (Spot{18, 1}));
    EXPECT_EQ(seen.keeper, (Spot{7, 78}));
    EXPECT_FALSE(seen.ball.seen());

    Screen duel = DuelField();
    MoveGlyph(duel, 14, 4, 9, 30);
    MoveGlyph(duel, 14, 77, 20, 50);
    duel.PutGlyph(9, 33, 'o', 7);
    const Sight seen_duel = ReadSight(duel);
    EXPECT_EQ(seen_duel.scene, Scene::DuelPlay);
    EXPECT_EQ(seen_duel.player1, (Spot{9, 30}));
    EXPECT_EQ(seen_duel.player2, (Spot{20, 50}));
    EXPECT_EQ(seen_duel.ball, (Spot{9, 33}));
}

TEST(ComputerSight, SeesNoPlayOnTheMenuTheEntryAMessageOrTheQuitQuestion) {
    ScriptedPlatform platform;
    std::vector<Screen> others;
    const auto keep = [&](const Screen& screen) { others.push_back(screen); };
    platform.WhenIdle(keep);  // the menu
    platform.TypeWhenIdle("1");
    platform.WhenIdle(keep);  // the number entry of the win target
    platform.TypeWhenIdle("\r ");
    platform.AtShow(RowIs(23, "Gehalten !!!"), {}, keep);
    platform.TypeWhenIdle("\x1b");
    platform.WhenIdle(keep);  // the quit question
    RunGame(platform, MainMenu);
    ASSERT_EQ(others.size(), 4u);
    for (const Screen& screen : others) {
        EXPECT_EQ(ReadSight(screen).scene, Scene::Other) << ScreenText(screen);
        for (ClassicRole role : {ClassicRole::Keeper, ClassicRole::Striker})
            EXPECT_EQ(FirstKey({role, SureSkill()}, screen), "") << ScreenText(screen);
    }
}

// The classic keeper goes where the striker is, the striker away from the keeper.
TEST(ComputerSight, ClassicKeysFollowTheFiguresMovedByHand) {
    struct Case {
        ClassicRole role;
        int striker_row;
        int keeper_row;
        KeyValue key;
    };
    const Case cases[] = {
        {ClassicRole::Keeper, 18, 12, "+"},  {ClassicRole::Keeper, 6, 12, "-"},
        {ClassicRole::Keeper, 22, 19, "+"},  {ClassicRole::Keeper, 22, 20, ""},
        {ClassicRole::Keeper, 12, 12, ""},   {ClassicRole::Striker, 5, 5, "a"},
        {ClassicRole::Striker, 20, 20, "q"}, {ClassicRole::Striker, 5, 13, " "},
    };
    for (const Case& c : cases) {
        Screen screen = ClassicPitch();
        MoveGlyph(screen, 12, 1, c.striker_row, 1);
        MoveGlyph(screen, 12, 78, c.keeper_row, 78);
        EXPECT_EQ(FirstKey({c.role, SureSkill()}, screen), c.key)
            << "striker " << c.striker_row << ", keeper " << c.keeper_row;
    }
}

// Player 2 steps into the row of player 1's ball while it is still in front of him, and
// otherwise first walks towards player 1's net.
TEST(ComputerSight, DuelKeysFollowTheFiguresMovedByHand) {
    struct Case {
        int player1_row;
        int player2_row;
        int player2_column;
        int ball_column;  // 0: no ball; else on player 1's row
        KeyValue key;
    };
    const Case cases[] = {
        {16, 12, 60, 20, kDown}, {10, 18, 60, 20, kUp}, {14, 14, 60, 20, ""},
        {16, 12, 60, 70, ""},    {6, 12, 60, 20, ""},   {14, 14, 77, 0, kLeft},
        {14, 14, 20, 0, kRight},
    };
    for (const Case& c : cases) {
        Screen screen = DuelField();
        MoveGlyph(screen, 14, 4, c.player1_row, 10);
        MoveGlyph(screen, 14, 77, c.player2_row, c.player2_column);
        if (c.ball_column != 0)
            screen.PutGlyph(c.player1_row, c.ball_column, 'o', 7);
        EXPECT_EQ(FirstKey({ClassicRole::Keeper, SureSkill()}, screen), c.key)
            << "player 1 row " << c.player1_row << ", player 2 " << c.player2_row << ","
            << c.player2_column << ", ball " << c.ball_column;
    }
}

// With nothing to react to, the seat lets the game wait as long as the platform below allows; its
// own moments still cut a wait short (WaitForInput).
TEST(ComputerSeat, IdleWaitsAsLongAsThePlatformBelowAllows) {
    ScriptedPlatform platform;
    ComputerSeat seat(platform, {ClassicRole::Keeper, SureSkill()}, 1);
    EXPECT_EQ(seat.IdleWaitLimit(), platform.IdleWaitLimit());
    platform.AllowIdleWaits(std::chrono::seconds(1));
    EXPECT_EQ(seat.IdleWaitLimit(), std::chrono::seconds(1));
}

// The seat presses one key, then waits until a picture could show what it did: the console
// must have collected keys once more (and so polled the key) and shown the screen since. A wait
// for input ends when the computer's reaction is over.
TEST(ComputerSeat, OneKeyAtATimeEachSeenBeforeTheNext) {
    ScriptedPlatform platform;
    platform.WhenIdle([](const Screen&) { return false; }, [](const Screen&) {});
    const Skill skill = SureSkill();
    ComputerSeat seat(platform, {ClassicRole::Keeper, skill}, 1);
    Screen screen = ClassicPitch();
    MoveGlyph(screen, 12, 1, 18, 1);
    KeyQueue queue;
    const auto idle_pass = [&] {
        seat.WaitForInput(platform.Now() + std::chrono::milliseconds(100));
        seat.CollectKeys(queue);
    };
    seat.Show(screen);
    for (int pass = 0; pass < 50 && queue.Empty(); ++pass) {
        idle_pass();
        seat.Show(screen);
    }
    ASSERT_EQ(queue.Size(), 1u);
    EXPECT_EQ(queue.Pop(), "+");
    const double pressed_s = std::chrono::duration<double>(platform.Now()).count();
    EXPECT_GE(pressed_s, 0.8 * skill.reaction_s);
    EXPECT_LE(pressed_s, 1.25 * skill.reaction_s);

    // Collections without a picture since: no second key, however long it takes.
    for (int pass = 0; pass < 20; ++pass)
        idle_pass();
    EXPECT_TRUE(queue.Empty());

    // The picture with the keeper a row lower: the next key, one key interval after the first.
    MoveGlyph(screen, 12, 78, 13, 78);
    seat.Show(screen);
    idle_pass();
    ASSERT_EQ(queue.Size(), 1u);
    EXPECT_EQ(queue.Pop(), "+");
}

// A platform that notes the keys the platform below it hands over, and the screen last shown.
class KeyTap final : public Platform {
  public:
    struct Sent {
        KeyValue key;
        bool in_play = false;
    };
    explicit KeyTap(Platform& inner) : inner_(inner) {}

    Instant Now() override { return inner_.Now(); }
    double LocalTimeOfDaySeconds() override { return inner_.LocalTimeOfDaySeconds(); }
    void SleepUntil(Instant deadline) override { inner_.SleepUntil(deadline); }
    void WaitForInput(Instant deadline) override { inner_.WaitForInput(deadline); }
    void CollectKeys(KeyQueue& queue) override {
        KeyQueue arrived;
        inner_.CollectKeys(arrived);
        while (!arrived.Empty()) {
            KeyValue key = arrived.Pop();
            sent.push_back({key, in_play_});
            queue.Push(std::move(key));
        }
    }
    void Show(const Screen& screen) override {
        inner_.Show(screen);
        in_play_ = ReadPlay(screen, memory_).play;
    }
    void Bell() override { inner_.Bell(); }
    void WakeUp() override { inner_.WakeUp(); }

    std::vector<Sent> sent;

  private:
    Platform& inner_;
    CellMemory memory_;
    bool in_play_ = false;
};

// The computer's keys: those above its seat that did not come from below it.
std::vector<KeyTap::Sent> ComputerKeys(const KeyTap& above, const KeyTap& below) {
    std::multiset<KeyValue> human;
    for (const auto& sent : below.sent)
        human.insert(sent.key);
    std::vector<KeyTap::Sent> computer;
    for (const auto& sent : above.sent) {
        const auto found = human.find(sent.key);
        if (found != human.end())
            human.erase(found);
        else
            computer.push_back(sent);
    }
    return computer;
}

TEST(ComputerKeys, OnlyItsRolesKeysAndOnlyInPlay) {
    struct Case {
        std::string name;
        std::string menu_choice;
        ClassicRole role;
        std::set<KeyValue> keys;
    };
    const Case cases[] = {
        {"classic keeper", "1", ClassicRole::Keeper, {"+", "-"}},
        {"classic striker", "1", ClassicRole::Striker, {"q", "a", " "}},
        {"duel player 2", "2", ClassicRole::Keeper, {kUp, kDown, kLeft, kRight, "\r"}},
    };
    for (const Case& c : cases) {
        for (int level = 1; level <= 3; ++level) {
            ScriptedPlatform platform;
            platform.TypeWhenIdle(c.menu_choice);
            platform.TypeWhenIdle(c.menu_choice == "1" ? "\r" : "3\r");
            platform.WhenIdle([](const Screen&) { return false; }, [](const Screen&) {});
            std::unique_ptr<ScriptedHand> hand;
            if (c.menu_choice == "2")
                hand = std::make_unique<ScriptedPlayer1>(platform, 5);
            else if (c.role == ClassicRole::Keeper)
                hand = std::make_unique<ScriptedStriker>(platform, 30, 5);
            else
                hand = std::make_unique<ScriptedKeeper>(platform, 30, 5);
            KeyTap below(*hand);
            ComputerSeat seat(below, {c.role, SkillOf(static_cast<ComputerLevel>(level))}, 9);
            KeyTap above(seat);
            const GameRun run = RunGame(platform, above, MainMenu);
            EXPECT_EQ(run.ending, Ending::ProgramEnd) << c.name << " " << level;
            const auto computer = ComputerKeys(above, below);
            EXPECT_GT(computer.size(), 30u) << c.name << " " << level;
            for (const auto& sent : computer) {
                EXPECT_TRUE(c.keys.contains(sent.key)) << c.name << " " << level;
                EXPECT_TRUE(sent.in_play) << c.name << " " << level;
            }
        }
    }
}

}  // namespace
