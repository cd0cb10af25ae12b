#include "classic/classic_harness.h"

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

ClassicRun::ClassicRun(std::string_view win_target_entry,
                       std::function<void(const Screen&)> look_at_entry) {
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
    script_.WhenIdle([](const Screen&) {});
    script_.WhenIdle(std::move(action));
}

void ClassicRun::KeysWhenBallAt(int column, std::vector<KeyValue> keys) {
    triggers_.push_back({column, std::move(keys)});
}

RunEnd ClassicRun::Run() {
    try {
        ClassicMatch(console_);
    } catch (const ProgramEnd&) {
        console_.Show();
        return RunEnd::ProgramEnded;
    } catch (const ScriptedPlatform::ScriptUsedUp&) {
        return RunEnd::ScriptUsedUp;
    }
}

void ClassicRun::CollectKeys(KeyQueue& queue) {
    script_.CollectKeys(queue);
    const std::optional<int> ball = BallColumnOn(console_.screen());
    for (BallTrigger& trigger : triggers_) {
        if (trigger.fired || ball != trigger.column)
            continue;
        trigger.fired = true;
        for (const KeyValue& key : trigger.keys)
            queue.Push(key);
    }
}

void ClassicRun::Show(const Screen& screen) {
    // The intro's demo shot happens before the pitch is drawn and does not count.
    const bool pitch_drawn = screen.cell(4, 80).character == 223;
    const std::optional<int> ball = pitch_drawn ? BallColumnOn(screen) : std::nullopt;
    if (ball && ball != last_ball_column_) {
        // A flight starts from column 2; any later column continues the flight in progress.
        if (*ball == 2 || flights_.empty())
            flights_.emplace_back();
        flights_.back().push_back({*ball, script_.Now(), KeeperRowOn(screen)});
    }
    last_ball_column_ = ball;

    std::string message = BytesFrom(screen, kMessageRow, 1);
    if (message != last_message_) {
        if (!last_message_.empty())
            messages_.back().gone_at = script_.Now();
        if (!message.empty())
            messages_.push_back({message, script_.Now(), std::nullopt});
    }
    last_message_ = message;
    script_.Show(screen);
}

double SecondsBetween(Instant from, Instant to) {
    return std::chrono::duration<double>(to - from).count();
}
