// The menu is drawn once and never again; its poll loop runs until a choice arrives. A match
// never comes back: it ends the whole program itself.
#include "program/main_menu.h"

#include "classic/classic_match.h"
#include "console/console.h"
#include "duel/duel_match.h"
#include "shared/shared_screens.h"

void MainMenu(Console& con) {
    // The colour is set before the clear, so the cleared screen takes the title's colour too.
    con.SetForeground(30);
    con.ClearScreen();
    TitleLine(con, 30);
    con.PrintText("", LineEnd::Yes);
    con.SetForeground(7);
    con.PrintText("[1] Spieler gegen Torwart (Klassisch)", LineEnd::Yes);
    con.PrintText("[2] Spieler gegen Spieler", LineEnd::Yes);

    for (;;) {
        const KeyValue menu_key = con.PollKey();
        if (menu_key == "1")
            classic::Match(con);
        if (menu_key == "2")
            duel::Match(con);
        if (menu_key == "\x1b") {
            con.MoveCursor(7);
            con.EndProgram();
        }
    }
}
