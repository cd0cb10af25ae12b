/*
 * Routes SDL controller events to the pad state in keys_, which decides the keys they make on the
 * screen shown. Device events keep open_, the map from instance id to open controller, in step
 * with keys_. Button events go to keys_ directly, while stick events first look up their
 * controller in open_ to read its axes.
 */
#include "platform/window/sdl_pads.h"

namespace {

std::optional<PadButton> PadButtonOf(Uint8 button) {
    switch (button) {
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
            return PadButton::Up;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
            return PadButton::Down;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
            return PadButton::Left;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
            return PadButton::Right;
        case SDL_CONTROLLER_BUTTON_A:
            return PadButton::A;
        case SDL_CONTROLLER_BUTTON_B:
            return PadButton::B;
        case SDL_CONTROLLER_BUTTON_X:
            return PadButton::X;
        case SDL_CONTROLLER_BUTTON_Y:
            return PadButton::Y;
        case SDL_CONTROLLER_BUTTON_START:
            return PadButton::Start;
        case SDL_CONTROLLER_BUTTON_BACK:
            return PadButton::Back;
        default:
            return std::nullopt;
    }
}

}  // namespace

SdlPads::~SdlPads() {
    for (const auto& [id, controller] : open_)
        SDL_GameControllerClose(controller);
}

// The `which` of an added event is a device index, but in the other events it is an instance id,
// so only Added has to convert it.
SdlPads::Outcome SdlPads::HandleEvent(const SDL_Event& event, ScreenKind shown, Instant now) {
    switch (event.type) {
        case SDL_CONTROLLERDEVICEADDED:
            Added(event.cdevice.which);
            return {};
        case SDL_CONTROLLERDEVICEREMOVED:
            Removed(event.cdevice.which);
            return {};
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            const std::optional<PadButton> button = PadButtonOf(event.cbutton.button);
            const bool pressed = event.type == SDL_CONTROLLERBUTTONDOWN;
            // A button without a PadButton, such as a shoulder button, makes no key but still
            // counts as a press, so it can let the last screen go.
            if (!button)
                return {{}, pressed};
            return {keys_.Button(event.cbutton.which, *button, pressed, shown, now), pressed};
        }
        case SDL_CONTROLLERAXISMOTION:
            if (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX ||
                event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY)
                return {StickMoved(event.caxis.which, shown, now), false};
            return {};
        default:
            return {};
    }
}

void SdlPads::Added(int device_index) {
    SDL_GameController* controller = SDL_GameControllerOpen(device_index);
    if (!controller)
        return;
    const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
    // Opening a controller that is already open gives the same one with its reference count
    // raised. Closing it here drops that extra reference, so the single close in Removed or the
    // destructor still frees it.
    if (open_.contains(id)) {
        SDL_GameControllerClose(controller);
        return;
    }
    open_[id] = controller;
    keys_.Joined(id);
}

void SdlPads::Removed(SDL_JoystickID id) {
    keys_.Left(id);
    if (const auto found = open_.find(id); found != open_.end()) {
        SDL_GameControllerClose(found->second);
        open_.erase(found);
    }
}

std::vector<KeyValue> SdlPads::StickMoved(SDL_JoystickID id, ScreenKind shown, Instant now) {
    const auto found = open_.find(id);
    if (found == open_.end())
        return {};
    SDL_GameController* controller = found->second;
    // An axis event carries one axis only, so both are read afresh to give the stick's whole
    // position.
    return keys_.Stick(id, SDL_GameControllerGetAxis(controller, SDL_CONTROLLER_AXIS_LEFTX),
                       SDL_GameControllerGetAxis(controller, SDL_CONTROLLER_AXIS_LEFTY), shown,
                       now);
}
