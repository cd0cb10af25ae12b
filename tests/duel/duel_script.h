// A script for duel scenarios on the scripted platform: keys given when the game idles, or at the
// first key poll (or show) at which the screen looks a certain way, so a keeper can be moved at
// an exact step of a ball flight without counting virtual time. Snapshots and the moments of
// chosen polls are kept for the test to look at.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "platform/scripted/scripted_platform.h"

using ScreenTest = std::function<bool(const Screen&)>;
using ScreenAction = std::function<void(const Screen&)>;

namespace duel_scenario {

class DuelScript final : public Platform {
  public:
    explicit DuelScript(double start_time_of_day_s = 12 * 60 * 60) : time_(start_time_of_day_s) {}

    // Steps are taken in the order they were added. The game is idle when it waits for input a
    // second time without a key in between: it has run a whole pass with nothing to do (in the
    // turn loop that pass prints the score line), as it would before a person's next key.
    // A key given the next time the game is idle (and the screen passes when).
    void Idle(KeyValue key, ScreenTest when = {});
    // Each byte as its own idle key.
    void Type(std::string_view text);
    // A key that is waiting at the first key poll at which the screen passes the test.
    void AtPoll(ScreenTest when, KeyValue key = {}, ScreenAction action = {});
    // A key that arrives at the first show (before a wait, or at a poll) at which the screen
    // passes the test; it is polled at the next poll, as a key typed while the game was busy.
    void OnShow(ScreenTest when, KeyValue key = {}, ScreenAction action = {});
    // Runs the action the next time the game idles.
    void WhenIdle(ScreenAction action);

    // Called at every key poll with the screen and the virtual time, for tests that follow a
    // flight step by step.
    void WatchPolls(std::function<void(const Screen&, Instant)> watcher) {
        poll_watcher_ = std::move(watcher);
    }

    bool Done() const { return next_ == steps_.size(); }
    std::size_t StepsTaken() const { return next_; }
    ScriptedPlatform& time() { return time_; }

    // The console's screen, for the tests of the steps.
    void Attach(const Screen& screen) { screen_ = &screen; }

    Instant Now() override { return time_.Now(); }
    double LocalTimeOfDaySeconds() override { return time_.LocalTimeOfDaySeconds(); }
    void SleepUntil(Instant deadline) override { time_.SleepUntil(deadline); }
    void WaitForInput(Instant deadline) override;
    void CollectKeys(KeyQueue& queue) override;
    void Show(const Screen& screen) override;
    void Bell() override {}

  private:
    enum class Moment { Idle, Poll, Show };
    enum class Kind { Idle, Poll, Show };
    struct Step {
        Kind kind = Kind::Idle;
        ScreenTest when;
        KeyValue key;
        ScreenAction action;
    };
    void TakeSteps(Moment moment);

    ScriptedPlatform time_;
    const Screen* screen_ = nullptr;
    std::vector<Step> steps_;
    std::size_t next_ = 0;
    std::vector<KeyValue> pending_;
    int waits_without_key_ = 0;
    int waits_without_step_ = 0;
    std::function<void(const Screen&, Instant)> poll_watcher_;
};

}  // namespace duel_scenario

namespace duel_scenario {

// How a duel run ended.
enum class RunEnd { ScriptUsedUp, ProgramEnded };

struct DuelRun {
    RunEnd end = RunEnd::ScriptUsedUp;
    Screen screen;  // as the run left it
    Instant time{0};
};

// Runs the duel on a fresh console until the script is used up or the program ends.
DuelRun RunDuel(DuelScript& script);

// Reading the graphics screen back as text.
// The character in a cell, '?' when the cell is not one glyph on black.
char CharAt(const Screen& screen, int row, int column);
// The attribute of the glyph in a cell (0 for a blank or unreadable cell).
int ColourAt(const Screen& screen, int row, int column);
// The 80 characters of a row.
std::string RowText(const Screen& screen, int row);
// The text of a row without its trailing blanks.
std::string TrimmedRow(const Screen& screen, int row);

// Screen tests for the steps.
ScreenTest TextAt(int row, int column, std::string text);
ScreenTest BallAt(int row, int column);
ScreenTest RowIs(int row, std::string text);  // trimmed row text

inline const KeyValue kDownKey = ExtendedKey(ScanCode::kDown);
inline const KeyValue kUpKey = ExtendedKey(ScanCode::kUp);
inline const KeyValue kLeftKey = ExtendedKey(ScanCode::kLeft);
inline const KeyValue kRightKey = ExtendedKey(ScanCode::kRight);
inline const KeyValue kEnterKey = "\r";
inline const KeyValue kEscKey = "\x1b";

// The one period of the PC timer that the tones are counted in, 2048 / 1193182 s.
inline constexpr double kTonePeriodS = 2048.0 / 1193182.0;

}  // namespace duel_scenario
