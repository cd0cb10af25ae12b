// The joiner's side: connects to the host a link names, sends the link's code as its first
// message, hands every message the host sends to a callback and sends the joiner's own (its keys).
// It runs on a thread of its own; its callbacks run there, but for an `ended` that the constructor
// already knows (an address that cannot be connected to at all), which comes from the constructor.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/websocket/ws_join_url.h"

// How joining ended, for the joiner's one line and status: 0 when the host ended the game, 1 when
// the host could not be reached, refused the code or was lost.
struct JoinEnd {
    int status = 1;
    std::string reason;
};

struct JoinCallbacks {
    std::function<void(std::string_view message)> message;
    // Once, last of all.
    std::function<void(const JoinEnd&)> ended;
};

struct JoinOptions {
    // Over TLS, accept a certificate the host signed itself (a host's own certificate is often
    // that); the name in it is still checked.
    bool allow_self_signed = false;
};

class JoinClient {
  public:
    // Starts connecting; the outcome comes through the callbacks.
    JoinClient(const JoinUrl& url, JoinCallbacks callbacks, JoinOptions options = {});
    // Leaves, if Leave was not called.
    ~JoinClient();
    JoinClient(const JoinClient&) = delete;
    JoinClient& operator=(const JoinClient&) = delete;

    // One message for the host, after the code; any thread, never blocks on the network.
    void Send(std::string message);

    // Stops or resumes reading what the host sends (a joiner that is paused, or stopped).
    void HoldReading(bool hold);

    // Closes the connection and ends the client's thread; `ended` is not called for this.
    // Any thread but the client's own.
    void Leave();

  private:
    class Connection;
    std::unique_ptr<Connection> connection_;
};
