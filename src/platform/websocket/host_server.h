// The host's server: the web page's files and the viewers' WebSockets on one port, served by a
// thread of its own. The messages are opaque bytes here; what they say is the wire's business.
//
// A viewer connects to /ws (subprotocol "daxo") and sends a code as its first message: the seat's
// makes it the one player at the host's keyboard from afar, the spectators' makes it one of at most
// eight watchers. The code never stands in a request, so it reaches no log on the way. A foreign
// Origin is refused with 403 before any WebSocket; a wrong code, a second seat or a ninth
// spectator with a close that says why. A viewer that breaks a rule (a message too long, keys
// faster than a person types, no code in time, silence) is dropped with a line in the log.
//
// Every viewer starts with its welcome (who it is) and the full state and then gets every broadcast
// message in order; one that falls behind gets a fresh full state instead of its backlog. The full
// state is asked for on the server's thread, between the broadcast messages it has already seen, so
// it always fits the messages that follow it.
//
// The seat is probed every second or so with a ping of the host's own (a browser or the
// library's client answers one by itself, so no joiner does anything for it); each answer's
// round trip goes to the game's side, which may hold the host's keys back by as long.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/websocket/ws_access_code.h"
#include "platform/websocket/ws_address.h"
#include "platform/websocket/ws_viewer_backlog.h"
#include "platform/websocket/ws_viewer_rules.h"

struct HostServerConfig {
    // Port 0 takes a free one (see HostServer::Port).
    HostAddress listen;
    // The web build's folder, served at /; empty serves no files.
    std::string web_folder;
    // Both set: the server speaks TLS only (https and wss).
    std::string cert_file;
    std::string key_file;
    AccessCode seat_code;
    AccessCode spectator_code;

    ViewerLimits viewer_limits;
    BacklogLimits backlog_limits;
    std::size_t most_spectators = 8;
    // Connections that have not yet sent their code.
    std::size_t most_waiting = 16;
    std::chrono::seconds code_patience{5};
    // A viewer that answers nothing, not even the server's pings, is dropped after this.
    std::chrono::seconds silence_limit{10};
    // How often the seat's round trip is measured.
    std::chrono::milliseconds seat_probe_every{1000};
    // The whole request head a client may send.
    std::size_t longest_head = 4096;
};

struct ViewerCounts {
    bool seat = false;
    std::size_t spectators = 0;

    bool operator==(const ViewerCounts&) const = default;
};

// Every callback runs on the server's thread, one at a time; none is called after Stop returns.
struct HostServerCallbacks {
    // Each broadcast message, in order, before any viewer gets it (where the mirror of the screen
    // follows the game).
    std::function<void(std::string_view message)> broadcast_seen;
    // The first message an admitted viewer gets, before its first full state: who it is, the
    // seat or a spectator. None where it is not set.
    std::function<std::string(bool seat)> welcome;
    // The full state as of the broadcast messages seen so far, for a viewer that needs one.
    std::function<std::string()> full_state;
    // Each message of the seat (its keys), as it came.
    std::function<void(std::string_view message)> seat_message;
    // Whenever the seat or a spectator comes or goes.
    std::function<void(const ViewerCounts&)> viewers_changed;
    // One line for the host's log: a rule broken, a viewer dropped or refused.
    std::function<void(std::string_view line)> log;
    // The round trip of each probe the seat answered, from its sending to the answer; for the
    // seat there is now, and after viewers_changed told of it.
    std::function<void(std::chrono::nanoseconds round_trip)> seat_round_trip;
};

// The server could not start; the text is one line, for the host's user.
class HostServerError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

class HostServer {
  public:
    // Listens and starts the server's thread; throws HostServerError when it cannot listen.
    HostServer(HostServerConfig config, HostServerCallbacks callbacks);
    // Stops first, if Stop was not called.
    ~HostServer();
    HostServer(const HostServer&) = delete;
    HostServer& operator=(const HostServer&) = delete;

    // The port listened on.
    std::uint16_t Port() const;
    // The address the links to this host name (LinkHostOf its interfaces).
    std::string LinkHost() const;

    // Hands one message to every viewer; any thread, never blocks on the network.
    void Broadcast(std::string message);

    // Tells every viewer that the game has ended, gives them a moment to hear it, and ends the
    // server's thread. Any thread but the server's own; once.
    void Stop();

  private:
    class Service;
    std::unique_ptr<Service> service_;
};
