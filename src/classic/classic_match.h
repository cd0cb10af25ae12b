#pragma once

class Console;

// Menu choice 1: a striker against a keeper on the text screen. Ends the program; never returns.
[[noreturn]] void ClassicMatch(Console& con);
