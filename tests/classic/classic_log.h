// The classic match read off its screen, for its scenario tests on the scripted platform: where
// the figures and the ball stand, and a log of every ball flight and every message, kept by
// watching each screen the match shows, so a test can follow a flight frame by frame in virtual
// time and see each message on the message row.
//
//     ScriptedPlatform platform;
//     const ClassicLog log(platform);
//     platform.TypeWhenIdle("0\r ");                   // the win target, then a shot
//     platform.AtPoll(BallInColumn(78), {"+"});        // the keeper steps aside at the last moment
//     platform.WhenIdle([](const Screen&) {});
//     RunGame(platform, classic::Match);
//     log.messages()[0].text                           // "TOOOOOOR !!!"
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "support/support.h"

// The column of the ball ("o" on the pitch rows 5-22, columns 2-80), if one is shown. A ball
// reaches column 79 at most; one seen in the net's column 80 has flown too far.
std::optional<int> BallColumnOn(const Screen& screen);
// The row of the keeper glyph in column 78, if it is shown.
std::optional<int> KeeperRowOn(const Screen& screen);
// The row of the striker glyph in column 1, if it is shown.
std::optional<int> StrikerRowOn(const Screen& screen);
// Every row that shows the keeper glyph in column 78.
std::vector<int> KeeperRowsOn(const Screen& screen);

// A screen test: the ball of a flight in the column, on the drawn pitch (the control help and the
// intro's demo shot have an "o" of their own).
ScreenTest BallInColumn(int column);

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

class ClassicLog {
  public:
    // Watches every show of the platform from now on; the log lives as long as the platform.
    explicit ClassicLog(ScriptedPlatform& platform);

    const std::vector<Message>& messages() const { return state_->messages; }
    // The flights so far, each a list of ball frames in order.
    const std::vector<std::vector<BallFrame>>& flights() const { return state_->flights; }

  private:
    struct State {
        std::vector<Message> messages;
        std::vector<std::vector<BallFrame>> flights;
        std::optional<int> last_ball_column;
        std::string last_message;
    };
    static void Note(State& state, const Screen& screen, Instant now);

    std::shared_ptr<State> state_;
};
