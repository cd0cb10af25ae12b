// A shared game of the real program: `daxo --host ADDRESS:PORT` in a pseudo-terminal of its own,
// and its joiners, each `daxo --join LINK` in one of their own, all read together (pty_game.h);
// the host and the seat note what each of their frames showed, so that the seat's frames can be
// matched to the host's. On loopback, or across the benchmark's slow link: the host in one network
// namespace, the joiners in another, each started there by `ip netns exec`.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "pty_game.h"

// Where the host listens and in which network namespaces the two sides run (empty: the
// benchmark's own).
struct HostPlace {
    std::string address;  // ADDRESS:PORT
    std::string host_netns;
    std::string join_netns;
};

struct HostedSession {
    std::string daxo;
    HostPlace place;
    std::unique_ptr<PtyGame> host;
    std::string seat_link;
    std::string spectators_link;
    std::unique_ptr<PtyGame> seat;
    std::vector<std::unique_ptr<PtyGame>> spectators;
};

// The host started and its lobby shown, with the links read off it; the host serves the web
// build in web_dir (--web) where one is named.
std::unique_ptr<HostedSession> StartHost(const std::string& daxo, const HostPlace& place,
                                         PtyGroup& group, const std::string& web_dir = "");
// The seat's joiner started; returns once the host's lobby counts it.
void JoinSeat(HostedSession& session, PtyGroup& group);
// Returns once the host's lobby counts a seat, joined by whatever means.
void WaitForSeatCounted(HostedSession& session);
// Enter in the lobby, and the classic match from the menu to its turn loop, every joiner
// showing it.
void StartClassicMatch(HostedSession& session);
// Spectators joining the match under way; returns once each shows its turn loop.
void JoinSpectators(HostedSession& session, int count, PtyGroup& group);

// A port of the loopback that was free a moment ago.
int FreeLoopbackPort();
