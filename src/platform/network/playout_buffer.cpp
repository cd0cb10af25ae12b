/*
 * Gives each message a due time as it comes and hands messages out from the front once they are
 * due. The clock carries state from one message to the next, so Take must see them in order of
 * arrival.
 */
#include "platform/network/playout_buffer.h"

#include <algorithm>
#include <utility>

void PlayoutBuffer::Take(HostMessage message, Instant arrived) {
    // Worked out before the message is moved from.
    const Instant due = DueOf(message, arrived);
    waiting_.push_back({due, std::move(message)});
}

Instant PlayoutBuffer::DueOf(const HostMessage& message, Instant arrived) {
    if (const auto* change = std::get_if<ChangeMessage>(&message))
        return clock_.Due(change->host_time, arrived);
    if (const auto* bell = std::get_if<BellMessage>(&message))
        return clock_.Due(bell->host_time, arrived);
    if (std::holds_alternative<FullStateMessage>(message)) {
        // The whole screen as it is now: what waits before it is shown with it, at once.
        clock_.Restart(arrived);
        // Due times only come forward: for a full state at 500 ms, a message due at 540 becomes
        // due at 500 and one due at 480 stays.
        for (Waiting& waiting : waiting_)
            waiting.due = std::min(waiting.due, arrived);
        return arrived;
    }
    return clock_.DueUnstamped(arrived);
}

std::optional<Instant> PlayoutBuffer::NextDue() const {
    if (waiting_.empty())
        return std::nullopt;
    return waiting_.front().due;
}

std::optional<HostMessage> PlayoutBuffer::TakeDue(Instant now) {
    if (waiting_.empty() || waiting_.front().due > now)
        return std::nullopt;
    HostMessage message = std::move(waiting_.front().message);
    waiting_.pop_front();
    return message;
}
