// How well the computer plays at each of its three levels: how long it takes to react to what it
// sees, how fast it presses keys, how often it misjudges where to go, and how boldly it shoots.
#pragma once

enum class ComputerLevel { Easy = 1, Medium = 2, Hard = 3 };

struct Skill {
    double reaction_s = 0;       // from seeing a change to acting on it
    double key_interval_s = 0;   // between two of its key presses
    double misjudge_chance = 0;  // that a new target is off: a row or two, or a poor aim
    int striker_gap = 0;         // rows the striker wants between the keeper and his shot
    int re_aims = 0;             // times the classic striker aims anew when the keeper comes near
    int duel_shot_gap = 0;       // rows between the duel's players that it shoots with, at least
    int attack_column = 0;       // how near to the far net the duel's player 2 comes to shoot
};

Skill SkillOf(ComputerLevel level);
