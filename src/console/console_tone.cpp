// The console's sounds and clock. Every sound is silent: a rest or a pause on the tone queue,
// which the game uses only to pace its animations. The clock is the time of day read once at
// start plus the steady time since, so a change of the wall clock never stalls or skips a wait.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string_view>

#include "console/console.h"
#include "console/rounding.h"

namespace {
constexpr int kLowestFrequencyHz = 37;
constexpr int kHighestFrequencyHz = 32767;
constexpr int kLargestTickCount = 0xFFFF;  // the tick count must fit in 16 bits
constexpr int kTickCountsPerTick = 22;
constexpr int kShortestPauseNote = 1;
constexpr int kLongestPauseNote = 64;
// A pause of 1/n note at 120 quarter notes a minute lasts 96000 / (120 n) units.
constexpr int kPauseUnitsPerWholeNote = 96'000;
constexpr int kQuarterNotesPerMinute = 120;

constexpr std::int64_t kNsPerHundredth = 10'000'000;
constexpr std::int64_t kHundredthsPerDay = 24 * 60 * 60 * 100;

// The note length of a pause text: "P" or "p" followed by decimal digits. Any other text gives 0,
// which no pause accepts.
int PauseNoteLength(std::string_view music) {
    if (music.size() < 2 || (music[0] != 'P' && music[0] != 'p'))
        return 0;
    int length = 0;
    for (const char digit : music.substr(1)) {
        if (digit < '0' || digit > '9')
            return 0;
        length = std::min(length * 10 + (digit - '0'), kLongestPauseNote + 1);
    }
    return length;
}

// Nanoseconds since the midnight before the console started, at the given steady time. The time
// of day is rounded to whole nanoseconds first, so 86399.99 counts as exactly that.
std::int64_t NsSinceStartMidnight(double origin_time_of_day_s, Instant since_origin) {
    return std::llround(origin_time_of_day_s * 1e9) + since_origin.count();
}
}  // namespace

void Console::RestTone(int frequency, float length_ticks) {
    NoteTimedCall();
    Require(frequency == 0 ||
            (frequency >= kLowestFrequencyHz && frequency <= kHighestFrequencyHz));
    Require(length_ticks >= 0);  // false for NaN too
    const double tick_counts = static_cast<double>(length_ticks) * kTickCountsPerTick;
    Require(tick_counts <= kLargestTickCount + 0.5);
    const int n = RoundHalfEven(tick_counts);
    Require(n <= kLargestTickCount);
    // A rest too short to last a single count is a rest of length 0, which silences the queue.
    if (n == 0) {
        tones_.Clear();
        return;
    }
    platform_.Show(screen_);
    const Instant room = tones_.RoomEnd(platform_.Now());
    if (room > platform_.Now())
        platform_.PaceUntil(room);
    tones_.Queue(platform_.Now(), n + n / 2);
}

void Console::PauseNote(std::string_view music) {
    NoteTimedCall();
    const int n = PauseNoteLength(music);
    Require(n >= kShortestPauseNote && n <= kLongestPauseNote);
    const int units = kPauseUnitsPerWholeNote / (kQuarterNotesPerMinute * n);
    tones_.Queue(platform_.Now(), units + units / 2);
    platform_.Show(screen_);
    const Instant wait_end = tones_.WaitEnd(platform_.Now());
    if (wait_end > platform_.Now())
        platform_.PaceUntil(wait_end);
}

float Console::ClockSeconds() {
    NoteTimedCall();
    const std::int64_t ns =
        NsSinceStartMidnight(clock_origin_time_of_day_s_, platform_.Now() - clock_origin_);
    const std::int64_t hundredths = (ns / kNsPerHundredth) % kHundredthsPerDay;
    return static_cast<float>(hundredths) / 100.0f;
}

void Console::SleepUntilClockStep() {
    NoteTimedCall();
    platform_.Show(screen_);
    const std::int64_t origin_ns = NsSinceStartMidnight(clock_origin_time_of_day_s_, Instant{0});
    const std::int64_t ns =
        NsSinceStartMidnight(clock_origin_time_of_day_s_, platform_.Now() - clock_origin_);
    const std::int64_t next_step_ns = (ns / kNsPerHundredth + 1) * kNsPerHundredth;
    platform_.SleepUntil(clock_origin_ + Instant{next_step_ns - origin_ns});
}
