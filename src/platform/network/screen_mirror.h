// A screen rebuilt from the host's messages. The host's network thread keeps one, fed with the
// changes the game's thread sends, so that a late joiner gets the whole screen without the game
// being asked; every joiner keeps one to paint from.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "console/screen.h"
#include "platform/network/wire_messages.h"

class ScreenMirror {
  public:
    // Takes a full state or a change; other messages leave the screen as it is. False, with the
    // screen unchanged, for bytes that are no host message or a change that does not fit.
    bool Take(std::span<const std::uint8_t> message);
    bool Take(const HostMessage& message);

    const Screen& screen() const { return screen_; }
    // How far into its period the host's blink was at its last full state.
    int blink_phase_ms() const { return blink_phase_ms_; }

    // The full state of the screen as a message, for a joiner that comes now.
    std::vector<std::uint8_t> FullState(int blink_phase_ms) const;

  private:
    Screen screen_;
    int blink_phase_ms_ = 0;
};
