#include "classic/classic_log.h"

#include <utility>

namespace {
constexpr int kPitchTopRow = 5;
constexpr int kPitchBottomRow = 22;
constexpr int kMessageRow = 23;
constexpr std::uint8_t kKeeperGlyph = 1;
constexpr std::uint8_t kStrikerGlyph = 2;

std::optional<int> GlyphRowIn(const Screen& screen, int column, std::uint8_t glyph) {
    for (int row = 1; row <= screen.rows(); ++row) {
        if (screen.cell(row, column).character == glyph)
            return row;
    }
    return std::nullopt;
}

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

std::optional<int> BallColumnOn(const Screen& screen) {
    for (int row = kPitchTopRow; row <= kPitchBottomRow; ++row) {
        // Up to the net's column, where no ball should ever be.
        for (int column = 2; column <= 80; ++column) {
            if (screen.cell(row, column).character == 'o')
                return column;
        }
    }
    return std::nullopt;
}

std::optional<int> KeeperRowOn(const Screen& screen) {
    return GlyphRowIn(screen, 78, kKeeperGlyph);
}

std::optional<int> StrikerRowOn(const Screen& screen) {
    return GlyphRowIn(screen, 1, kStrikerGlyph);
}

std::vector<int> KeeperRowsOn(const Screen& screen) {
    std::vector<int> rows;
    for (int row = 1; row <= screen.rows(); ++row) {
        if (screen.cell(row, 78).character == kKeeperGlyph)
            rows.push_back(row);
    }
    return rows;
}

ScreenTest BallInColumn(int column) {
    return [column](const Screen& screen) { return FlightBallColumn(screen) == column; };
}

ClassicLog::ClassicLog(ScriptedPlatform& platform) : state_(std::make_shared<State>()) {
    platform.OnEveryShow([state = state_, &platform](const Screen& screen) {
        Note(*state, screen, platform.Now());
    });
}

void ClassicLog::Note(State& state, const Screen& screen, Instant now) {
    // The intro's demo shot happens before the pitch is drawn and does not count.
    const std::optional<int> ball = FlightBallColumn(screen);
    if (ball && ball != state.last_ball_column) {
        // A flight starts from column 2; any later column continues the flight in progress.
        if (*ball == 2 || state.flights.empty())
            state.flights.emplace_back();
        state.flights.back().push_back({*ball, now, KeeperRowOn(screen)});
    }
    state.last_ball_column = ball;

    const std::string message = RowText(screen, kMessageRow);
    if (message != state.last_message) {
        if (!state.last_message.empty())
            state.messages.back().gone_at = now;
        if (!message.empty()) {
            std::vector<std::uint8_t> attributes;
            for (int column = 1; column <= static_cast<int>(message.size()); ++column)
                attributes.push_back(screen.cell(kMessageRow, column).attribute);
            state.messages.push_back({message, std::move(attributes), now, std::nullopt});
        }
    }
    state.last_message = message;
}
