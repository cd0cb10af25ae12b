// The computer at the keyboard: a person who looks at the screen and presses keys. Its decision
// is a procedure over what it saw, the time, its skill and its own memory (its aim, the change it
// is about to react to, when its fingers are ready again), with dice from its own seeded random
// source, so the same pictures at the same moments always give the same keys.
//
// It plays one role: in the classic match the keeper ("+" and "-") or the striker ("q", "a" and
// the space bar), in the duel always player 2 (the cursor keys and Enter). It presses keys only
// while it sees play, a turn loop or a flight, and one key at a time: before its next key it
// waits until a picture shows what the last one did.
#pragma once

#include <cstdint>
#include <optional>

#include "computer/sight.h"
#include "computer/skill.h"
#include "console/instant.h"
#include "console/pc_keyboard.h"

enum class ClassicRole { Keeper, Striker };

// A small random source of its own, the same on every machine for the same seed.
class Dice {
  public:
    explicit Dice(std::uint64_t seed) : state_(seed) {}
    // A number in [0, 1).
    double Uniform();
    // A whole number in [low, high].
    int Between(int low, int high);

  private:
    std::uint64_t state_;
};

// What the computer keeps in mind from one look to the next.
struct Mind {
    explicit Mind(std::uint64_t seed) : dice(seed) {}

    Dice dice;
    // The change it has noticed and acts on at react_at; what it last reacted to.
    std::optional<Instant> react_at;
    int reacted_to = 0;
    // Where it wants its figure; 0 for nowhere.
    int target_row = 0;
    int target_column = 0;
    // The classic striker's chances to aim again before he shoots.
    int re_aims_left = 0;
    // The duel: whether the ball in flight is its own.
    bool own_ball = false;
    Instant next_key_at{0};
};

struct ComputerPlayer {
    ClassicRole classic_role = ClassicRole::Keeper;
    Skill skill;
};

// The key the player presses now after seeing the sight, the empty value for none.
KeyValue NextKey(const ComputerPlayer& player, const Sight& sight, Instant now, Mind& mind);

// The next moment after now at which it may press a key without seeing anything new: when its
// fingers are ready again or a change it has noticed takes effect. Nothing when it sees no play
// or has nothing to wait for.
std::optional<Instant> NextMoment(const Sight& sight, const Mind& mind, Instant now);
