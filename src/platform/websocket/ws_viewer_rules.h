// What the host makes of each message a viewer sends: the first one must be a code, which makes
// the viewer the seat or a spectator; after it the seat's messages are its keys and a spectator's
// are ignored. A message too long, a wrong code or more keys than a person types drops the viewer.
// No I/O here, so that the server and its fuzzer share it.
#pragma once

#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>

#include "platform/websocket/ws_access_code.h"

struct ViewerLimits {
    std::size_t longest_message = 125;
    // The steady rate of messages allowed; a viewer may send one second's worth at once, so
    // that the keys held up by a stall of the link arrive together without breaking the rule.
    double messages_per_second = 60;
};

enum class ViewerRole { waiting, seat, spectator };

struct ViewerVerdict {
    enum class Kind { admit_seat, admit_spectator, deliver, ignore, drop };
    Kind kind;
    std::string reason;  // for drop: why, as the host's log says it

    bool operator==(const ViewerVerdict&) const = default;
};

class ViewerRules {
  public:
    using Clock = std::chrono::steady_clock;

    ViewerRules(const AccessCode& seat, const AccessCode& spectators, ViewerLimits limits,
                Clock::time_point now);

    // The verdict on one whole message that came at `now`.
    ViewerVerdict Take(std::string_view message, Clock::time_point now);

    ViewerRole Role() const { return role_; }

  private:
    ViewerVerdict Admit(std::string_view message);
    bool SpendOne(Clock::time_point now);

    AccessCode seat_;
    AccessCode spectators_;
    ViewerLimits limits_;
    ViewerRole role_ = ViewerRole::waiting;
    double allowance_;
    Clock::time_point last_;
};
