// The menu is drawn once and never again; its poll loop runs until a choice arrives. A match
// never comes back: it ends the whole program itself.
#include "program/main_menu.h"

#include <string>

#include "classic/classic_match.h"
#include "console/console.h"
#include "console/rounding.h"
#include "duel/duel_match.h"

void MainMenu(Console& con) {
    const std::string title = "DAXO !!!";
    con.SetForeground(30);
    con.ClearScreen();
    con.PrintText(std::string(CentreColumn(static_cast<int>(title.size())), ' '), LineEnd::No);
    con.PrintText(title, LineEnd::Yes);
    con.PrintText("", LineEnd::Yes);
    con.SetForeground(7);
    con.PrintText("[1] Spieler gegen Torwart (Klassisch)", LineEnd::Yes);
    con.PrintText("[2] Spieler gegen Spieler", LineEnd::Yes);

    for (;;) {
        const KeyValue menu_key = con.PollKey();
        if (menu_key == "1")
            ClassicMatch(con);
        if (menu_key == "2")
            DuelMatch(con);
        if (menu_key == "\x1b") {
            con.MoveCursor(7);
            con.EndProgram();
        }
    }
}
