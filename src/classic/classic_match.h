#pragma once

class Console;

namespace classic {

// Menu choice 1: a striker against a keeper on the text screen. Ends the program; never returns.
[[noreturn]] void Match(Console& con);

}  // namespace classic
