// Window keyboard events to PC key values: one table of what the system sends for a key stroke
// (the key press, then the text it types, if any) and what the game gets.
#include "platform/window/key_translation.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace {

// The text half of a key stroke. It shares the Event variant with HostKeyPress so that a row can
// list both kinds in the order they arrive. It can also stand alone: the dead key rows have only a
// Text, because the finished character arrives with no key press of its own.
struct Text {
    std::string utf8;
    // Needed beside the bytes because the same text can count or not: "8" is a key under kNum and
    // nothing under kNumCtrl.
    Modifiers modifiers;
};
using Event = std::variant<HostKeyPress, Text>;

// One row of the table. Rows are written as brace lists without field names, so the order of these
// fields is the order of the columns, and moving one means changing every row.
struct Case {
    // Added to the message of a failed check. All rows run inside a single test, so this is what
    // tells which one failed; keep the names distinct.
    const char* name;
    // Fed to the translation in this order, with the results of all events gathered into one list.
    // A row can hold several presses, as "Alt Enter held" does with a press and its repeat.
    std::vector<Event> events;
    // The exact result, in order and in number. An empty list is a check too: the stroke must give
    // the game nothing at all.
    std::vector<KeyValue> keys;
    // Only the Enter rows with an Alt held fill in this last column. Every other row leaves it at
    // 0 and so also checks that its stroke does not switch full screen.
    int full_screen_toggles = 0;
};

// Modifier sets by name.
const Modifiers kNone{};
// Fields not named here keep their defaults. Designated initializers must follow the order in
// which Modifiers declares its fields, which is why shift is written before ctrl in the sets
// below.
const Modifiers kShift{.shift = true};
// With a letter the result is its place in the alphabet: a gives 1, j gives 10, z gives 26. "Ctrl
// letter with text" also sends the text "j" and still expects the single 10, so text under Ctrl
// must add nothing.
const Modifiers kCtrl{.ctrl = true};
// The label stays the lower-case c with Shift held, and the result is 3, the same as c's place in
// the alphabet without Shift.
const Modifiers kCtrlShift{.shift = true, .ctrl = true};
// The left Alt only. Letters and digits go by the label and their text is dropped: a gives Ext(30)
// and no "a" after it. The digits run from 1 at 120 to 9 at 128, with 0 last at 129.
const Modifiers kAlt{.left_alt = true};
// Shows that the label decides and not the text: the 1 key types "!" here, yet the result is
// Ext(120), as without Shift.
const Modifiers kAltShift{.shift = true, .left_alt = true};
// Ctrl wins over Alt on the cursor keys, so Left gives 115 as with Ctrl alone, not Alt's 155. A
// letter or Backspace with both held gives nothing.
const Modifiers kCtrlAlt{.ctrl = true, .left_alt = true};
// The right Alt takes precedence: q still types "@", and Up gives nothing, where the left Alt
// alone would give Ext(152).
const Modifiers kBothAlts{.left_alt = true, .right_alt = true};
// Num Lock makes keypad 8 a digit key, so neither its press nor its text "8" may give a key. With
// Alt alone the same key is Up and gives Ext(152).
const Modifiers kNumAlt{.left_alt = true, .num_lock = true};
// The right Alt only. Text passes through unchanged, arrows give nothing, Backspace still gives 8,
// and Enter switches full screen just as it does with the left Alt.
const Modifiers kAltGr{.right_alt = true};
// Ctrl alone suppresses text, but not when the right Alt is held with it: "@" must arrive exactly
// as it does under kAltGr.
const Modifiers kCtrlAltGr{.ctrl = true, .right_alt = true};
// The label stays the lower-case q while the text is "Q". The expected key is "Q", so the
// translation must take the case from the text and not work it out from this flag.
const Modifiers kCaps{.caps_lock = true};
// Shift and Caps Lock cancel out in the text the system sends, "q", and the translation must not
// change the case again.
const Modifiers kCapsShift{.shift = true, .caps_lock = true};
// On a keypad digit the press must stay silent and leave the key to the text. If both gave one,
// the row for keypad 8 would collect Ext(72) as well as "8". The keypad's Enter is unaffected and
// gives 13.
const Modifiers kNum{.num_lock = true};
// Here no text follows, so the press itself must give the cursor key: keypad 8 gives Ext(72).
// Shift without Num Lock is the reverse case, where the press is silent and the text "8" counts.
const Modifiers kNumShift{.shift = true, .num_lock = true};
// Keypad 8 gives nothing from its press or its text, while Ctrl without Num Lock gives Ext(141),
// the value of Ctrl Up.
const Modifiers kNumCtrl{.ctrl = true, .num_lock = true};

