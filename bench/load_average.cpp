#include "load_average.h"

#include <cmath>
#include <cstdio>
#include <fstream>

LoadAverage ReadLoadAverage() {
    LoadAverage load{NAN, NAN, NAN};
    std::ifstream loadavg("/proc/loadavg");
    loadavg >> load[0] >> load[1] >> load[2];
    return load;
}

std::string LoadText(const LoadAverage& load) {
    char text[48];
    std::snprintf(text, sizeof text, "%.2f %.2f %.2f", load[0], load[1], load[2]);
    return text;
}
