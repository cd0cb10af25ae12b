#pragma once

#include <string>

class Console;

struct ProgramOutcome {
    int exit_status = 0;
    std::string error;  // a one-line report for stderr, empty after a normal end
};

// Runs the game from the menu to its end. A normal end shows the final screen and gives status
// 0; a platform that lost its person gives status 1 and the reason; a programming error gives
// its own status and its report. The caller restores the real screen before it prints the
// report, as "program: report" on standard error, and returns the status.
ProgramOutcome RunProgram(Console& con);
