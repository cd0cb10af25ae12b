#pragma once

class Console;

// Holds the program still until the clock reads more than the given seconds after the start,
// across midnight too. Reads no key and draws nothing.
void WaitSeconds(Console& con, float seconds);
