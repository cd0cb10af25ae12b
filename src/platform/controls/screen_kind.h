// Which screen the game shows, in the few kinds that the touch controls and the pads tell apart.
//
// The platform is shown the screen and nothing else of the game, so the kind is read off the
// picture itself, as a person at the machine would read it: the menu by its two lines, the number
// entry by its cursor (shown only while an entry is being edited), the quit question by its text
// above the bottom row, and otherwise the classic match on the text screen and the duel on the
// graphics screen.
#pragma once

#include <cstdint>
#include <string_view>

#include "console/screen.h"

enum class ScreenKind { Menu, NumberEntry, Classic, Duel, QuitQuestion };

inline constexpr ScreenKind kScreenKinds[] = {ScreenKind::Menu, ScreenKind::NumberEntry,
                                              ScreenKind::Classic, ScreenKind::Duel,
                                              ScreenKind::QuitQuestion};

ScreenKind ShownScreenKind(const Screen& screen);

// Whether the message of a save or a goal stands above the bottom row, where the matches print
// the outcome of a shot; a miss does not count.
bool ShowsSaveOrGoal(const Screen& screen);

// The kind's name for the page ("menu", "entry", "classic", "duel", "quit").
std::string_view ScreenKindName(ScreenKind kind);

// Reads the kind again only when the screen has changed since the last look: the platforms ask
// at every show, and the idle loops show an unchanged screen again and again.
class ScreenKindWatch {
  public:
    // The kind shown now, whether it differs from the kind of the last call, and whether the
    // message of a save or a goal has appeared since then.
    struct Look {
        ScreenKind kind;
        bool changed;
        bool save_or_goal_appeared;
    };
    Look Update(const Screen& screen);
    ScreenKind kind() const { return kind_; }

  private:
    ScreenKind kind_ = ScreenKind::Menu;
    std::uint64_t seen_change_ = 0;
    bool looked_ = false;
    bool save_or_goal_ = false;
};
