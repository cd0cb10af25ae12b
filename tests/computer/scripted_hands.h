// Scripted people to play against the computer in virtual time: each is a platform around the
// scripted one that reads the screen by the tests' own helpers, never by the computer's, and
// presses its keys through the scripted platform at a fixed human pace, with dice of its own.
//
//     ScriptedPlatform platform;
//     ScriptedStriker striker(platform, 1000, seed);          // 1000 aimed shots, then Esc, J
//     ComputerSeat seat(striker, keeper, seed);
//     RunGame(platform, seat, classic::Match);
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <random>

#include "console/platform.h"
#include "platform/scripted/scripted_platform.h"

// The figures and the ball as the tests read them off either pitch; row 0 when not shown.
struct SeenSpot {
    int row = 0;
    int column = 0;
};
struct SeenPlay {
    bool play = false;  // a pitch with its message row blank
    SeenSpot blue;      // the classic striker, the duel's player 1
    SeenSpot brown;     // the classic keeper, the duel's player 2
    SeenSpot ball;
};
// What each cell of a screen shows, read again only when it has changed: the duel's cells are
// read off their pixels, which takes a while.
class CellMemory {
  public:
    std::optional<Cell> At(const Screen& screen, int row, int column);

  private:
    struct Remembered {
        std::uint64_t changed_at = 0;  // 0: never read
        std::optional<Cell> cell;
    };
    std::array<Remembered, kColumns * kMaxRows> cells_{};
    std::uint64_t layout_ = 0;
};

// The play on the screen, read through the memory of that one screen.
SeenPlay ReadPlay(const Screen& screen, CellMemory& memory);

// The parts every scripted hand shares: it passes everything through to the scripted platform,
// looks at each new picture, and at each collection of keys presses what its rule gives then;
// a wait for input ends at its next moment.
class ScriptedHand : public Platform {
  public:
    ScriptedHand(ScriptedPlatform& platform, std::uint64_t seed)
        : platform_(platform), dice_(seed) {}

    Instant Now() override { return platform_.Now(); }
    double LocalTimeOfDaySeconds() override { return platform_.LocalTimeOfDaySeconds(); }
    void SleepUntil(Instant deadline) override { platform_.SleepUntil(deadline); }
    void WaitForInput(Instant deadline) override;
    void CollectKeys(KeyQueue& queue) override;
    void Show(const Screen& screen) override;
    void Bell() override { platform_.Bell(); }
    void WakeUp() override { platform_.WakeUp(); }

  protected:
    // The key to press now, the empty value for none.
    virtual KeyValue Decide(const SeenPlay& play, const Screen& screen, Instant now) = 0;
    Instant After(Instant now, double seconds) const;
    int Between(int low, int high) { return std::uniform_int_distribution(low, high)(dice_); }
    Instant next_at_{0};

  private:
    ScriptedPlatform& platform_;
    std::mt19937_64 dice_;
    const Screen* screen_ = nullptr;
    std::uint64_t seen_change_ = 0;
    CellMemory memory_;
    SeenPlay play_;
};

// A classic striker who aims: he picks a row at least six rows from the keeper (or as far as can
// be), walks there at 20 keys a second and shoots. After the given number of shots he ends the
// match with Esc and J.
class ScriptedStriker final : public ScriptedHand {
  public:
    ScriptedStriker(ScriptedPlatform& platform, int shots, std::uint64_t seed)
        : ScriptedHand(platform, seed), shots_left_(shots) {}

  private:
    KeyValue Decide(const SeenPlay& play, const Screen& screen, Instant now) override;
    int shots_left_;
    int target_row_ = 0;
};

// A classic keeper who stands still between the shots and, a reaction time after a ball sets
// off, walks to its row at a key every 0.12 s.
class ScriptedKeeper final : public ScriptedHand {
  public:
    ScriptedKeeper(ScriptedPlatform& platform, int shots, std::uint64_t seed)
        : ScriptedHand(platform, seed), shots_left_(shots) {}

  private:
    KeyValue Decide(const SeenPlay& play, const Screen& screen, Instant now) override;
    int shots_left_;
    bool in_flight_ = false;
};

// The duel's player 1: he goes to column 12, picks a row in the nets away from player 2, shoots,
// and in player 2's flights walks into the ball's row a reaction time after it sets off.
class ScriptedPlayer1 final : public ScriptedHand {
  public:
    ScriptedPlayer1(ScriptedPlatform& platform, std::uint64_t seed)
        : ScriptedHand(platform, seed) {}

  private:
    KeyValue Decide(const SeenPlay& play, const Screen& screen, Instant now) override;
    int target_row_ = 0;
    std::optional<Instant> react_at_;
    bool own_shot_ = false;
};
