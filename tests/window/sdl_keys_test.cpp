// SDL's key events in the terms of key translation: one table of the events SDL sends for key
// strokes and the key press they describe, and SDL's modifier bits.
#include "platform/window/sdl_keys.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

// Checks how SDL key events become the press that key translation works on. EventOf builds a
// key-down event without a window or a keyboard, PressOf turns it into a HostKeyPress, and each
// table row lists what that press must hold. A key is told by its place (key) or by the character
// on its label (label), and no row expects both. The other tests look at the modifier bits carried
// by a press, at the bits by themselves, and at which key codes are modifier keys.
struct Case {
    // Printed with a failed check, since the loop goes on after a failure and the check alone
    // would not tell the row.
    const char* name;
    // Place and character are given apart because they can disagree: the German z row has the
    // place of the Y key and the character z.
    SDL_Scancode scancode;
    SDL_Keycode sym;
    // Empty where the place names no key, as for letters; that differs from a key whose code is 0.
    std::optional<unsigned char> key;
    // The defaults here and below let the rows of named keys stop after the key, while a letter's
    // row must spell out false to reach its label.
    bool keypad_digit = false;
    // 0 stands for no label, which the named keys and the keypad rows expect too.
    char32_t label = 0;
};

// The defaults describe a fresh stroke with no modifier held, so the table passes only place and
// character.
SDL_KeyboardEvent EventOf(SDL_Scancode scancode, SDL_Keycode sym, Uint16 mod = KMOD_NONE,
                          Uint8 repeat = 0) {
    // The braces zero the whole struct, so the fields not set here, such as the time stamp and the
    // window, do not hold leftovers of the stack.
    SDL_KeyboardEvent event{};
    event.type = SDL_KEYDOWN;
    event.state = SDL_PRESSED;
    event.repeat = repeat;
    event.keysym.scancode = scancode;
    event.keysym.sym = sym;
    event.keysym.mod = mod;
    return event;
}

