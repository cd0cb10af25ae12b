/*
 * Turns SDL key events into the plain press description that TranslateKeyPress works on. A press
 * is first looked up by position in a fixed table, and only when that finds nothing does its
 * layout-dependent keycode supply a label. A press therefore carries a table entry or a label,
 * never both. Modifier state is converted separately, so that it can serve text input too.
 */
#include "platform/window/sdl_keys.h"

#include <array>
#include <optional>

namespace {

// The keys without a character by their place: the PC keyboard's key, and whether it is one of
// the keypad's digits (whose 5 has no key of its own).
struct ScancodeRow {
    SDL_Scancode scancode;
    // Empty for the keypad 5, whose row still matters: it stops the search and marks the press as
    // a keypad digit.
    std::optional<unsigned char> key;
    bool keypad_digit = false;
};
// clang-format off
constexpr auto kScancodeKeys = std::to_array<ScancodeRow>({
    {SDL_SCANCODE_RETURN,    ScanCode::kEnter},     {SDL_SCANCODE_ESCAPE,   ScanCode::kEsc},
    {SDL_SCANCODE_BACKSPACE, ScanCode::kBackspace}, {SDL_SCANCODE_TAB,      ScanCode::kTab},
    {SDL_SCANCODE_UP,        ScanCode::kUp},        {SDL_SCANCODE_DOWN,     ScanCode::kDown},
    {SDL_SCANCODE_LEFT,      ScanCode::kLeft},      {SDL_SCANCODE_RIGHT,    ScanCode::kRight},
    {SDL_SCANCODE_HOME,      ScanCode::kHome},      {SDL_SCANCODE_END,      ScanCode::kEnd},
    {SDL_SCANCODE_PAGEUP,    ScanCode::kPageUp},    {SDL_SCANCODE_PAGEDOWN, ScanCode::kPageDown},
    {SDL_SCANCODE_INSERT,    ScanCode::kInsert},    {SDL_SCANCODE_DELETE,   ScanCode::kDelete},
    {SDL_SCANCODE_F1,        ScanCode::kF1},        {SDL_SCANCODE_F2,       ScanCode::kF2},
    {SDL_SCANCODE_F3,        ScanCode::kF3},        {SDL_SCANCODE_F4,       ScanCode::kF4},
    {SDL_SCANCODE_F5,        ScanCode::kF5},        {SDL_SCANCODE_F6,       ScanCode::kF6},
    {SDL_SCANCODE_F7,        ScanCode::kF7},        {SDL_SCANCODE_F8,       ScanCode::kF8},
    {SDL_SCANCODE_F9,        ScanCode::kF9},        {SDL_SCANCODE_F10,      ScanCode::kF10},
    {SDL_SCANCODE_F11,       ScanCode::kF11},       {SDL_SCANCODE_F12,      ScanCode::kF12},
    {SDL_SCANCODE_KP_ENTER,  ScanCode::kEnter},
    {SDL_SCANCODE_KP_7, ScanCode::kHome, true},     {SDL_SCANCODE_KP_8, ScanCode::kUp, true},
    {SDL_SCANCODE_KP_9, ScanCode::kPageUp, true},   {SDL_SCANCODE_KP_4, ScanCode::kLeft, true},
    {SDL_SCANCODE_KP_5, std::nullopt, true},        {SDL_SCANCODE_KP_6, ScanCode::kRight, true},
    {SDL_SCANCODE_KP_1, ScanCode::kEnd, true},      {SDL_SCANCODE_KP_2, ScanCode::kDown, true},
    {SDL_SCANCODE_KP_3, ScanCode::kPageDown, true}, {SDL_SCANCODE_KP_0, ScanCode::kInsert, true},
    {SDL_SCANCODE_KP_PERIOD, ScanCode::kDelete, true},
    {SDL_SCANCODE_KP_DECIMAL, ScanCode::kDelete, true},
});
// clang-format on

}  // namespace

Modifiers ModifiersOf(Uint16 mod) {
    Modifiers m;
    m.shift = (mod & KMOD_SHIFT) != 0;
    m.ctrl = (mod & KMOD_CTRL) != 0;
    m.left_alt = (mod & KMOD_LALT) != 0;
    // The two Alts stay apart because only the left one makes combinations. SDL's mode state, its
    // flag for AltGr, counts as the right one, so characters typed with it are not taken for Alt
    // combinations.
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
    // The table must be searched before the keycode is looked at. A match returns with label 0,
    // which TranslateKeyPress relies on: it handles a label before it looks at the key.
    for (const ScancodeRow& row : kScancodeKeys) {
        if (row.scancode == event.keysym.scancode) {
            press.key = row.key;
            press.keypad_digit = row.keypad_digit;
            return press;
        }
    }
    const SDL_Keycode code = event.keysym.sym;
    // SDL sets the mask bit in keycodes made from a scancode, which stand for no character.
    // Control codes and 0x7F are no labels either. The A key on a Latin layout gives 97 and
    // passes; F13 has the mask bit and leaves the label 0, so the press gives the game nothing.
    if ((code & SDLK_SCANCODE_MASK) == 0 && code >= ' ' && code != 0x7F)
        press.label = static_cast<char32_t>(code);
    return press;
}

// The keys that only change what other keys mean.
bool IsModifierKey(SDL_Keycode code) {
    // Tested by keycode, not position, so a key the user's layout remaps counts as what it has
    // become.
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
