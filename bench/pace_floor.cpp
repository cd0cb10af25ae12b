// pace_floor: the floor of the ball's pace in a pseudo-terminal. It does the least a program
// can do to pace itself as the game's ball does: at a key, a flight of steps on the same grid
// (so many tone periods a step, each deadline counted from the flight's start), each step one
// small frame in one write, with the game's own sleep and under the same scheduling. Then it
// shows an outcome line as the game does, so the driver times its flights as it times shots.
//
//   pace_floor PERIODS [STEPS]   (a flight for each key; ends at end of input, or on Esc)
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/punctual_pacing.h"
#include "platform/realtime_clock.h"

namespace {

// One period of the tone queue: 2048 cycles of the PC timer's 1.193182 MHz.
constexpr double kTonePeriodNs = 2048.0 / 1'193'182.0 * 1e9;
constexpr int kBallRow = 15;
constexpr Instant kOutcomeShown = std::chrono::milliseconds{100};

bool WriteAll(std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = write(STDOUT_FILENO, bytes.data(), bytes.size());
        if (written <= 0)
            return false;
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

// A frame as the game writes one: inside synchronized output.
bool WriteFrame(const std::string& inside) {
    return WriteAll("\x1b[?2026h" + inside + "\x1b[?2026l");
}

// The ball erased behind and drawn one column on, as a ball step of the game does.
std::string BallStep(int column) {
    return "\x1b[" + std::to_string(kBallRow) + ";" + std::to_string(column) + "H \x1b[" +
           std::to_string(kBallRow) + ";" + std::to_string(column + 1) + "Ho";
}

bool Flight(Instant step, int steps) {
    const Instant start = MonotonicNow();
    for (int i = 0; i < steps; ++i) {
        if (!WriteFrame(BallStep(1 + i % 78)))
            return false;
        PacingSleepUntil(start + step * (i + 1));
    }
    LeavePacing();  // the game's flight ends at a wait of a second, no pacing
    const Instant outcome_at = MonotonicNow();
    if (!WriteFrame("\x1b[20;30HDaneben !!!"))
        return false;
    SleepUntilMonotonic(outcome_at + kOutcomeShown);
    return WriteFrame("\x1b[20;30H           \x1b[" + std::to_string(kBallRow) + ";1H\x1b[2K");
}

}  // namespace

int main(int argc, char** argv) {
    const int periods = argc > 1 ? std::atoi(argv[1]) : 0;
    const int steps = argc > 2 ? std::atoi(argv[2]) : 26;
    if (periods <= 0 || steps <= 0) {
        std::fprintf(stderr, "usage: pace_floor PERIODS [STEPS]\n");
        return 2;
    }
    termios settings{};
    if (tcgetattr(STDIN_FILENO, &settings) != 0)
        return 1;
    const termios original = settings;
    cfmakeraw(&settings);
    tcsetattr(STDIN_FILENO, TCSANOW, &settings);
    RequestPunctualPacing();
    const Instant step{static_cast<std::int64_t>(periods * kTonePeriodNs + 0.5)};
    bool going = WriteFrame("\x1b[2J");  // ready
    while (going) {
        pollfd input{STDIN_FILENO, POLLIN, 0};
        if (poll(&input, 1, -1) < 0)
            continue;
        char byte = 0;
        going = read(STDIN_FILENO, &byte, 1) == 1 && byte != '\x1b' && Flight(step, steps);
    }
    tcsetattr(STDIN_FILENO, TCSANOW, &original);
    return 0;
}
