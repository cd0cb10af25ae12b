// Browser key events to PC key values: one table of what the browser reports for a key press in
// the US and the German layout and what the PC gives for it, and the keys the browser keeps, of
// which the game gets nothing.
#include "platform/web/browser_keys.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

// The modifier state of an event, by name.
struct Held {
    // Shift's effect on text is already in the key: Shift with KeyA reports "A", and that is what
    // the game gets. For keys without a character it can pick another value: Tab gives 9 and
    // Shift+Tab gives Ext(15), while Shift+Up stays at 72.
    bool shift = false;
    // Ctrl turns a letter into its place in the alphabet, a to 1 and z to 26. Digits have no such
    // rule: Ctrl+1 gives nothing and Ctrl+2 gives Ext(3).
    bool ctrl = false;
    // Alt picks the code by the character and not by the place: z typed on the German layout's
    // KeyY gives 44, the value of the US layout's Z key.
    bool alt = false;
    bool meta = false;
    // Kept apart from ctrl and alt because those two flags mean different things with and without
    // it: Ctrl+Alt+A gives nothing, but Ctrl+Alt with this flag and "@" types the @.
    bool alt_graph = false;
    bool num_lock = false;
    // The browser has applied Caps Lock to the key's text already, so "A" must arrive as A and not
    // have its case changed a second time.
    bool caps_lock = false;
};
const Held kNone{};
// Fields not named stay false. Designated initializers have to follow the order of the
// declarations in Held, so reordering its fields means reordering these too.
const Held kShift{.shift = true};
const Held kCtrl{.ctrl = true};
const Held kCtrlShift{.shift = true, .ctrl = true};
const Held kAlt{.alt = true};
const Held kAltShift{.shift = true, .alt = true};
// Without AltGr this is a real Ctrl+Alt: Ctrl goes first for Left, which gives Ctrl's 115, and a
// letter or Backspace gives nothing.
const Held kCtrlAlt{.ctrl = true, .alt = true};
// AltGr types the character reported, gives nothing with Left, and leaves Backspace at its plain
// 8.
const Held kAltGr{.alt_graph = true};
// With the character @ this must act like kAltGr; with Backspace the Ctrl in it counts, giving 127
// where kAltGr gives 8.
const Held kAltGrAsCtrlAlt{.ctrl = true, .alt = true, .alt_graph = true};  // Windows
const Held kMeta{.meta = true};
const Held kCaps{.caps_lock = true};
const Held kNum{.num_lock = true};
const Held kNumShift{.shift = true, .num_lock = true};
const Held kNumAlt{.alt = true, .num_lock = true};
const Held kNumCtrl{.ctrl = true, .num_lock = true};

struct Case {
    const char* name;
    // The key's place, whatever the layout puts there. It separates keys that report the same
    // text: with Ctrl and "2", Digit2 gives Ext(3) and Numpad2 gives nothing.
    const char* code;
    // Either the text typed or a name such as "ArrowUp". Text of two UTF-8 bytes has to come out
    // as one: "ä" becomes the single byte 132, and "€", which code page 437 lacks, becomes
    // nothing.
    const char* key;
    Held held;
    // The exact list the game should get. An empty list does not mean that the browser acts on the
    // key: Ctrl+1 gives no key and browser_keeps is false too.
    std::vector<KeyValue> keys;
    // Rows that leave it out expect false, so they also check that the key is not left to the
    // browser. Where it is true the list of keys is empty: Ctrl+W must not give the control
    // character 23 as well.
    bool browser_keeps = false;
    // Comes last, so a row that sets it must write browser_keeps before it, as the Alt+Enter rows
    // do with false.
    bool toggle_full_screen = false;
};

// Takes an int so that the table can hold plain numbers. The cast keeps the low eight bits: 300
// would silently become 44, so values must stay within 0 to 255.
KeyValue Ext(int scan_code) {
    return ExtendedKey(static_cast<unsigned char>(scan_code));
}
// Codes above 127, such as 225 for ß, go through unsigned char and stay positive. Chr(3) is Ctrl+C
// and Ext(3) is Ctrl+2, so the number alone does not name the key.
KeyValue Chr(int character) {
    return CharacterKey(static_cast<unsigned char>(character));
}

