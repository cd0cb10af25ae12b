/*
 * Plays the match on a console whose platform is the run itself, so its polls and shows pass
 * through here to the scripted platform. Both also test the waiting triggers against the screen;
 * keys that fall due gather in arriving_ until a poll queues them. Show then compares the ball
 * column and the message row with what it saw last, and records only changes, stamped with the
 * script's time. The free functions read single screens and keep no state.
 */
#include "classic/classic_harness.h"

#include <gtest/gtest.h>

#include "classic/classic_match.h"

namespace {
constexpr int kPitchTopRow = 5;
constexpr int kPitchBottomRow = 22;
constexpr int kMessageRow = 23;
}  // namespace

std::string RowBytes(const Screen& screen, int row) {
    std::string text;
    for (int column = 1; column <= kColumns; ++column) {
        text += static_cast<char>(screen.cell(row, column).character);
    }
    return text;
}

std::string BytesFrom(const Screen& screen, int row, int column) {
    std::string text = RowBytes(screen, row).substr(column - 1);
    // On a blank row nothing is found, and npos + 1 wraps to 0, so the whole text goes and the
    // result is empty.
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

std::optional<int> BallColumnOn(const Screen& screen) {
    for (int row = kPitchTopRow; row <= kPitchBottomRow; ++row) {
        for (int column = 2; column <= 79; ++column) {
            if (screen.cell(row, column).character == 'o')
                return column;
        }
    }
    return std::nullopt;
}

namespace {
// The topmost match wins, so a second keeper glyph lower down shows up only in KeeperRowsOn.
std::optional<int> GlyphRowIn(const Screen& screen, int column, std::uint8_t glyph) {
    for (int row = 1; row <= screen.rows(); ++row) {
        if (screen.cell(row, column).character == glyph)
            return row;
    }
    return std::nullopt;
}
}  // namespace

std::optional<int> KeeperRowOn(const Screen& screen) {
    return GlyphRowIn(screen, 78, 1);
}
std::optional<int> StrikerRowOn(const Screen& screen) {
    return GlyphRowIn(screen, 1, 2);
}
std::vector<int> KeeperRowsOn(const Screen& screen) {
    std::vector<int> rows;
    for (int row = 1; row <= screen.rows(); ++row) {
        if (screen.cell(row, 78).character == 1)
            rows.push_back(row);
    }
    return rows;
}

namespace {
// The border under the score line is the last thing the set-up draws before the figures. Until
// then an "o" on rows 5 to 22 is no ball: the control help has one in column 2 ("Torwart"), and
// the intro's demo shot has its own ball.
bool PitchDrawn(const Screen& screen) {
    return screen.mode() == ScreenMode::Text && screen.cell(4, 80).character == 223;
}
std::optional<int> FlightBallColumn(const Screen& screen) {
    return PitchDrawn(screen) ? BallColumnOn(screen) : std::nullopt;
}
}  // namespace

ClassicRun::ClassicRun(std::string_view win_target_entry,
                       std::function<void(const Screen&)> look_at_entry) {
    // Queued ahead of the typed entry, so that the look comes before its first key.
    if (look_at_entry)
        script_.WhenIdle(std::move(look_at_entry));
    script_.TypeWhenIdle(win_target_entry);
    script_.KeyWhenIdle("\r");
}

void ClassicRun::Keys(std::string_view keys) {
    for (char key : keys)
        script_.KeyWhenIdle(KeyValue(1, key));
}

void ClassicRun::AtIdle(std::function<void(const Screen&)> action) {
    // Uses up one idle wait, which leaves the action for the next.
    script_.WhenIdle([](const Screen&) {});
    script_.WhenIdle(std::move(action));
}

void ClassicRun::KeysTogether(std::vector<KeyValue> keys) {
    // The action only fills arriving_; a CollectKeys then queues all the keys in one go, in the
    // order given.
    script_.WhenIdle([this, keys = std::move(keys)](const Screen&) {
        arriving_.insert(arriving_.end(), keys.begin(), keys.end());
    });
}

void ClassicRun::KeysWhen(std::string what, std::function<bool(const Screen&)> when,
                          std::vector<KeyValue> keys) {
    triggers_.push_back({std::move(what), std::move(when), std::move(keys), std::nullopt});
}

void ClassicRun::KeysWhenBallAt(int column, std::vector<KeyValue> keys) {
    KeysWhen(
        "ball at column " + std::to_string(column),
        [column](const Screen& screen) { return FlightBallColumn(screen) == column; },
        std::move(keys));
}

std::vector<std::optional<Instant>> ClassicRun::arrivals() const {
    std::vector<std::optional<Instant>> times;
    for (const Trigger& trigger : triggers_)
        times.push_back(trigger.arrived_at);
    return times;
}

RunEnd ClassicRun::Run() {
    const RunEnd end = RunMatch();
    for (const Trigger& trigger : triggers_) {
        // ADD_FAILURE does not leave the function, so each missing trigger is reported and the
        // caller still gets the end.
        if (!trigger.arrived_at)
            ADD_FAILURE() << "the keys for \"" << trigger.what << "\" never arrived";
    }
    return end;
}

RunEnd ClassicRun::RunMatch() {
    try {
        classic::Match(console_);
    } catch (const ProgramEnd&) {
        // The final screen is shown after the end, as RunProgram does, so that text printed just
        // before it can still be recorded.
        console_.Show();
        return RunEnd::ProgramEnded;
    } catch (const ScriptedPlatform::ScriptUsedUp&) {
        return RunEnd::ScriptUsedUp;
    }
}

void ClassicRun::PressKeysDue(const Screen& screen) {
    for (Trigger& trigger : triggers_) {
        // A trigger fires once: arrived_at marks it as spent, and its test is not called again.
        if (trigger.arrived_at || !trigger.when(screen))
            continue;
        trigger.arrived_at = script_.Now();
        arriving_.insert(arriving_.end(), trigger.keys.begin(), trigger.keys.end());
    }
}

void ClassicRun::CollectKeys(KeyQueue& queue) {
    script_.CollectKeys(queue);
    // Keys that fall due at this poll are queued by it too, behind the script's own.
    PressKeysDue(console_.screen());
    for (KeyValue& key : arriving_)
        queue.Push(std::move(key));
    arriving_.clear();
}

void ClassicRun::Show(const Screen& screen) {
    PressKeysDue(screen);
    // The intro's demo shot happens before the pitch is drawn and does not count.
    const std::optional<int> ball = FlightBallColumn(screen);
    // A ball shown twice running in column 5 gives one frame, timed at the first. Shown, hidden
    // and shown again there it gives two, because a screen without a ball resets
    // last_ball_column_.
    if (ball && ball != last_ball_column_) {
        // A flight starts from column 2; any later column continues the flight in progress.
        if (*ball == 2 || flights_.empty())
            flights_.emplace_back();
        flights_.back().push_back({*ball, script_.Now(), KeeperRowOn(screen)});
    }
    last_ball_column_ = ball;

    std::string message = BytesFrom(screen, kMessageRow, 1);
    if (message != last_message_) {
        // A non-empty last_message_ was pushed when it first appeared, so back() exists and is
        // that message.
        if (!last_message_.empty())
            messages_.back().gone_at = script_.Now();
        if (!message.empty()) {
            std::vector<std::uint8_t> attributes;
            // The text starts at column 1 with its leading blanks kept, so byte i stands in column
            // i + 1 and matches attribute i.
            for (int column = 1; column <= static_cast<int>(message.size()); ++column)
                attributes.push_back(screen.cell(kMessageRow, column).attribute);
            messages_.push_back({message, std::move(attributes), script_.Now(), std::nullopt});
        }
    }
    last_message_ = message;
    script_.Show(screen);
}

double SecondsBetween(Instant from, Instant to) {
    return std::chrono::duration<double>(to - from).count();
}
