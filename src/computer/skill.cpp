#include "computer/skill.h"

// A beginner reacts late, types slowly and often shoots at the keeper; a good player is quick and
// rarely wrong, but still a person: a ball from far away can beat him, and he misjudges now and
// then.
Skill SkillOf(ComputerLevel level) {
    switch (level) {
        case ComputerLevel::Easy:
            return {.reaction_s = 0.45,
                    .key_interval_s = 0.18,
                    .misjudge_chance = 0.30,
                    .striker_gap = 2,
                    .re_aims = 0,
                    .duel_shot_gap = 0,
                    .attack_column = 58};
        case ComputerLevel::Medium:
            return {.reaction_s = 0.32,
                    .key_interval_s = 0.13,
                    .misjudge_chance = 0.20,
                    .striker_gap = 6,
                    .re_aims = 1,
                    .duel_shot_gap = 1,
                    .attack_column = 48};
        case ComputerLevel::Hard:
            break;
    }
    return {.reaction_s = 0.22,
            .key_interval_s = 0.09,
            .misjudge_chance = 0.08,
            .striker_gap = 8,
            .re_aims = 2,
            .duel_shot_gap = 2,
            .attack_column = 38};
}
