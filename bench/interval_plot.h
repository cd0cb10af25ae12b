// A picture of the pace: every step interval of a run as a dot against the ideal step, with the
// bands of the targets, so that the pace can be seen rather than read. Written as a PNG file by
// the project's own writer (tools/screenshot), lettered in the game's own font.
#pragma once

#include <string>
#include <vector>

struct PlotPanel {
    std::string title;
    double ideal_ms = 0;
    std::vector<double> intervals_ms;  // in the order the steps came
};

// The panels in rows of the given number of columns. False with a reason when the file cannot
// be written.
bool WriteIntervalPlot(const std::vector<PlotPanel>& panels, int columns, const std::string& path,
                       std::string& error);