// A key without a character, and one of the keypad's digit keys by the key it is without Num Lock.
HostKeyPress Press(unsigned char key, Modifiers m = kNone) {
    // The label is left at its default, so the translation has only the key and the modifiers to
    // go by.
    HostKeyPress press;
    press.key = key;
    press.modifiers = m;
    return press;
}
// The key is optional because the keypad's 5 has none without Num Lock. The period key is built
// here too, as kDelete, but the keypad's Enter goes through Press.
HostKeyPress Keypad(std::optional<unsigned char> key, Modifiers m = kNone) {
    HostKeyPress press;
    press.key = key;
    // The only difference from Press with the same key, and it changes the result: with Shift,
    // Press(kUp) gives Ext(72), while Keypad(kUp) gives nothing and leaves the "8" to the text
    // that follows.
    press.keypad_digit = true;
    press.modifiers = m;
    return press;
}
// A press of a character key, with no key set. The label is the key's unshifted character in the
// layout, so the key that types "A" is still U'a' and the one that types "@" with AltGr is U'q'.
// Used directly where no text follows, as for Ctrl a.
HostKeyPress Label(char32_t label, Modifiers m = kNone) {
    HostKeyPress press;
    press.label = label;
    press.modifiers = m;
    return press;
}
// Takes a copy and returns it marked, so it can wrap the result of any of the builders above. A
// repeat still gives its key, as Backspace gives 8, but a repeated Alt+Enter must not switch full
// screen a second time.
HostKeyPress Repeated(HostKeyPress press) {
    press.repeat = true;
    return press;
}
KeyValue Ext(int scan_code) {
    // The parameter is an int so that rows can hold plain numbers. The cast keeps only the low
    // byte, so a number above 255 would wrap without a warning; keep them between 0 and 255.
    return ExtendedKey(static_cast<unsigned char>(scan_code));
}
KeyValue Chr(int character) {
    // The number is a code page 437 byte, such as 132 for a umlaut, or a control code, such as 13
    // for Enter. Rows with printable ASCII use a string literal instead. The range is the same as
    // for Ext.
    return CharacterKey(static_cast<unsigned char>(character));
}

// A character key that types its text, as the system sends it.
std::vector<Event> Typed(char32_t label, const std::string& text, Modifiers m = kNone) {
    // Both events carry the same modifiers, and the press comes first. Rows built this way also
    // guard against double input: a plain "a" must come out once from the pair, although both the
    // press and the text describe it.
    return {Label(label, m), Text{text, m}};
}

