#include "platform/network/sharing_platform.h"

#include <algorithm>

#include "platform/network/wire_messages.h"

bool SharingPlatform::SeatKey(const JoinerKey& key, Instant arrived) {
    bool taken = false;
    {
        const std::lock_guard lock(seat_mutex_);
        taken = seat_.Offer(key, arrived);
    }
    if (taken)
        inner_.WakeUp();
    return taken;
}

void SharingPlatform::WaitForInput(Instant deadline) {
    std::optional<Instant> due = held_.NextDue();
    {
        const std::lock_guard lock(seat_mutex_);
        if (const std::optional<Instant> seat_due = seat_.NextDue())
            due = due ? std::min(*due, *seat_due) : seat_due;
    }
    // A key that is due is a key waiting, as one of the wrapped platform's own would be.
    if (due && *due <= inner_.Now())
        return;
    inner_.WaitForInput(due ? std::min(*due, deadline) : deadline);
}

void SharingPlatform::CollectKeys(KeyQueue& queue) {
    const Instant delay = local_delay_;
    if (delay == Instant{0} && held_.Empty()) {
        inner_.CollectKeys(queue);
        const Instant now = inner_.Now();
        const std::lock_guard lock(seat_mutex_);
        seat_.HandOver(now, queue);
        return;
    }
    KeyQueue typed;
    inner_.CollectKeys(typed);
    const Instant now = inner_.Now();
    while (!typed.Empty())
        held_.Hold(typed.Pop(), now, delay);
    // The host's keys and the seat's in the order they fall due: at one keyboard, whoever
    // pressed first is first in the buffer.
    const std::lock_guard lock(seat_mutex_);
    for (std::optional<Instant> due = held_.NextDue(); due && *due <= now; due = held_.NextDue()) {
        seat_.HandOver(*due, queue);
        held_.HandOver(*due, queue);
    }
    seat_.HandOver(now, queue);
}

// Taken after the wrapped platform's show: the moment the host's own screen changed.
std::uint16_t SharingPlatform::HostTime() {
    return HostTimeAt(inner_.Now() - blink_origin_);
}

void SharingPlatform::Show(const Screen& screen) {
    inner_.Show(screen);
    if (std::optional<ScreenUpdate> change = differ_.Next(screen))
        sink_.Put(Encode(HostMessage{ChangeMessage{std::move(*change), HostTime()}}));
}

void SharingPlatform::Bell() {
    inner_.Bell();
    sink_.Put(Encode(HostMessage{BellMessage{HostTime()}}));
}
