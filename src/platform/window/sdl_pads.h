// SDL's game controllers as the game's pads (platform/controls/pad_keys.h): opened as they are
// plugged in, closed as they are pulled out (which releases a held direction), their buttons and
// left stick turned into keys for the kind of screen shown. SDL's own mapping database names
// the buttons, so any pad it knows has its A, B, X, Y, Start and Back where they belong.
#pragma once

#include <SDL.h>

#include <map>
#include <optional>
#include <vector>

#include "console/instant.h"
#include "console/pc_keyboard.h"
#include "platform/controls/pad_keys.h"

class SdlPads {
  public:
    SdlPads() = default;
    ~SdlPads();
    SdlPads(const SdlPads&) = delete;
    SdlPads& operator=(const SdlPads&) = delete;

    // Takes a controller event, and gives the keys it makes on the screen shown; whether it was
    // a press of a button, for the window that holds its last screen until one.
    struct Outcome {
        std::vector<KeyValue> keys;
        bool pressed = false;
    };
    Outcome HandleEvent(const SDL_Event& event, ScreenKind shown, Instant now);

    std::vector<KeyValue> Repeats(ScreenKind shown, Instant now) {
        return keys_.Repeats(shown, now);
    }
    std::optional<Instant> NextRepeat() const { return keys_.NextRepeat(); }

    // From now on the first pad is player 2 (PadKeys::PlayerTwoFirst): at the seat of a joined
    // game. The pads already open take their places again at their next button.
    void PlayerTwoFirst() { keys_ = PadKeys::PlayerTwoFirst(); }

  private:
    void Added(int device_index);
    void Removed(SDL_JoystickID id);
    std::vector<KeyValue> StickMoved(SDL_JoystickID id, ScreenKind shown, Instant now);

    std::map<SDL_JoystickID, SDL_GameController*> open_;
    PadKeys keys_;
};
