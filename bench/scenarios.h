// What the benchmark plays: each scenario starts the game afresh in a pseudo-terminal, plays it
// by a script and adds what it measured to the figures. A step that fails (a screen that does
// not come) ends its scenario; what it had measured stays.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "clock.h"
#include "pty_game.h"
#include "samples.h"
#include "step_grid.h"
#include "table.h"

struct Options {
    PtyProgram daxo{"", {}, "truecolor"};
    std::string key_echo;  // the floor of key latency
    int startups = 30;
    int moves = 200;
    int shots = 6;        // per match; the duel's are split between its two players
    int intros = 6;       // per match, counting the one of the full match
    double idle_s = 5;    // 0: the waiting screens are not measured
    int load = 0;         // busy processes beside the game in the run under load; 0: no such run
    int load_intros = 3;  // per match in the run under load
    std::string samples_file;  // where every sample is written, one per line, when given
    std::string plot_file;     // where the picture of the ball steps' pace goes, when given
};

// How a match is played, and what its table rows are called.
struct MatchScript {
    std::string name;
    std::string_view menu_key;
    std::vector<std::string_view> move_keys;  // taken in turn
    std::string move_keys_text;
    std::vector<std::string_view> shot_keys;  // taken in turn
    int step_periods = 0;                     // of a ball step
};
const MatchScript& ClassicScript();
const MatchScript& DuelScript();

struct MatchFigures {
    Samples step_deviation_ms;
    Samples step_interval_ms;  // in the order of the steps
    Samples step_bytes;
    Samples move_latency_ms;
    std::optional<double> idle_bytes_per_s;  // while the turn loop waits
};

struct Figures {
    Samples startup_ms;
    long peak_memory_kb = 0;
    std::vector<std::pair<std::string, double>> idle_cpu_percent;  // by screen
    Samples intro_step_deviation_ms;
    Samples floor_latency_ms;  // of the least program that answers a key
    MatchFigures classic;
    MatchFigures duel;
    FlightCost flights;
    std::vector<std::string> problems;
};

// Start-up to the drawn menu, again and again; then Esc.
void StartUps(Figures& figures, const Options& options);
// The menu, idle.
void MenuIdle(Figures& figures, const Options& options);
// A whole match: the intro, the win-target entry idle, the turn loop idle, the moves, the
// shots, Esc, the quit dialog idle and J. Without idle time the waiting screens are passed at
// once.
void WholeMatch(const MatchScript& script, MatchFigures& match, Figures& figures,
                const Options& options);
// The message of a shot's outcome stands on the screen.
bool ShowsOutcome(const TerminalModel& shown);
// The turn loop's score line stands on the screen.
bool ShowsScoreLine(const TerminalModel& shown);

// The ball steps of one shot and what the game's processor did meanwhile.
struct Flight {
    Samples deviations_ms;
    Samples intervals_ms;
    Samples step_bytes;
    std::size_t first_frame = 0;    // the first frame after the shot key
    std::size_t outcome_frame = 0;  // the frame that showed the outcome
    Ns started = 0;                 // when the shot key was written
    Ns duration = 0;
    Ns cpu_ns = 0;
    Ns waiting_for_cpu_ns = 0;
};

// One shot: the frames from the shot key to the one that shows the outcome are the ball steps.
// Returns when the outcome is gone from the screen again.
Flight Shoot(PtyGame& game, std::string_view key, int step_periods);

// From the menu through the intro and an empty win-target entry to the turn loop, without
// measuring anything.
void ReachTurnLoop(PtyGame& game, const MatchScript& script);

// A further intro: the match is started, its intro measured, and the program ended from the
// win-target entry with Ctrl+C and a key.
void IntroOnly(const MatchScript& script, Figures& figures, const Options& options);

// The floor of key latency: the key echo answers the classic match's keys as often as the game
// does.
void KeyFloor(Figures& figures, const Options& options);

// Ends the scenario under way, noting what failed, unless ok.
void Require(bool ok, const std::string& what);

// Runs a scenario, noting its failure under its name.
void RunScenario(const std::string& name, Figures& figures, const std::function<void()>& scenario);
