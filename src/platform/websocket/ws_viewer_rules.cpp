/*
 * Judges a viewer's messages by length, then by code while the role is still waiting, and after
 * that by rate. Admit sets the role on a right code, and a wrong one leaves it waiting. Time comes
 * in through the callers' `now`, so the outcome depends only on the arguments and the state kept
 * here.
 */
#include "platform/websocket/ws_viewer_rules.h"

#include <algorithm>

ViewerRules::ViewerRules(const AccessCode& seat, const AccessCode& spectators, ViewerLimits limits,
                         Clock::time_point now)
    : seat_(seat),
      spectators_(spectators),
      limits_(limits),
      allowance_(limits.messages_per_second),
      last_(now) {}

ViewerVerdict ViewerRules::Take(std::string_view message, Clock::time_point now) {
    using Kind = ViewerVerdict::Kind;
    if (message.size() > limits_.longest_message) {
        return {Kind::drop,
                "sent a message over " + std::to_string(limits_.longest_message) + " bytes"};
    }
    if (role_ == ViewerRole::waiting) {
        return Admit(message);
    }
    // Spectators spend from the allowance too, so a flood of ignored messages still drops them.
    if (!SpendOne(now)) {
        return {Kind::drop, "sent more than " +
                                std::to_string(static_cast<long>(limits_.messages_per_second)) +
                                " keys a second"};
    }
    return {role_ == ViewerRole::seat ? Kind::deliver : Kind::ignore, ""};
}

ViewerVerdict ViewerRules::Admit(std::string_view message) {
    using Kind = ViewerVerdict::Kind;
    // Both codes are compared every time, so the answer takes as long for either.
    const bool seat = SameCode(seat_, message);
    const bool spectator = SameCode(spectators_, message);
    if (seat) {
        role_ = ViewerRole::seat;
        return {Kind::admit_seat, ""};
    }
    if (spectator) {
        role_ = ViewerRole::spectator;
        return {Kind::admit_spectator, ""};
    }
    return {Kind::drop, "sent a wrong code"};
}

bool ViewerRules::SpendOne(Clock::time_point now) {
    const double seconds = std::chrono::duration<double>(now - last_).count();
    // An earlier `now` does not move this back, so no stretch of time is credited twice.
    last_ = std::max(last_, now);
    // At 60 a second, half a second adds 30, and the total is capped at 60 however long the pause.
    allowance_ = std::min(limits_.messages_per_second,
                          allowance_ + std::max(0.0, seconds) * limits_.messages_per_second);
    if (allowance_ < 1) {
        return false;
    }
    allowance_ -= 1;
    return true;
}
