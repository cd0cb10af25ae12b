// What the window benchmark plays: the game's window on a display of the benchmark's own
// (window_game.h), started afresh for each scenario and played by a script of keys, and the
// floor of an idle SDL window beside it.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "samples.h"
#include "step_grid.h"
#include "table.h"

struct WindowOptions {
    std::string daxo_window;
    std::string sdl_floor;
    int shots = 6;      // per match
    int intros = 1;     // per match, counting the one of the match
    double idle_s = 5;  // 0: the idle screens are not measured
    bool real_time_rights = true;
};

struct WindowMatch {
    std::string name;
    const char* menu_key;
    std::vector<const char*> shot_keys;  // in turn, as xdotool names them
    int step_periods;
};
const std::vector<WindowMatch>& WindowMatches();

struct WindowFigures {
    Samples intro_step_deviation_ms;
    std::vector<Samples> step_deviation_ms;  // by match
    FlightCost flights;
    // Idle shares of one core, in %: the game's and the floor's, by screen.
    struct Idle {
        std::string screen;
        double daxo_percent = 0;
        double floor_percent = 0;
        bool blinks = false;  // the screen has blinking cells, which the window repaints
    };
    std::vector<Idle> idle;
    std::vector<std::string> problems;
    int window_width = 0;
    int window_height = 0;
};

class XDisplay;

// A whole match in the window: the menu idle (the first time), the intro, the win-target entry,
// the turn loop idle, the shots, Esc and J.
void WindowWholeMatch(XDisplay& x, std::size_t match, WindowFigures& figures,
                      const WindowOptions& options);
// A further intro; the window is closed at the win-target entry.
void WindowIntroOnly(XDisplay& x, std::size_t match, WindowFigures& figures,
                     const WindowOptions& options);
// The idle floor: the SDL program waking at the blink, for the screens that blink, and without
// a wake-up for those that do not.
void WindowIdleFloor(XDisplay& x, WindowFigures& figures, const WindowOptions& options);

void RunWindowScenario(const std::string& name, WindowFigures& figures,
                       const std::function<void()>& scenario);