// Builds the whole table. The function key numbers run in blocks of ten: F1 to F10 are 59 to 68
// plain, and the blocks with a modifier start at 84 for Shift and 104 for Alt, with Ctrl between
// them ending at 103 for F10. F11 and F12 do not continue these runs: plain they are 133 and 134,
// so their values cannot be worked out from F10's.
std::vector<Case> Cases() {
    namespace K = ScanCode;
    // Left empty on purpose. The press must give nothing with Num Lock or without it; with it, the
    // "5" comes from the text event.
    const std::optional<unsigned char> kKeypadFive;  // no key of its own
    // clang-format off
    return {
        // Letters, Shift and Caps Lock: the text carries the case the system chose.
        {"letter",                 Typed(U'a', "a"),                      {"a"}},
        {"Shift letter",           Typed(U'a', "A", kShift),              {"A"}},
        {"Caps Lock letter",       Typed(U'q', "Q", kCaps),               {"Q"}},
        {"Caps Lock Shift letter", Typed(U'q', "q", kCapsShift),          {"q"}},
        {"digit",                  Typed(U'1', "1"),                      {"1"}},
        {"space",                  Typed(U' ', " "),                      {" "}},
        {"plus",                   Typed(U'+', "+"),                      {"+"}},
        {"Shift digit",            Typed(U'2', "\"", kShift),             {"\""}},
        // German layout: umlauts and sharp s become their code page 437 bytes.
        {"German a umlaut",        Typed(U'\u00E4', "\u00E4"),             {Chr(132)}},
        {"German o umlaut",        Typed(U'\u00F6', "\u00F6"),             {Chr(148)}},
        {"German u umlaut",        Typed(U'\u00FC', "\u00FC"),             {Chr(129)}},
        {"German sharp s",         Typed(U'\u00DF', "\u00DF"),             {Chr(225)}},
        {"German capital A umlaut", Typed(U'\u00E4', "\u00C4", kShift),    {Chr(142)}},
        {"German capital O umlaut", Typed(U'\u00F6', "\u00D6", kShift),    {Chr(153)}},
        {"German capital U umlaut", Typed(U'\u00FC', "\u00DC", kShift),    {Chr(154)}},
        {"German y key is z",      Typed(U'z', "z"),                      {"z"}},
        // AltGr types the layout's third level.
        {"AltGr q is at sign",     Typed(U'q', "@", kAltGr),              {"@"}},
        {"AltGr sharp s backslash", Typed(U'\u00DF', "\\", kAltGr),        {"\\"}},
        {"AltGr 8 is bracket",     Typed(U'8', "[", kAltGr),              {"["}},
        {"AltGr e euro is not in the code page", Typed(U'e', "\u20AC", kAltGr), {}},
        {"Ctrl AltGr still types", Typed(U'q', "@", kCtrlAltGr),          {"@"}},
        // Dead keys: the system composes, the text arrives finished.
        {"dead acute e",           {Text{"\u00E9", kNone}},                {Chr(130)}},
        {"dead circumflex a",      {Text{"\u00E2", kNone}},                {Chr(131)}},
        {"dead circumflex space",  {Text{"^", kNone}},                     {"^"}},
        {"composed text of two",   {Text{"ab", kNone}},                    {"a", "b"}},
        {"Cyrillic letter",        Typed(U'\u0436', "\u0436"),             {}},
        {"cut UTF-8",              {Text{"\xC3", kNone}},                  {}},
        {"stray continuation",     {Text{"\x80" "a", kNone}},              {"a"}},
        {"control text is dropped", {Text{"\x1b", kNone}},                 {}},
        {"DEL as text is dropped", {Text{"\x7f", kNone}},                  {}},
        {"DEL between letters",    {Text{"a\x7f" "b", kNone}},             {"a", "b"}},
        // Ctrl+letter by the letter on the key, with or without Shift; no other Ctrl text.
        {"Ctrl a",                 {Label(U'a', kCtrl)},                   {Chr(1)}},
        {"Ctrl z",                 {Label(U'z', kCtrl)},                   {Chr(26)}},
        {"Ctrl Shift c",           {Label(U'c', kCtrlShift)},              {Chr(3)}},
        {"Ctrl letter with text",  Typed(U'j', "j", kCtrl),                {Chr(10)}},
        {"Ctrl digit",             Typed(U'1', "1", kCtrl),                {}},
        {"Ctrl 2 is NUL",          Typed(U'2', "2", kCtrl),                {Ext(3)}},
        {"Ctrl 6",                 Typed(U'6', "6", kCtrl),                {Chr(30)}},
        {"Ctrl space",             Typed(U' ', " ", kCtrl),                {}},
        {"Ctrl umlaut",            Typed(U'\u00E4', "\u00E4", kCtrl),      {}},
        // Left Alt with a letter or digit: NUL and the PC's scan code, by the key's label, and
        // no text.
        {"Alt a",                  Typed(U'a', "a", kAlt),                 {Ext(30)}},
        {"Alt Shift a",            Typed(U'a', "A", kAltShift),            {Ext(30)}},
        {"Alt q",                  Typed(U'q', "q", kAlt),                 {Ext(16)}},
        {"Alt m",                  Typed(U'm', "m", kAlt),                 {Ext(50)}},
        {"Alt z",                  Typed(U'z', "z", kAlt),                 {Ext(44)}},
        {"Alt 1",                  Typed(U'1', "1", kAlt),                 {Ext(120)}},
        {"Alt 9",                  Typed(U'9', "9", kAlt),                 {Ext(128)}},
        {"Alt 0",                  Typed(U'0', "0", kAlt),                 {Ext(129)}},
        {"Alt Shift 1",            Typed(U'1', "!", kAltShift),            {Ext(120)}},
        {"Alt repeated",           {Repeated(Label(U'w', kAlt))},          {Ext(17)}},
        {"Alt umlaut",             Typed(U'\u00E4', "\u00E4", kAlt),       {}},
        {"Alt space",              Typed(U' ', " ", kAlt),                 {}},
        {"Alt minus",              Typed(U'-', "-", kAlt),                 {}},
        {"Ctrl Alt letter",        Typed(U'a', "a", kCtrlAlt),             {}},
        // Left Alt with the cursor block, the keypad's without Num Lock and the function keys:
        // the Alt column; Ctrl goes first.
        {"Alt Up",                 {Press(K::kUp, kAlt)},                  {Ext(152)}},
        {"Alt Down",               {Press(K::kDown, kAlt)},                {Ext(160)}},
        {"Alt Left",               {Press(K::kLeft, kAlt)},                {Ext(155)}},
        {"Alt Right",              {Press(K::kRight, kAlt)},               {Ext(157)}},
        {"Alt Home",               {Press(K::kHome, kAlt)},                {Ext(151)}},
        {"Alt End",                {Press(K::kEnd, kAlt)},                 {Ext(159)}},
        {"Alt Page Up",            {Press(K::kPageUp, kAlt)},              {Ext(153)}},
        {"Alt Page Down",          {Press(K::kPageDown, kAlt)},            {Ext(161)}},
        {"Alt Insert",             {Press(K::kInsert, kAlt)},              {Ext(162)}},
        {"Alt Delete",             {Press(K::kDelete, kAlt)},              {Ext(163)}},
        {"Alt F1",                 {Press(K::kF1, kAlt)},                  {Ext(104)}},
        {"Alt F10",                {Press(K::kF10, kAlt)},                 {Ext(113)}},
        {"Alt F12",                {Press(K::kF12, kAlt)},                 {Ext(140)}},
        {"Alt Shift Up",           {Press(K::kUp, kAltShift)},             {Ext(152)}},
        {"Ctrl Alt Left",          {Press(K::kLeft, kCtrlAlt)},            {Ext(115)}},
        {"Alt keypad 8",           {Keypad(K::kUp, kAlt)},                 {Ext(152)}},
        {"Alt Num Lock keypad 8",  {Keypad(K::kUp, kNumAlt), Text{"8", kNumAlt}}, {}},
        // Alt with Esc, Tab and Backspace: the PC's Alt codes, as the terminal gives them.
        {"Alt Esc",                {Press(K::kEsc, kAlt)},                 {Ext(1)}},
        {"Alt Tab",                {Press(K::kTab, kAlt)},                 {Ext(165)}},
        {"Alt Shift Tab",          {Press(K::kTab, kAltShift)},            {Ext(165)}},
        {"Alt Backspace",          {Press(K::kBackspace, kAlt)},           {Ext(14)}},
        {"Ctrl Alt Backspace",     {Press(K::kBackspace, kCtrlAlt)},       {}},
        // The right Alt is AltGr: its characters stay characters, never Alt codes, and with the
        // left Alt held too it still types.
        {"AltGr a types its letter", Typed(U'a', "\u00E6", kAltGr),        {Chr(145)}},
        {"AltGr 2 is superscript two", Typed(U'2', "\u00B2", kAltGr),      {Chr(253)}},
        {"AltGr with left Alt types", Typed(U'q', "@", kBothAlts),         {"@"}},
        {"AltGr with left Alt arrow", {Press(K::kUp, kBothAlts)},          {}},
        // Alt+Enter switches full screen and never reaches the game.
        {"Alt Enter",              {Press(K::kEnter, kAlt)},               {}, 1},
        {"Alt keypad Enter",       {Press(K::kEnter, kAlt)},               {}, 1},
        {"right Alt Enter",        {Press(K::kEnter, kAltGr)},             {}, 1},
        {"Alt Enter held",         {Press(K::kEnter, kAlt),
                                    Repeated(Press(K::kEnter, kAlt))}, {}, 1},
        // The control keys.
        {"Enter",                  {Press(K::kEnter)},                     {Chr(13)}},
        {"Shift Enter",            {Press(K::kEnter, kShift)},             {Chr(13)}},
        {"Ctrl Enter",             {Press(K::kEnter, kCtrl)},              {Chr(10)}},
        // The keypad's Enter is Enter (player 2 shoots with it), with Num Lock or without.
        {"keypad Enter",           {Press(K::kEnter, kNum)},               {Chr(13)}},
        {"keypad Enter without Num Lock", {Press(K::kEnter)},              {Chr(13)}},
        {"Shift keypad Enter",     {Press(K::kEnter, kShift)},             {Chr(13)}},
        {"Ctrl keypad Enter",      {Press(K::kEnter, kCtrl)},              {Chr(10)}},
        {"Esc",                    {Press(K::kEsc)},                       {Chr(27)}},
        {"Backspace",              {Press(K::kBackspace)},                 {Chr(8)}},
        {"Ctrl Backspace",         {Press(K::kBackspace, kCtrl)},          {Chr(127)}},
        {"Tab",                    {Press(K::kTab)},                       {Chr(9)}},
        {"Shift Tab",              {Press(K::kTab, kShift)},               {Ext(15)}},
        {"repeated Backspace",     {Repeated(Press(K::kBackspace))},       {Chr(8)}},
        // Every key without a character.
        {"Up",                     {Press(K::kUp)},                        {Ext(72)}},
        {"Down",                   {Press(K::kDown)},                      {Ext(80)}},
        {"Left",                   {Press(K::kLeft)},                      {Ext(75)}},
        {"Right",                  {Press(K::kRight)},                     {Ext(77)}},
        {"Home",                   {Press(K::kHome)},                      {Ext(71)}},
        {"End",                    {Press(K::kEnd)},                       {Ext(79)}},
        {"Page Up",                {Press(K::kPageUp)},                    {Ext(73)}},
        {"Page Down",              {Press(K::kPageDown)},                  {Ext(81)}},
        {"Insert",                 {Press(K::kInsert)},                    {Ext(82)}},
        {"Delete",                 {Press(K::kDelete)},                    {Ext(83)}},
        {"F1",                     {Press(K::kF1)},                        {Ext(59)}},
        {"F2",                     {Press(K::kF2)},                        {Ext(60)}},
        {"F3",                     {Press(K::kF3)},                        {Ext(61)}},
        {"F4",                     {Press(K::kF4)},                        {Ext(62)}},
        {"F5",                     {Press(K::kF5)},                        {Ext(63)}},
        {"F6",                     {Press(K::kF6)},                        {Ext(64)}},
        {"F7",                     {Press(K::kF7)},                        {Ext(65)}},
        {"F8",                     {Press(K::kF8)},                        {Ext(66)}},
        {"F9",                     {Press(K::kF9)},                        {Ext(67)}},
        {"F10",                    {Press(K::kF10)},                       {Ext(68)}},
        {"F11",                    {Press(K::kF11)},                       {Ext(133)}},
        {"F12",                    {Press(K::kF12)},                       {Ext(134)}},
        {"Shift F1",               {Press(K::kF1, kShift)},                {Ext(84)}},
        {"Ctrl F10",               {Press(K::kF10, kCtrl)},                {Ext(103)}},
        {"Ctrl Left",              {Press(K::kLeft, kCtrl)},               {Ext(115)}},
        {"Ctrl Right",             {Press(K::kRight, kCtrl)},              {Ext(116)}},
        {"Ctrl Home",              {Press(K::kHome, kCtrl)},               {Ext(119)}},
        {"Ctrl End",               {Press(K::kEnd, kCtrl)},                {Ext(117)}},
        // Ctrl with the rest of the cursor block: the PC's values, as the terminal gives them.
        {"Ctrl Up",                {Press(K::kUp, kCtrl)},                 {Ext(141)}},
        {"Ctrl Down",              {Press(K::kDown, kCtrl)},               {Ext(145)}},
        {"Ctrl Insert",            {Press(K::kInsert, kCtrl)},             {Ext(146)}},
        {"Ctrl Delete",            {Press(K::kDelete, kCtrl)},             {Ext(147)}},
        {"Ctrl Page Up",           {Press(K::kPageUp, kCtrl)},             {Ext(132)}},
        {"Ctrl Page Down",         {Press(K::kPageDown, kCtrl)},           {Ext(118)}},
        {"Ctrl keypad 8",          {Keypad(K::kUp, kCtrl)},                {Ext(141)}},
        {"Ctrl Tab",               {Press(K::kTab, kCtrl)},                {Ext(148)}},
        {"Shift F12",              {Press(K::kF12, kShift)},               {Ext(136)}},
        {"Ctrl F11",               {Press(K::kF11, kCtrl)},                {Ext(137)}},
        {"Shift Up",               {Press(K::kUp, kShift)},                {Ext(72)}},
        {"repeated Down",          {Repeated(Press(K::kDown))},            {Ext(80)}},
        {"AltGr arrow",            {Press(K::kLeft, kAltGr)},              {}},
        {"AltGr Backspace",        {Press(K::kBackspace, kAltGr)},         {Chr(8)}},
        // The keypad without Num Lock is the cursor block.
        {"keypad 8",               {Keypad(K::kUp)},                       {Ext(72)}},
        {"keypad 2",               {Keypad(K::kDown)},                     {Ext(80)}},
        {"keypad 4",               {Keypad(K::kLeft)},                     {Ext(75)}},
        {"keypad 6",               {Keypad(K::kRight)},                    {Ext(77)}},
        {"keypad 7",               {Keypad(K::kHome)},                     {Ext(71)}},
        {"keypad 1",               {Keypad(K::kEnd)},                      {Ext(79)}},
        {"keypad 9",               {Keypad(K::kPageUp)},                   {Ext(73)}},
        {"keypad 3",               {Keypad(K::kPageDown)},                 {Ext(81)}},
        {"keypad 0",               {Keypad(K::kInsert)},                   {Ext(82)}},
        {"keypad period",          {Keypad(K::kDelete)},                   {Ext(83)}},
        {"keypad 5",               {Keypad(kKeypadFive)},                  {}},
        {"Ctrl keypad 4",          {Keypad(K::kLeft, kCtrl)},              {Ext(115)}},
        {"Shift keypad 8 types",   {Keypad(K::kUp, kShift), Text{"8", kShift}}, {"8"}},
        // With Num Lock it types digits; Shift turns it back into the cursor block.
        {"Num Lock keypad 8",      {Keypad(K::kUp, kNum), Text{"8", kNum}}, {"8"}},
        {"Num Lock keypad 5",      {Keypad(kKeypadFive, kNum), Text{"5", kNum}}, {"5"}},
        {"Num Lock keypad period", {Keypad(K::kDelete, kNum), Text{".", kNum}}, {"."}},
        {"Num Lock Shift keypad 8", {Keypad(K::kUp, kNumShift)},           {Ext(72)}},
        {"Num Lock Ctrl keypad 8", {Keypad(K::kUp, kNumCtrl), Text{"8", kNumCtrl}}, {}},
        {"other key",              {HostKeyPress{}},                       {}},
    };
    // clang-format on
}