// Keypad 7 shows the keypad's rule: it comes out as kHome with keypad_digit set and no label, so
// the press keeps both readings, the digit and Home.
TEST(SdlKeys, KeysByTheirPlaceAndCharacterKeysByTheirLabel) {
    namespace K = ScanCode;
    // Empty by default construction. An absent key does not make a press empty: keypad 5 has none,
    // yet still sets keypad_digit.
    const std::optional<unsigned char> kNoKey;
    // clang-format off
    const Case kCases[] = {
        // The keys without a character, by their place whatever the layout calls them.
        {"Enter",             SDL_SCANCODE_RETURN,    SDLK_RETURN,    K::kEnter},
        {"keypad Enter",      SDL_SCANCODE_KP_ENTER,  SDLK_KP_ENTER,  K::kEnter},
        {"Esc",               SDL_SCANCODE_ESCAPE,    SDLK_ESCAPE,    K::kEsc},
        {"Backspace",         SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE, K::kBackspace},
        {"Tab",               SDL_SCANCODE_TAB,       SDLK_TAB,       K::kTab},
        {"Up",                SDL_SCANCODE_UP,        SDLK_UP,        K::kUp},
        {"Down",              SDL_SCANCODE_DOWN,      SDLK_DOWN,      K::kDown},
        {"Left",              SDL_SCANCODE_LEFT,      SDLK_LEFT,      K::kLeft},
        {"Right",             SDL_SCANCODE_RIGHT,     SDLK_RIGHT,     K::kRight},
        {"Home",              SDL_SCANCODE_HOME,      SDLK_HOME,      K::kHome},
        {"End",               SDL_SCANCODE_END,       SDLK_END,       K::kEnd},
        {"Page Up",           SDL_SCANCODE_PAGEUP,    SDLK_PAGEUP,    K::kPageUp},
        {"Page Down",         SDL_SCANCODE_PAGEDOWN,  SDLK_PAGEDOWN,  K::kPageDown},
        {"Insert",            SDL_SCANCODE_INSERT,    SDLK_INSERT,    K::kInsert},
        {"Delete",            SDL_SCANCODE_DELETE,    SDLK_DELETE,    K::kDelete},
        {"F1",                SDL_SCANCODE_F1,        SDLK_F1,        K::kF1},
        {"F10",               SDL_SCANCODE_F10,       SDLK_F10,       K::kF10},
        {"F11",               SDL_SCANCODE_F11,       SDLK_F11,       K::kF11},
        {"F12",               SDL_SCANCODE_F12,       SDLK_F12,       K::kF12},
        // The keypad's digits are the cursor block's keys, and say that they are the keypad's.
        {"keypad 7",          SDL_SCANCODE_KP_7,      SDLK_KP_7,      K::kHome,     true},
        {"keypad 8",          SDL_SCANCODE_KP_8,      SDLK_KP_8,      K::kUp,       true},
        {"keypad 9",          SDL_SCANCODE_KP_9,      SDLK_KP_9,      K::kPageUp,   true},
        {"keypad 4",          SDL_SCANCODE_KP_4,      SDLK_KP_4,      K::kLeft,     true},
        {"keypad 5",          SDL_SCANCODE_KP_5,      SDLK_KP_5,      kNoKey,       true},
        {"keypad 6",          SDL_SCANCODE_KP_6,      SDLK_KP_6,      K::kRight,    true},
        {"keypad 1",          SDL_SCANCODE_KP_1,      SDLK_KP_1,      K::kEnd,      true},
        {"keypad 2",          SDL_SCANCODE_KP_2,      SDLK_KP_2,      K::kDown,     true},
        {"keypad 3",          SDL_SCANCODE_KP_3,      SDLK_KP_3,      K::kPageDown, true},
        {"keypad 0",          SDL_SCANCODE_KP_0,      SDLK_KP_0,      K::kInsert,   true},
        {"keypad point",      SDL_SCANCODE_KP_PERIOD, SDLK_KP_PERIOD, K::kDelete,   true},
        {"keypad decimal",    SDL_SCANCODE_KP_DECIMAL, SDLK_KP_DECIMAL, K::kDelete, true},
        // Every other key by the character on its label in the user's layout.
        {"letter",            SDL_SCANCODE_A,         SDLK_a,         kNoKey, false, U'a'},
        {"German z on the Y key", SDL_SCANCODE_Y,     SDLK_z,         kNoKey, false, U'z'},
        {"digit",             SDL_SCANCODE_1,         SDLK_1,         kNoKey, false, U'1'},
        {"space",             SDL_SCANCODE_SPACE,     SDLK_SPACE,     kNoKey, false, U' '},
        {"German umlaut",     SDL_SCANCODE_APOSTROPHE, 0xE4,          kNoKey, false, U'\u00E4'},
        {"German sharp s",    SDL_SCANCODE_MINUS,     0xDF,           kNoKey, false, U'\u00DF'},
        // No label: a key named by its scan code, DEL and control characters elsewhere.
        {"volume key",        SDL_SCANCODE_VOLUMEUP,  SDLK_VOLUMEUP,  kNoKey},
        {"F13",               SDL_SCANCODE_F13,       SDLK_F13,       kNoKey},
        {"DEL on another key", SDL_SCANCODE_UNKNOWN,  SDLK_DELETE,    kNoKey},
        {"control character elsewhere", SDL_SCANCODE_UNKNOWN, '\r',   kNoKey},
        {"nothing at all",    SDL_SCANCODE_UNKNOWN,   SDLK_UNKNOWN,   kNoKey},
    };
    // clang-format on
    for (const Case& c : kCases) {
        const HostKeyPress press = PressOf(EventOf(c.scancode, c.sym));
        // Compares two optionals: an empty one equals only another empty one, so a key reported
        // where none belongs fails too.
        EXPECT_EQ(press.key, c.key) << c.name;
        EXPECT_EQ(press.keypad_digit, c.keypad_digit) << c.name;
        // Enter, Tab, Backspace and Esc carry control codes in sym, and Delete carries 0x7F. Their
        // label must still be 0, or one stroke would count as a named key and as a character.
        EXPECT_EQ(press.label, c.label) << c.name;
        EXPECT_FALSE(press.repeat) << c.name;
    }
}