// Copies a row into an event field by field. A flag added to Held has to be copied here too, or
// rows that set it would be tested without it and could pass for the wrong reason. The event's
// repeat keeps its default here; the auto-repeat test sets it.
BrowserKeyEvent EventOf(const Case& c) {
    BrowserKeyEvent event;
    event.code = c.code;
    event.key = c.key;
    event.shift = c.held.shift;
    event.ctrl = c.held.ctrl;
    event.alt = c.held.alt;
    event.meta = c.held.meta;
    event.alt_graph = c.held.alt_graph;
    event.num_lock = c.held.num_lock;
    event.caps_lock = c.held.caps_lock;
    return event;
}

std::vector<Case> Cases() {
    // clang-format off
    return {
        // Characters in the US layout.
        {"US a",                 "KeyA",   "a",  kNone,  {Chr('a')}},
        {"US Shift+A",           "KeyA",   "A",  kShift, {Chr('A')}},
        {"US Caps Lock A",       "KeyA",   "A",  kCaps,  {Chr('A')}},
        {"US 1",                 "Digit1", "1",  kNone,  {Chr('1')}},
        {"US Shift+1",           "Digit1", "!",  kShift, {Chr('!')}},
        {"US space bar",         "Space",  " ",  kNone,  {Chr(' ')}},
        {"US minus",             "Minus",  "-",  kNone,  {Chr('-')}},
        {"US Shift+= is plus",   "Equal",  "+",  kShift, {Chr('+')}},
        {"US Shift+; is colon",  "Semicolon", ":", kShift, {Chr(':')}},
        {"keypad plus",          "NumpadAdd",      "+", kNone, {Chr('+')}},
        {"keypad minus",         "NumpadSubtract", "-", kNone, {Chr('-')}},
        {"keypad times",         "NumpadMultiply", "*", kNum,  {Chr('*')}},
        // Characters in the German layout: the letters where the layout puts them, the umlauts
        // and the other German characters in code page 437, AltGr's characters.
        {"DE z on the Y key",    "KeyY",   "z",  kNone,  {Chr('z')}},
        {"DE y on the Z key",    "KeyZ",   "y",  kNone,  {Chr('y')}},
        {"DE ä",                 "Quote",  "ä",  kNone,  {Chr(132)}},
        {"DE ö",                 "Semicolon", "ö", kNone, {Chr(148)}},
        {"DE ü",                 "BracketLeft", "ü", kNone, {Chr(129)}},
        {"DE Ä",                 "Quote",  "Ä",  kShift, {Chr(142)}},
        {"DE Ö",                 "Semicolon", "Ö", kShift, {Chr(153)}},
        {"DE Ü",                 "BracketLeft", "Ü", kShift, {Chr(154)}},
        {"DE ß",                 "Minus",  "ß",  kNone,  {Chr(225)}},
        {"DE Shift+2 is a double quote", "Digit2", "\"", kShift, {Chr('"')}},
        {"DE Shift+^ is °",      "Backquote", "°", kShift, {Chr(248)}},
        {"DE AltGr+Q is @",      "KeyQ",   "@",  kAltGr, {Chr('@')}},
        {"DE AltGr+7 is {",      "Digit7", "{",  kAltGr, {Chr('{')}},
        {"DE AltGr+Q as Ctrl+Alt", "KeyQ", "@",  kAltGrAsCtrlAlt, {Chr('@')}},
        {"DE AltGr+E: € is not in the code page", "KeyE", "€", kAltGr, {}},
        {"DE dead key ^",        "Backquote", "Dead", kNone, {}},
        {"DE Shift+7 is /",      "Digit7", "/",  kShift, {Chr('/')}},
        // Ctrl with a letter gives its control character, by the letter the layout puts there;
        // the game reads only Ctrl+C of them, and the browser keeps the others.
        {"Ctrl+A",               "KeyA",   "a",  kCtrl,  {Chr(1)}, true},
        {"Ctrl+Shift+A",         "KeyA",   "A",  kCtrlShift, {Chr(1)}, true},
        {"Ctrl+C",               "KeyC",   "c",  kCtrl,  {Chr(3)}},
        {"DE Ctrl+Z on the Y key", "KeyY", "z",  kCtrl,  {Chr(26)}, true},
        {"Ctrl+1 has no character", "Digit1", "1", kCtrl, {}, true},
        {"Ctrl+ä has no character", "Quote", "ä", kCtrl, {}, true},
        {"Ctrl+Alt+A",           "KeyA",   "a",  kCtrlAlt, {}, true},
        // Alt with a letter or digit gives NUL and the key's Alt code; with anything else nothing.
        // No Alt code changes anything a player needs: the browser keeps them all.
        {"Alt+A",                "KeyA",   "a",  kAlt,   {Ext(30)}, true},
        {"Alt+Shift+A",          "KeyA",   "A",  kAltShift, {Ext(30)}, true},
        {"Alt+Q",                "KeyQ",   "q",  kAlt,   {Ext(16)}, true},
        {"Alt+M",                "KeyM",   "m",  kAlt,   {Ext(50)}, true},
        {"DE Alt+Z on the Y key", "KeyY",  "z",  kAlt,   {Ext(44)}, true},
        {"Alt+1",                "Digit1", "1",  kAlt,   {Ext(120)}, true},
        {"Alt+0",                "Digit0", "0",  kAlt,   {Ext(129)}, true},
        {"Alt+minus",            "Minus",  "-",  kAlt,   {}, true},
        {"DE Alt+ä",             "Quote",  "ä",  kAlt,   {}, true},
        {"Alt+space",            "Space",  " ",  kAlt,   {}, true},
        // Keys without a character, by their place, whatever the layout calls them.
        {"Enter",                "Enter",     "Enter",     kNone,  {Chr(13)}},
        {"Ctrl+Enter",           "Enter",     "Enter",     kCtrl,  {Chr(10)}, true},
        {"keypad Enter",         "NumpadEnter", "Enter",   kNone,  {Chr(13)}},
        {"Esc",                  "Escape",    "Escape",    kNone,  {Chr(27)}},
        {"Backspace",            "Backspace", "Backspace", kNone,  {Chr(8)}},
        {"Ctrl+Backspace",       "Backspace", "Backspace", kCtrl,  {Chr(127)}},
        {"Tab",                  "Tab",       "Tab",       kNone,  {Chr(9)}},
        {"Shift+Tab",            "Tab",       "Tab",       kShift, {Ext(15)}},
        {"Up",                   "ArrowUp",   "ArrowUp",   kNone,  {Ext(72)}},
        {"Down",                 "ArrowDown", "ArrowDown", kNone,  {Ext(80)}},
        {"Left",                 "ArrowLeft", "ArrowLeft", kNone,  {Ext(75)}},
        {"Right",                "ArrowRight", "ArrowRight", kNone, {Ext(77)}},
        {"Shift+Up",             "ArrowUp",   "ArrowUp",   kShift, {Ext(72)}},
        {"Ctrl+Left",            "ArrowLeft", "ArrowLeft", kCtrl,  {Ext(115)}},
        {"Ctrl+Right",           "ArrowRight", "ArrowRight", kCtrl, {Ext(116)}},
        {"Home",                 "Home",      "Home",      kNone,  {Ext(71)}},
        {"Ctrl+Home",            "Home",      "Home",      kCtrl,  {Ext(119)}},
        {"End",                  "End",       "End",       kNone,  {Ext(79)}},
        {"Ctrl+End",             "End",       "End",       kCtrl,  {Ext(117)}},
        {"Page Up",              "PageUp",    "PageUp",    kNone,  {Ext(73)}},
        {"Page Down",            "PageDown",  "PageDown",  kNone,  {Ext(81)}},
        {"Insert",               "Insert",    "Insert",    kNone,  {Ext(82)}},
        {"Delete",               "Delete",    "Delete",    kNone,  {Ext(83)}},
        {"F1",                   "F1",        "F1",        kNone,  {Ext(59)}, true},
        {"Shift+F1",             "F1",        "F1",        kShift, {Ext(84)}, true},
        {"Ctrl+F1",              "F1",        "F1",        kCtrl,  {Ext(94)}, true},
        {"F2",                   "F2",        "F2",        kNone,  {Ext(60)}, true},
        {"F3",                   "F3",        "F3",        kNone,  {Ext(61)}, true},
        {"F4",                   "F4",        "F4",        kNone,  {Ext(62)}, true},
        {"F6",                   "F6",        "F6",        kNone,  {Ext(64)}, true},
        {"F7",                   "F7",        "F7",        kNone,  {Ext(65)}, true},
        {"F8",                   "F8",        "F8",        kNone,  {Ext(66)}, true},
        {"F9",                   "F9",        "F9",        kNone,  {Ext(67)}, true},
        {"F10",                  "F10",       "F10",       kNone,  {Ext(68)}, true},
        {"F12",                  "F12",       "F12",       kNone,  {Ext(134)}, true},
        // Ctrl and Alt with the rest of the cursor block and with Esc, Tab and Backspace: the
        // PC's values, the same as the terminal and the window give. Ctrl with the cursor block
        // and Backspace stays the game's, the rest goes to the browser.
        {"Ctrl+Up",              "ArrowUp",   "ArrowUp",   kCtrl,  {Ext(141)}},
        {"Ctrl+Down",            "ArrowDown", "ArrowDown", kCtrl,  {Ext(145)}},
        {"Ctrl+Insert",          "Insert",    "Insert",    kCtrl,  {Ext(146)}},
        {"Ctrl+Delete",          "Delete",    "Delete",    kCtrl,  {Ext(147)}},
        {"Ctrl+Page Up",         "PageUp",    "PageUp",    kCtrl,  {Ext(132)}},
        {"Alt+Up",               "ArrowUp",   "ArrowUp",   kAlt,   {Ext(152)}, true},
        {"Ctrl+Alt+Left",        "ArrowLeft", "ArrowLeft", kCtrlAlt, {Ext(115)}, true},
        {"Alt+F12",              "F12",       "F12",       kAlt,   {Ext(140)}, true},
        {"Alt+Esc",              "Escape",    "Escape",    kAlt,   {Ext(1)}, true},
        {"Alt+Tab",              "Tab",       "Tab",       kAlt,   {Ext(165)}, true},
        {"Alt+Backspace",        "Backspace", "Backspace", kAlt,   {Ext(14)}, true},
        {"Ctrl+Alt+Backspace",   "Backspace", "Backspace", kCtrlAlt, {}, true},
        {"Ctrl+Tab",             "Tab",       "Tab",       kCtrl,  {Ext(148)}, true},
        {"Ctrl+2 is NUL",        "Digit2",    "2",         kCtrl,  {Ext(3)}, true},
        {"Ctrl+space",           "Space",     " ",         kCtrl,  {}, true},
        // AltGr makes no combinations with the keys without a character.
        {"AltGr+Left",           "ArrowLeft", "ArrowLeft", kAltGr, {}},
        {"AltGr+Backspace",      "Backspace", "Backspace", kAltGr, {Chr(8)}},
        {"Ctrl+AltGr+Backspace as Ctrl+Alt", "Backspace", "Backspace", kAltGrAsCtrlAlt, {Chr(127)}},
        {"DE Enter is named the same", "Enter", "Enter",   kShift, {Chr(13)}},
        {"Shift alone",          "ShiftLeft", "Shift",     kShift, {}},
        {"Alt alone",            "AltLeft",   "Alt",       kAlt,   {}},
        {"AltGr alone",          "AltRight",  "AltGraph",  kAltGr, {}},
        {"Caps Lock",            "CapsLock",  "CapsLock",  kCaps,  {}},
        {"context menu key",     "ContextMenu", "ContextMenu", kNone, {}},
        // The keypad: with Num Lock its digits, without it (or with Shift undoing it) the
        // cursor block's keys, as the browser reports them.
        {"keypad 8 with Num Lock",    "Numpad8", "8",         kNum,      {Chr('8')}},
        {"keypad 8 without Num Lock", "Numpad8", "ArrowUp",   kNone,     {Ext(72)}},
        {"keypad 8 with Num Lock and Shift", "Numpad8", "ArrowUp", kNumShift, {Ext(72)}},
        {"keypad 2 without Num Lock", "Numpad2", "ArrowDown", kNone,     {Ext(80)}},
        {"keypad 4 without Num Lock", "Numpad4", "ArrowLeft", kNone,     {Ext(75)}},
        {"keypad 6 without Num Lock", "Numpad6", "ArrowRight", kNone,    {Ext(77)}},
        {"keypad 7 without Num Lock", "Numpad7", "Home",      kNone,     {Ext(71)}},
        {"keypad 1 without Num Lock", "Numpad1", "End",       kNone,     {Ext(79)}},
        {"keypad 9 without Num Lock", "Numpad9", "PageUp",    kNone,     {Ext(73)}},
        {"keypad 3 without Num Lock", "Numpad3", "PageDown",  kNone,     {Ext(81)}},
        {"keypad 0 without Num Lock", "Numpad0", "Insert",    kNone,     {Ext(82)}},
        {"keypad point without Num Lock", "NumpadDecimal", "Delete", kNone, {Ext(83)}},
        {"keypad 5 without Num Lock", "Numpad5", "Clear",     kNone,     {}},
        {"keypad 0 with Num Lock",    "Numpad0", "0",         kNum,      {Chr('0')}},
        {"keypad point with Num Lock", "NumpadDecimal", ".",  kNum,      {Chr('.')}},
        {"DE keypad comma with Num Lock", "NumpadDecimal", ",", kNum,    {Chr(',')}},
        {"keypad Ctrl+7 without Num Lock", "Numpad7", "Home", kCtrl,     {Ext(119)}},
        {"keypad Alt+8 without Num Lock", "Numpad8", "ArrowUp", kAlt,    {Ext(152)}, true},
        // With Num Lock the keypad's digits only type: they are not the digit row's keys.
        {"keypad Alt+8 with Num Lock", "Numpad8", "8",        kNumAlt,   {}, true},
        {"keypad Ctrl+2 with Num Lock", "Numpad2", "2",       kNumCtrl,  {}, true},
        // Full screen.
        {"Alt+Enter",            "Enter",       "Enter", kAlt,   {}, false, true},
        {"Alt+keypad Enter",     "NumpadEnter", "Enter", kAlt,   {}, false, true},
        {"AltGr+Enter",          "Enter",       "Enter", kAltGr, {}, false, true},
        {"AltGr+Enter as Ctrl+Alt", "Enter",    "Enter", kAltGrAsCtrlAlt, {}, false, true},
        {"AltGr+keypad Enter",   "NumpadEnter", "Enter", kAltGr, {}, false, true},
        // The browser keeps the keys the game never reads: its shortcuts work while the game
        // runs. The game gets nothing of them; `keys` is what the PC would give.
        {"Ctrl+plus zooms in",   "Equal",  "+",  kCtrlShift, {}, true},
        {"Ctrl+= zooms in",      "Equal",  "=",  kCtrl,  {}, true},
        {"DE Ctrl+plus",         "BracketRight", "+", kCtrl, {}, true},
        {"Ctrl+minus zooms out", "Minus",  "-",  kCtrl,  {}, true},
        {"keypad Ctrl+plus",     "NumpadAdd", "+", kCtrl, {}, true},
        {"Ctrl+0 resets the zoom", "Digit0", "0", kCtrl, {}, true},
        {"Ctrl+L, the address bar", "KeyL", "l", kCtrl, {Chr(12)}, true},
        {"Alt+D, the address bar", "KeyD", "d",  kAlt,   {Ext(32)}, true},
        {"Ctrl+Shift+I, the developer tools", "KeyI", "I", kCtrlShift, {Chr(9)}, true},
        {"Alt+Left goes back",   "ArrowLeft", "ArrowLeft", kAlt, {Ext(155)}, true},
        {"Ctrl+R reloads",       "KeyR",   "r",  kCtrl,  {Chr(18)}, true},
        {"Ctrl+F finds",         "KeyF",   "f",  kCtrl,  {Chr(6)}, true},
        {"Ctrl+P prints",        "KeyP",   "p",  kCtrl,  {Chr(16)}, true},
        {"Ctrl+H is no Backspace here", "KeyH", "h", kCtrl, {Chr(8)}, true},
        {"AltGr+F12",            "F12",    "F12", kAltGr, {}, true},
        // The combinations the number entry reads stay the game's.
        {"Ctrl+Shift+C is Ctrl+C", "KeyC", "C",  kCtrlShift, {Chr(3)}},
        {"DE Ctrl+C",            "KeyC",   "c",  kCtrl,  {Chr(3)}},
        {"Ctrl+Backspace types", "Backspace", "Backspace", kCtrl, {Chr(127)}},
        {"keypad Ctrl+4 without Num Lock", "Numpad4", "ArrowLeft", kCtrl, {Ext(115)}},
        {"Ctrl alone stays",     "ControlLeft", "Control", kCtrl, {}},
        // The browser's shortcuts a player needs stay the browser's.
        {"Ctrl+W closes the tab", "KeyW",  "w",  kCtrl,  {Chr(23)}, true},
        {"Ctrl+Shift+W closes the window", "KeyW", "W", kCtrlShift, {Chr(23)}, true},
        {"DE Ctrl+W",            "KeyW",   "w",  kCtrl,  {Chr(23)}, true},
        {"F5 reloads",           "F5",     "F5", kNone,  {Ext(63)}, true},
        {"Ctrl+F5 reloads",      "F5",     "F5", kCtrl,  {Ext(98)}, true},
        {"F11 is full screen",   "F11",    "F11", kNone, {Ext(133)}, true},
        {"the system key's shortcuts", "KeyQ", "q", kMeta, {Chr('q')}, true},
        {"W alone is the game's", "KeyW",  "w",  kNone,  {Chr('w')}},
        {"Alt+W gives its Alt code", "KeyW", "w", kAlt,  {Ext(17)}, true},
    };
    // clang-format on
}

