// Plays the classic match on the scripted platform and watches every screen it shows.
//
// The match is driven by keys that arrive when it waits idle (moves, shots, answers), and by keys
// that arrive the moment the screen shows something (a key pressed while the ball is in a given
// column, or while a message stands). Every screen the match shows is looked at, so the tests can
// follow a ball flight frame by frame in virtual time and see each message on the message row.
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "platform/scripted/scripted_platform.h"
#include "support/support.h"

// The column of the ball ("o" on the pitch rows 5-22, columns 2-79), if one is shown.
std::optional<int> BallColumnOn(const Screen& screen);
// The row of the keeper glyph in column 78, if it is shown.
std::optional<int> KeeperRowOn(const Screen& screen);
// The row of the striker glyph in column 1, if it is shown.
std::optional<int> StrikerRowOn(const Screen& screen);
// Every row that shows the keeper glyph in column 78.
std::vector<int> KeeperRowsOn(const Screen& screen);

// A ball position as first shown.
struct BallFrame {
    int column = 0;
    Instant at{};
    std::optional<int> keeper_row;
};

// A message on row 23 as first shown.
struct Message {
    std::string text;
    std::vector<std::uint8_t> attributes;  // of the text's cells
    Instant at{};
    std::optional<Instant> gone_at;  // when another text or a blank row was first shown
};

enum class RunEnd { ProgramEnded, ScriptUsedUp };

class ClassicRun final : public Platform {
  public:
    // The win target is typed at the entry, followed by Enter. The look, if any, sees the screen
    // while the entry waits for its first key.
    explicit ClassicRun(std::string_view win_target_entry,
                        std::function<void(const Screen&)> look_at_entry = {});

    // Keys, one by one, each when the match waits idle.
    void Keys(std::string_view keys);
    void Key(KeyValue key) { script_.KeyWhenIdle(std::move(key)); }
    // The screen once the match has settled: it has waited idle, made one more pass and waits
    // again. After a shot the first wait comes in the pass right after the drain, before that
    // pass has drawn the score line.
    void AtIdle(std::function<void(const Screen&)> action);
    // A key that arrives at the moment of virtual time, if the script gets that far.
    void KeyAt(Instant t, KeyValue key) { script_.KeyAt(t, std::move(key)); }
    // Keys that arrive together the next time the match waits idle.
    void KeysTogether(std::vector<KeyValue> keys);
    // Keys pressed at once at the first moment the screen passes the test: a key poll, or a show
    // while the match draws or pauses. They wait in the keyboard until the match polls.
    void KeysWhen(std::string what, std::function<bool(const Screen&)> when,
                  std::vector<KeyValue> keys);
    // Keys pressed at once the first time the ball of a flight is shown in the column.
    void KeysWhenBallAt(int column, std::vector<KeyValue> keys);
    // When the keys of each KeysWhen arrived, in the order they were given; nothing for keys
    // that never did.
    std::vector<std::optional<Instant>> arrivals() const;

    // Runs the match from its start to the end of the program or of the script. Keys given to
    // KeysWhen that never arrived fail the test: the run never reached the moment it was meant
    // to press them in.
    RunEnd Run();

    const Screen& screen() const { return console_.screen(); }
    Instant now() { return script_.Now(); }
    const std::vector<Message>& messages() const { return messages_; }
    // The flights so far, each a list of ball frames in order.
    const std::vector<std::vector<BallFrame>>& flights() const { return flights_; }

    // Platform: every call goes to the scripted platform; Show and CollectKeys also watch.
    Instant Now() override { return script_.Now(); }
    double LocalTimeOfDaySeconds() override { return script_.LocalTimeOfDaySeconds(); }
    void SleepUntil(Instant deadline) override { script_.SleepUntil(deadline); }
    void WaitForInput(Instant deadline) override { script_.WaitForInput(deadline); }
    void CollectKeys(KeyQueue& queue) override;
    void Show(const Screen& screen) override;
    void Bell() override { script_.Bell(); }

  private:
    struct Trigger {
        std::string what;
        std::function<bool(const Screen&)> when;
        std::vector<KeyValue> keys;
        std::optional<Instant> arrived_at;
    };
    // Presses the keys of every trigger that the screen now passes.
    void PressKeysDue(const Screen& screen);
    RunEnd RunMatch();

    ScriptedPlatform script_;
    Console console_{*this};
    std::vector<Trigger> triggers_;
    std::vector<KeyValue> arriving_;  // collected at the next poll
    std::vector<Message> messages_;
    std::vector<std::vector<BallFrame>> flights_;
    std::optional<int> last_ball_column_;
    std::string last_message_;
};
