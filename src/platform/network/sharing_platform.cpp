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
    std::optional<Instant> due;
    {
        const std::lock_guard lock(seat_mutex_);
        due = seat_.NextDue();
    }
    // A seat key that is due is a key waiting, as one of the wrapped platform's own would be.
    if (due && *due <= inner_.Now())
        return;
    inner_.WaitForInput(due ? std::min(*due, deadline) : deadline);
}

void SharingPlatform::CollectKeys(KeyQueue& queue) {
    inner_.CollectKeys(queue);
    const Instant now = inner_.Now();
    const std::lock_guard lock(seat_mutex_);
    seat_.HandOver(now, queue);
}

void SharingPlatform::Show(const Screen& screen) {
    inner_.Show(screen);
    if (std::optional<ScreenUpdate> change = differ_.Next(screen))
        sink_.Put(Encode(HostMessage{ChangeMessage{std::move(*change)}}));
}

void SharingPlatform::Bell() {
    inner_.Bell();
    sink_.Put(Encode(HostMessage{BellMessage{}}));
}
