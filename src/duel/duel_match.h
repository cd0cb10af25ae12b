#pragma once

class Console;

namespace duel {

// Menu choice 2: two players on the graphics screen. Ends the program; never returns.
[[noreturn]] void Match(Console& con);

}  // namespace duel
