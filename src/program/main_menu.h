#pragma once

class Console;

// The program's entry: the title, the menu, and the poll for 1, 2 or Esc. Does not return.
[[noreturn]] void MainMenu(Console& con);
