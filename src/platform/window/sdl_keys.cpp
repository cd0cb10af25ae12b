#include "platform/window/sdl_keys.h"

#include <array>

namespace {

// clang-format off
struct ScancodeRow {
    SDL_Scancode scancode;
    HostKey key;
};
constexpr std::array<ScancodeRow, 39> kScancodeKeys = {{
    {SDL_SCANCODE_RETURN,    HostKey::Enter},      {SDL_SCANCODE_ESCAPE,   HostKey::Escape},
    {SDL_SCANCODE_BACKSPACE, HostKey::Backspace},  {SDL_SCANCODE_TAB,      HostKey::Tab},
    {SDL_SCANCODE_UP,        HostKey::Up},         {SDL_SCANCODE_DOWN,     HostKey::Down},
    {SDL_SCANCODE_LEFT,      HostKey::Left},       {SDL_SCANCODE_RIGHT,    HostKey::Right},
    {SDL_SCANCODE_HOME,      HostKey::Home},       {SDL_SCANCODE_END,      HostKey::End},
    {SDL_SCANCODE_PAGEUP,    HostKey::PageUp},     {SDL_SCANCODE_PAGEDOWN, HostKey::PageDown},
    {SDL_SCANCODE_INSERT,    HostKey::Insert},     {SDL_SCANCODE_DELETE,   HostKey::Delete},
    {SDL_SCANCODE_F1,        HostKey::F1},         {SDL_SCANCODE_F2,       HostKey::F2},
    {SDL_SCANCODE_F3,        HostKey::F3},         {SDL_SCANCODE_F4,       HostKey::F4},
    {SDL_SCANCODE_F5,        HostKey::F5},         {SDL_SCANCODE_F6,       HostKey::F6},
    {SDL_SCANCODE_F7,        HostKey::F7},         {SDL_SCANCODE_F8,       HostKey::F8},
    {SDL_SCANCODE_F9,        HostKey::F9},         {SDL_SCANCODE_F10,      HostKey::F10},
    {SDL_SCANCODE_F11,       HostKey::F11},        {SDL_SCANCODE_F12,      HostKey::F12},
    {SDL_SCANCODE_KP_ENTER,  HostKey::KeypadEnter},{SDL_SCANCODE_KP_0,     HostKey::Keypad0},
    {SDL_SCANCODE_KP_1,      HostKey::Keypad1},    {SDL_SCANCODE_KP_2,     HostKey::Keypad2},
    {SDL_SCANCODE_KP_3,      HostKey::Keypad3},    {SDL_SCANCODE_KP_4,     HostKey::Keypad4},
    {SDL_SCANCODE_KP_5,      HostKey::Keypad5},    {SDL_SCANCODE_KP_6,     HostKey::Keypad6},
    {SDL_SCANCODE_KP_7,      HostKey::Keypad7},    {SDL_SCANCODE_KP_8,     HostKey::Keypad8},
    {SDL_SCANCODE_KP_9,      HostKey::Keypad9},    {SDL_SCANCODE_KP_PERIOD,HostKey::KeypadPeriod},
    {SDL_SCANCODE_KP_DECIMAL,HostKey::KeypadPeriod},
}};
// clang-format on

}  // namespace

Modifiers ModifiersOf(Uint16 mod) {
    Modifiers m;
    m.shift = (mod & KMOD_SHIFT) != 0;
    m.ctrl = (mod & KMOD_CTRL) != 0;
    m.left_alt = (mod & KMOD_LALT) != 0;
    m.right_alt = (mod & (KMOD_RALT | KMOD_MODE)) != 0;
    m.num_lock = (mod & KMOD_NUM) != 0;
    m.caps_lock = (mod & KMOD_CAPS) != 0;
    return m;
}

// The keys without a character by their position; every other key by the character on its label
// in the user's layout.
HostKeyPress PressOf(const SDL_KeyboardEvent& event) {
    HostKeyPress press;
    press.modifiers = ModifiersOf(event.keysym.mod);
    press.repeat = event.repeat != 0;
    for (const ScancodeRow& row : kScancodeKeys) {
        if (row.scancode == event.keysym.scancode) {
            press.key = row.key;
            return press;
        }
    }
    const SDL_Keycode code = event.keysym.sym;
    if ((code & SDLK_SCANCODE_MASK) == 0 && code >= ' ' && code != 0x7F) {
        press.key = HostKey::Character;
        press.label = static_cast<char32_t>(code);
    }
    return press;
}

// The keys that only change what other keys mean.
bool IsModifierKey(SDL_Keycode code) {
    switch (code) {
        case SDLK_LSHIFT:
        case SDLK_RSHIFT:
        case SDLK_LCTRL:
        case SDLK_RCTRL:
        case SDLK_LALT:
        case SDLK_RALT:
        case SDLK_LGUI:
        case SDLK_RGUI:
        case SDLK_MODE:
        case SDLK_CAPSLOCK:
        case SDLK_NUMLOCKCLEAR:
        case SDLK_SCROLLLOCK:
            return true;
        default:
            return false;
    }
}
