#include "platform/network/screen_mirror.h"

bool ScreenMirror::Take(std::span<const std::uint8_t> message) {
    const std::optional<HostMessage> decoded = DecodeHostMessage(message);
    return decoded && Take(*decoded);
}

bool ScreenMirror::Take(const HostMessage& message) {
    if (const auto* full = std::get_if<FullStateMessage>(&message)) {
        // Entered in place, not replaced by a fresh screen: the change count only grows, so a
        // renderer that draws what changed since its last frame sees every cell of it.
        if (!ApplyUpdate(full->state, screen_))
            return false;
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
