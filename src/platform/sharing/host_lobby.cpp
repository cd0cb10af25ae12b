/*
 * Shows the host a German text page with the joining links and who has come, until Enter is
 * pressed. RunLobby keeps copies of the guest values it last drew, polls for keys, and rebuilds
 * the whole page through LobbyLines when a value differs. It holds the guests by reference, so
 * changes made elsewhere during the loop are seen.
 */
#include "platform/sharing/host_lobby.h"

#include <string>

namespace {

std::string JoinCommand(const std::string& link) {
    return "daxo --join " + link;
}

// A negative delay stands for no figure: -1 gives "Spieler 2: dabei", while 40 adds the delay as
// "40 ms" in brackets. Without a seat the delay is ignored.
std::string SeatLine(bool seat, int delay_ms) {
    if (!seat)
        return "Spieler 2: noch nicht da";
    if (delay_ms < 0)
        return "Spieler 2: dabei";
    return "Spieler 2: dabei (Verz\x94gerung " + std::to_string(delay_ms) + " ms)";
}

std::string SpectatorsLine(int spectators) {
    return "Zuschauer: " + std::to_string(spectators);
}

void Show(Console& con, const std::vector<std::string>& lines) {
    con.SetForeground(7);
    con.ClearScreen();
    for (const std::string& line : lines)
        con.PrintText(line, LineEnd::Yes);
}

}  // namespace

std::vector<std::string> LobbyLines(const LobbyLinks& links, bool seat, int spectators,
                                    int seat_delay_ms) {
    std::vector<std::string> lines = {
        "DAXO im Netz",
        "",
    };
    if (links.web_page) {
        lines.push_back("Spieler 2 im Browser:");
        lines.push_back("  " + links.seat);
    }
    lines.push_back("Spieler 2 im Terminal:");
    lines.push_back("  " + JoinCommand(links.seat));
    lines.push_back("");
    if (links.web_page) {
        lines.push_back("Zuschauer im Browser:");
        lines.push_back("  " + links.spectators);
    }
    lines.push_back("Zuschauer im Terminal:");
    lines.push_back("  " + JoinCommand(links.spectators));
    lines.push_back("");
    lines.push_back(SeatLine(seat, seat_delay_ms));
    lines.push_back(SpectatorsLine(spectators));
    lines.push_back("");
    lines.push_back("Enter: Spiel starten");
    return lines;
}

void RunLobby(Console& con, const LobbyLinks& links, const LobbyGuests& guests) {
    bool seat = guests.seat;
    int spectators = guests.spectators;
    int delay_ms = guests.seat_delay_ms;
    Show(con, LobbyLines(links, seat, spectators, delay_ms));
    for (;;) {
        // Any key but Enter is taken and dropped.
        if (con.PollKey() == "\r")
            break;
        if (guests.seat != seat || guests.spectators != spectators ||
            guests.seat_delay_ms != delay_ms) {
            // The values are copied first and the page is drawn from the copies, so the next
            // comparison is against what the page shows.
            seat = guests.seat;
            spectators = guests.spectators;
            delay_ms = guests.seat_delay_ms;
            Show(con, LobbyLines(links, seat, spectators, delay_ms));
        }
    }
    con.ClearScreen();
    con.Show();
}
