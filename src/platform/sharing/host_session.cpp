#include "platform/sharing/host_session.h"

#include <string>
#include <utility>

#include "platform/network/wire_messages.h"

namespace {

std::string AsString(const std::vector<std::uint8_t>& bytes) {
    return {bytes.begin(), bytes.end()};
}

std::span<const std::uint8_t> AsBytes(std::string_view message) {
    return {reinterpret_cast<const std::uint8_t*>(message.data()), message.size()};
}

}  // namespace

HostSession::HostSession(Platform& inner, HostServerConfig config, HostSessionCallbacks callbacks,
                         FairKeys fair_keys)
    : callbacks_(std::move(callbacks)), fair_keys_(fair_keys), sharing_(inner, *this) {
    HostServerCallbacks server_callbacks{
        .broadcast_seen = [this](std::string_view message) { Seen(message); },
        .welcome =
            [](bool seat) {
                return AsString(
                    Encode(HostMessage{RoleMessage{seat ? Role::Seat : Role::Spectator}}));
            },
        .full_state = [this] { return FullState(); },
        .seat_message = [this](std::string_view message) { SeatMessage(message); },
        .viewers_changed = [this](const ViewerCounts& counts) { ViewersChanged(counts); },
        .log =
            [this](std::string_view line) {
                if (callbacks_.log)
                    callbacks_.log(line);
            },
        .seat_round_trip =
            [this](std::chrono::nanoseconds round_trip) { SeatRoundTrip(round_trip); },
    };
    server_ = std::make_unique<HostServer>(std::move(config), std::move(server_callbacks));
}

HostSession::~HostSession() {
    End();
}

void HostSession::End() {
    if (ended_)
        return;
    ended_ = true;
    server_->Broadcast(AsString(Encode(HostMessage{EndMessage{EndReason::GameOver}})));
    server_->Stop();
}

void HostSession::Put(WireBytes message) {
    // Before the screen is shared its changes are dropped here; the differ still counts them as
    // sent, which is sound as long as the screen is cleared before it is opened (the lobby is).
    if (open_ && !ended_)
        server_->Broadcast(AsString(message));
}

void HostSession::Seen(std::string_view message) {
    mirror_.Take(AsBytes(message));
}

std::string HostSession::FullState() {
    const Instant since_origin = sharing_.Now() - sharing_.blink_origin();
    return AsString(mirror_.FullState(BlinkPhaseMsAt(since_origin)));
}

void HostSession::SeatMessage(std::string_view message) {
    if (seat_broke_rule_)
        return;
    SeatKeySink& sink = open_ ? static_cast<SeatKeySink&>(sharing_) : no_seat_;
    const JoinerVerdict verdict = seat_.Take(AsBytes(message), sharing_.Now(), sink);
    if (!verdict.keep) {
        // The server keeps the rules of size and rate itself; what is left here is a seat that
        // speaks no wire. It is not heard any more until it joins again.
        seat_broke_rule_ = true;
        if (callbacks_.log)
            callbacks_.log(std::string("the seat is no longer heard: ") + verdict.broken_rule);
    }
}

std::optional<Instant> HostSession::seat_delay() const {
    const Instant delay = seat_delay_;
    if (delay < Instant{0})
        return std::nullopt;
    return delay;
}

void HostSession::ViewersChanged(const ViewerCounts& counts) {
    // A seat that comes anew says hello again, and is heard again; its delay is measured afresh,
    // and until it is the host's keys pass at once, as they do while there is no seat.
    if (counts.seat != seat_present_) {
        seat_ = JoinerSession(Role::Seat);
        seat_broke_rule_ = false;
        seat_latency_.Reset();
        seat_delay_ = Instant{-1};
        sharing_.DelayLocalKeys(Instant{0});
    }
    seat_present_ = counts.seat;
    if (callbacks_.viewers_changed)
        callbacks_.viewers_changed(counts);
}

void HostSession::SeatRoundTrip(Instant round_trip) {
    seat_latency_.Add(round_trip);
    const Instant delay = seat_latency_.RoundTrip();
    seat_delay_ = delay;
    if (fair_keys_ == FairKeys::On)
        sharing_.DelayLocalKeys(delay);
    if (callbacks_.seat_delay_measured)
        callbacks_.seat_delay_measured(delay);
}
