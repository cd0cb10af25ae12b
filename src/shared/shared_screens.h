// The screens that both matches show. Each match passes its MatchScreens, the few points in
// which they differ for it: the classic match plays on the text screen, the duel on the graphics
// screen.
#pragma once

#include <string_view>

class Console;

// How the intro finds its screen: still showing what came before, or blank, just entered.
enum class IntroScreen { ToClear, Blank };
// What becomes of the keys typed while the intro plays.
enum class IntroKeys { Kept, Dropped };
// How the goodbye gets to the text screen: by clearing the one in use, which is the text screen,
// or by switching back to it from the graphics screen.
enum class GoodbyeScreen { Clear, SwitchToText };

// One match's points of difference in these screens. Each match defines its own and names every
// field, so a new match cannot take another's by leaving one out.
struct MatchScreens {
    int dialog_row;                // the quit question and the victory message: above the bottom
    std::string_view demo_score;   // the score line shown over the intro's demo shot
    std::string_view scroll_note;  // the pause after each empty line that scrolls the logo away
    IntroScreen intro_screen;
    IntroKeys intro_keys;
    GoodbyeScreen goodbye_screen;
};

// The title "DAXO !!!" on row 1, columns 38-45, in the given colour, which stays in force.
void TitleLine(Console& con, int colour);

// The block-letter logo, scrolled away, the demo shot, a 2-second wait and a cleared screen.
void LogoIntro(Console& con, const MatchScreens& match);

// "Wirklich beenden [J|N]": J ends the program, N erases the question and returns.
void QuitDialog(Console& con, const MatchScreens& match);

// "GEWONNEN !!!" in the colour in force, then the end of the program.
[[noreturn]] void VictoryEnd(Console& con, const MatchScreens& match);
