#include "hosted_session.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string_view>

#include "scenarios.h"

namespace {

constexpr std::string_view kLobbyShown = "Enter: Spiel starten";
constexpr std::string_view kSeatCounted = "Spieler 2: dabei";
constexpr std::string_view kJoinCommand = "daxo --join ";

// `ip`, which starts a program in a network namespace.
std::string IpCommand() {
    for (const char* path : {"/usr/sbin/ip", "/sbin/ip", "/usr/bin/ip", "/bin/ip"}) {
        if (access(path, X_OK) == 0)
            return path;
    }
    return "ip";
}

// The program with its arguments, in the namespace where one is named.
PtyProgram InNamespace(const std::string& netns, const std::string& daxo,
                       const std::vector<std::string>& arguments) {
    if (netns.empty())
        return PtyProgram{daxo, arguments, "truecolor", true};
    std::vector<std::string> wrapped = {"netns", "exec", netns, daxo};
    wrapped.insert(wrapped.end(), arguments.begin(), arguments.end());
    return PtyProgram{IpCommand(), wrapped, "truecolor", true};
}

// The links of the lobby's terminal commands, the seat's first, then the spectators'.
std::vector<std::string> LobbyLinks(const TerminalModel& shown) {
    std::vector<std::string> links;
    for (int row = 1; row <= shown.rows(); ++row) {
        const std::string text = shown.Row(row);
        const std::size_t at = text.find(kJoinCommand);
        if (at == std::string::npos)
            continue;
        const std::size_t begin = at + kJoinCommand.size();
        links.push_back(text.substr(begin, text.find(' ', begin) - begin));
    }
    return links;
}

std::unique_ptr<PtyGame> StartJoiner(const HostedSession& session, const std::string& link,
                                     PtyGroup& group) {
    auto joiner = std::make_unique<PtyGame>(
        InNamespace(session.place.join_netns, session.daxo, {"--join", link}));
    joiner->ReadWith(group);
    return joiner;
}

void WaitForTurnLoop(PtyGame& joiner) {
    if (!ShowsScoreLine(joiner.shown())) {
        Require(joiner.WaitForScreen(ShowsScoreLine, 5 * kSecond).has_value(),
                "a joiner does not show the turn loop");
    }
}

}  // namespace

std::unique_ptr<HostedSession> StartHost(const std::string& daxo, const HostPlace& place,
                                         PtyGroup& group, const std::string& web_dir) {
    auto session = std::make_unique<HostedSession>();
    session->daxo = daxo;
    session->place = place;
    std::vector<std::string> arguments = {"--host", place.address};
    if (!web_dir.empty())
        arguments.insert(arguments.end(), {"--web", web_dir});
    session->host = std::make_unique<PtyGame>(InNamespace(place.host_netns, daxo, arguments));
    session->host->ReadWith(group);
    session->host->HashScreens();
    Require(session->host->WaitForText(kLobbyShown, 5 * kSecond).has_value(),
            "no lobby at the host");
    const std::vector<std::string> links = LobbyLinks(session->host->shown());
    Require(links.size() == 2, "the lobby does not show two links");
    session->seat_link = links[0];
    session->spectators_link = links[1];
    return session;
}

void JoinSeat(HostedSession& session, PtyGroup& group) {
    session.seat = StartJoiner(session, session.seat_link, group);
    session.seat->HashScreens();
    WaitForSeatCounted(session);
}

void WaitForSeatCounted(HostedSession& session) {
    if (session.host->shown().Shows(kSeatCounted))
        return;
    Require(session.host->WaitForText(kSeatCounted, 10 * kSecond).has_value(),
            "the lobby does not count the seat");
}

void StartClassicMatch(HostedSession& session) {
    session.host->Send("\r");
    ReachTurnLoop(*session.host, ClassicScript());
    if (session.seat)
        WaitForTurnLoop(*session.seat);
    for (const auto& spectator : session.spectators)
        WaitForTurnLoop(*spectator);
}

void JoinSpectators(HostedSession& session, int count, PtyGroup& group) {
    for (int i = 0; i < count; ++i)
        session.spectators.push_back(StartJoiner(session, session.spectators_link, group));
    for (const auto& spectator : session.spectators)
        WaitForTurnLoop(*spectator);
}

int FreeLoopbackPort() {
    const int probe = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    int port = 0;
    if (bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
        port = ntohs(address.sin_port);
    }
    close(probe);
    return port;
}