TEST(TranslateBrowserKey, GivesThePcKeyValuesAndLeavesTheBrowserItsShortcuts) {
    for (const Case& c : Cases()) {
        const BrowserKeyOutcome outcome = TranslateBrowserKey(EventOf(c));
        // EXPECT lets the loop go on after a mismatch, so one run shows all the rows that fail;
        // the name tells which row it was.
        EXPECT_EQ(outcome.keys, c.keys) << c.name;
        EXPECT_EQ(outcome.browser_keeps, c.browser_keeps) << c.name;
        // F11 and Alt+Enter are opposites: F11 is left to the browser with this flag off, while
        // Alt+Enter sets the flag and is not left to the browser.
        EXPECT_EQ(outcome.toggle_full_screen, c.toggle_full_screen) << c.name;
    }
}

TEST(TranslateBrowserKey, AutoRepeatTypesAgainButDoesNotSwitchFullScreenAgain) {
    // One event serves all three checks, so what is set stays set: repeat holds to the end, and
    // alt must come last, or the letter would be tested as Alt+S.
    BrowserKeyEvent event;
    event.code = "ArrowUp";
    event.key = "ArrowUp";
    event.repeat = true;
    EXPECT_EQ(TranslateBrowserKey(event).keys, std::vector<KeyValue>{Ext(72)});
    event.code = "KeyS";
    event.key = "s";
    EXPECT_EQ(TranslateBrowserKey(event).keys, std::vector<KeyValue>{Chr('s')});
    event.code = "Enter";
    event.key = "Enter";
    event.alt = true;
    // The same event without repeat is the table's Alt+Enter row, which expects true. If a repeat
    // counted too, holding the keys would flip the screen back and forth.
    EXPECT_FALSE(TranslateBrowserKey(event).toggle_full_screen);
}

