// The machine's load average, noted beside every figure taken on a shared machine.
#pragma once

#include <array>
#include <string>

using LoadAverage = std::array<double, 3>;  // over 1, 5 and 15 minutes

// From /proc/loadavg; NaN where it cannot be read.
LoadAverage ReadLoadAverage();

// "1.00 2.00 3.00".
std::string LoadText(const LoadAverage& load);
