// The screens that both matches show, each in a classic variant (text screen) and a duel
// variant (graphics screen).
#pragma once

class Console;

enum class Variant { Classic, Duel };

// The title "DAXO !!!" on row 1, columns 38-45, in the given colour, which stays in force.
void TitleLine(Console& con, int colour);

// The block-letter logo, scrolled away, the demo shot, a 2-second wait and a cleared screen.
void LogoIntro(Console& con, Variant variant);

// "Wirklich beenden [J|N]": J ends the program, N erases the question and returns.
void QuitDialog(Console& con, Variant variant);

// "GEWONNEN !!!" in the colour in force, then the end of the program.
[[noreturn]] void VictoryEnd(Console& con, Variant variant);
