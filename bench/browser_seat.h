// The seat's page of a shared game in headless Chromium, driven by bench/page_seat.mjs in a Node.js
// of its own: it is asked by a line and answers in lines. While an answer is awaited the host's
// terminal goes on being read, so the host is never held up by a terminal nobody reads.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "clock.h"
#include "pty_game.h"

class BrowserSeat {
  public:
    // Starts `node SCRIPT LINK OPTIONS...`; exits the benchmark when it cannot be started.
    BrowserSeat(const std::string& script, const std::string& link,
                const std::vector<std::string>& options);
    ~BrowserSeat();
    BrowserSeat(const BrowserSeat&) = delete;
    BrowserSeat& operator=(const BrowserSeat&) = delete;

    // The lines of the next answer, read while the host is pumped; nothing when the seat ended
    // or the timeout passed first.
    std::optional<std::vector<std::string>> Answer(PtyGame& host, Ns timeout);
    // Asks, then waits for the answer as above.
    std::optional<std::vector<std::string>> Ask(std::string_view request, PtyGame& host,
                                                Ns timeout);

  private:
    // Takes what the seat has written meanwhile; false when it has closed its side.
    bool ReadAvailable();

    pid_t pid_ = -1;
    int to_seat_ = -1;
    int from_seat_ = -1;
    std::string pending_;  // read, not yet answered
};