TEST(SdlKeys, ThePressCarriesTheModifiersAndTheRepeat) {
    // Takes Shift from the left and Ctrl from the right, so a bit of either side must reach the
    // flags that know no side.
    const HostKeyPress press =
        PressOf(EventOf(SDL_SCANCODE_UP, SDLK_UP, KMOD_LSHIFT | KMOD_RCTRL | KMOD_NUM, 1));
    // Held modifiers leave the key alone: Up with Shift, Ctrl and Num Lock is still kUp.
    EXPECT_EQ(press.key, ScanCode::kUp);
    EXPECT_TRUE(press.repeat);
    EXPECT_TRUE(press.modifiers.shift);
    EXPECT_TRUE(press.modifiers.ctrl);
    EXPECT_TRUE(press.modifiers.num_lock);
    // Alt is not in the mask, so a translation that simply set every flag would fail here.
    EXPECT_FALSE(press.modifiers.left_alt);
}

// Shift and Ctrl fold left and right into one flag, while the two Alts stay apart, since the right
// one is AltGr on many layouts; KMOD_MODE counts as right Alt as well.
TEST(SdlKeys, ModifiersOfSdlsBits) {
    struct ModCase {
        const char* name;
        Uint16 mod;
        // A row names just the flags expected to be on; those left out keep their defaults.
        Modifiers held;
    };
    // clang-format off
    const ModCase kCases[] = {
        {"none",         KMOD_NONE,   {}},
        {"left Shift",   KMOD_LSHIFT, {.shift = true}},
        {"right Shift",  KMOD_RSHIFT, {.shift = true}},
        {"left Ctrl",    KMOD_LCTRL,  {.ctrl = true}},
        {"right Ctrl",   KMOD_RCTRL,  {.ctrl = true}},
        {"left Alt",     KMOD_LALT,   {.left_alt = true}},
        {"right Alt",    KMOD_RALT,   {.right_alt = true}},
        {"AltGr as mode switch", KMOD_MODE, {.right_alt = true}},
        {"both Alts",    KMOD_LALT | KMOD_RALT, {.left_alt = true, .right_alt = true}},
        {"Num Lock",     KMOD_NUM,    {.num_lock = true}},
        {"Caps Lock",    KMOD_CAPS,   {.caps_lock = true}},
        {"the system key is none of them", KMOD_LGUI, {}},
    };
    // clang-format on
    for (const ModCase& c : kCases) {
        // All six flags are compared for each row, so a bit that also switches on a second flag is
        // caught.
        const Modifiers m = ModifiersOf(c.mod);
        EXPECT_EQ(m.shift, c.held.shift) << c.name;
        EXPECT_EQ(m.ctrl, c.held.ctrl) << c.name;
        EXPECT_EQ(m.left_alt, c.held.left_alt) << c.name;
        EXPECT_EQ(m.right_alt, c.held.right_alt) << c.name;
        EXPECT_EQ(m.num_lock, c.held.num_lock) << c.name;
        EXPECT_EQ(m.caps_lock, c.held.caps_lock) << c.name;
    }
}

// This set is wider than the flags of Modifiers: the system key counts as a modifier key here,
// though KMOD_LGUI sets no flag above.
TEST(SdlKeys, OnlyTheModifierAndLockKeysAreModifierKeys) {
    for (SDL_Keycode code :
         {SDLK_LSHIFT, SDLK_RSHIFT, SDLK_LCTRL, SDLK_RCTRL, SDLK_LALT, SDLK_RALT, SDLK_LGUI,
          SDLK_RGUI, SDLK_MODE, SDLK_CAPSLOCK, SDLK_NUMLOCKCLEAR, SDLK_SCROLLLOCK})
        EXPECT_TRUE(IsModifierKey(code)) << code;
    // Up, F1 and keypad Enter have codes SDL derives from the scan code, just as the Shift keys
    // do, so that trait alone cannot mark a modifier.
    for (SDL_Keycode code : {SDLK_a, SDLK_RETURN, SDLK_KP_ENTER, SDLK_UP, SDLK_ESCAPE, SDLK_F1})
        EXPECT_FALSE(IsModifierKey(code)) << code;
}

}  // namespace
