/*
 * Starts a console by taking its clock origin from the platform.
 */
#include "console/console.h"

Console::Console(Platform& platform)
    : platform_(platform),
      tones_(platform.Now()),
      clock_origin_(platform.Now()),
      clock_origin_time_of_day_s_(platform.LocalTimeOfDaySeconds()) {}
