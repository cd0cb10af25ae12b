// The host's lobby, before the menu: where the joiners' links stand, who has joined, and
// "Enter: Spiel starten". It is the host's own screen, not the game's, and is never shared: the
// seat's code stands in it.
#pragma once

#include <atomic>
#include <string>
#include <vector>

#include "console/console.h"

struct LobbyLinks {
    // http://ADDRESS:PORT/#CODE of the seat and of the spectators.
    std::string seat;
    std::string spectators;
    // Whether the host serves the web page, so that a browser joins from the link.
    bool web_page = false;
};

// Who has joined, as the server's thread sees it; the lobby reads it on the game's thread.
struct LobbyGuests {
    std::atomic<bool> seat{false};
    std::atomic<int> spectators{0};
    // The seat's measured delay (its round trip), in whole milliseconds; negative while there is
    // none.
    std::atomic<int> seat_delay_ms{-1};
};

// The lobby's lines, each as printed (code page 437), for the guests as they are; the seat's
// delay stands beside it once it is measured (not negative).
std::vector<std::string> LobbyLines(const LobbyLinks& links, bool seat, int spectators,
                                    int seat_delay_ms = -1);

// Shows the lobby until Enter is pressed, kept up to date as joiners come and go (whoever changes
// the guests wakes the platform), then leaves a blank screen.
void RunLobby(Console& con, const LobbyLinks& links, const LobbyGuests& guests);
