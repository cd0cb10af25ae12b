// The wait watches the clock, which counts seconds since midnight and goes back to 0 there: a
// reading below the start means midnight has passed, and a day's seconds are added to the time
// since the start. Between readings it sleeps until the clock's next step instead of spinning.
#include "shared/wait_seconds.h"

#include "console/console.h"
#include "console/errors.h"

namespace {
constexpr float kSecondsPerDay = 24 * 60 * 60;
}  // namespace

void WaitSeconds(Console& con, float seconds) {
    // The time since the start is measured within one day, so a wait must end well before a day
    // has passed; a longer one (or a NaN) could never end.
    Require(seconds < kSecondsPerDay - 1);
    const float start = con.ClockSeconds();
    for (;;) {
        const float reading = con.ClockSeconds();
        float elapsed = reading - start;
        if (reading < start)
            elapsed += kSecondsPerDay;
        if (elapsed > seconds)
            return;
        con.SleepUntilClockStep();
    }
}