TEST(TranslateBrowserKey, AKeyNameIsNeverTakenForText) {
    // A key the table does not know gives nothing, whatever its name spells.
    for (const char* name : {"Unidentified", "Process", "MediaPlayPause", "AudioVolumeUp", ""}) {
        BrowserKeyEvent event;
        // A code that stands for no place, so the name is all that is left to go by.
        event.code = "Unknown";
        // "Process" begins with a P, so a translator that took the first character of a name would
        // type a P here, and for the empty name it would have none to take.
        event.key = name;
        EXPECT_TRUE(TranslateBrowserKey(event).keys.empty()) << name;
    }
}

// The page's script hands the modifiers over as bits; each lands on its own flag.
TEST(BrowserKeyEventOf, EachBitIsOneModifier) {
    using Flag = bool BrowserKeyEvent::*;
    const std::pair<int, Flag> bits[] = {
        {1, &BrowserKeyEvent::shift},      {2, &BrowserKeyEvent::ctrl},
        {4, &BrowserKeyEvent::alt},        {8, &BrowserKeyEvent::meta},
        {16, &BrowserKeyEvent::alt_graph}, {32, &BrowserKeyEvent::num_lock},
        {64, &BrowserKeyEvent::caps_lock}, {128, &BrowserKeyEvent::repeat},
    };
    for (const auto& [bit, flag] : bits) {
        const BrowserKeyEvent event = BrowserKeyEventOf("KeyA", "a", bit);
        EXPECT_EQ(event.code, "KeyA");
        EXPECT_EQ(event.key, "a");
        for (const auto& [other, other_flag] : bits)
            EXPECT_EQ(event.*other_flag, other == bit) << bit << " " << other;
    }
}

}  // namespace
