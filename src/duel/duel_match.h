#pragma once

class Console;

// Menu choice 2: two players on the graphics screen. Ends the program; never returns.
[[noreturn]] void DuelMatch(Console& con);
