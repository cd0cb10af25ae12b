#include "platform/network/screen_mirror.h"

bool ScreenMirror::Take(std::span<const std::uint8_t> message) {
    const std::optional<HostMessage> decoded = DecodeHostMessage(message);
    return decoded && Take(*decoded);
}

bool ScreenMirror::Take(const HostMessage& message) {
    if (const auto* full = std::get_if<FullStateMessage>(&message)) {
        Screen fresh;
        if (!ApplyUpdate(full->state, fresh))
            return false;
        screen_ = fresh;
        blink_phase_ms_ = full->blink_phase_ms;
        return true;
    }
    if (const auto* change = std::get_if<ChangeMessage>(&message))
        return ApplyUpdate(change->change, screen_);
    return true;
}

std::vector<std::uint8_t> ScreenMirror::FullState(int blink_phase_ms) const {
    return Encode(HostMessage{FullStateMessage{blink_phase_ms, FullUpdateOf(screen_)}});
}