// Runs every row through the two translation functions and compares what they give together. The
// checks are EXPECT and not ASSERT, so one wrong row does not hide the ones after it.
TEST(KeyTranslation, TableOfKeyStrokes) {
    // The loop keeps the returned vector alive until it ends, so the reference to each row stays
    // valid.
    for (const Case& c : Cases()) {
        // Starts empty for each row, so keys from one stroke cannot leak into the next comparison.
        std::vector<KeyValue> keys;
        // A count and not a flag, because "Alt Enter held" sends two presses and expects exactly
        // 1; a flag could not tell one switch from two.
        int toggles = 0;
        for (const Event& event : c.events) {
            // Gives null when the event holds a Text. The variant has just these two types, so the
            // else branch can take the Text without a further check.
            if (const auto* press = std::get_if<HostKeyPress>(&event)) {
                const KeyPressOutcome outcome = TranslateKeyPress(*press);
                // No key is a normal outcome, for instance for a character key whose text will
                // follow, and it adds nothing to the list.
                if (outcome.key)
                    keys.push_back(*outcome.key);
                // Tested apart from the key and not as an alternative to it, so an Alt+Enter that
                // switched full screen and also gave the game a key would fail the row.
                if (outcome.toggle_full_screen)
                    ++toggles;
            } else {
                const Text& text = std::get<Text>(event);
                // One text can give no key, as the euro sign does, or several, as "ab" does, so
                // the results are added one by one in their order.
                for (const KeyValue& key : TranslateText(text.utf8, text.modifiers)) {
                    keys.push_back(key);
                }
            }
        }
        // Compares the whole lists, so a missing, extra or swapped key fails the row as much as a
        // wrong value does.
        EXPECT_EQ(keys, c.keys) << c.name;
        // Checked even when the keys were wrong, so a single run shows both faults of a row.
        EXPECT_EQ(toggles, c.full_screen_toggles) << c.name;
    }
}

}  // namespace
