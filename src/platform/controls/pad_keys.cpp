/*
 * Turns the buttons and sticks of two pads into PC key values, in two layers. The free functions
 * are fixed tables from place, button and screen to keys; PadKeys keeps what lasts between events:
 * who sits at which place, the direction held there, when it repeats and the number counted in the
 * entry. Button and Stick find the place, settle the direction through Hold and give a direction's
 * keys only when it is newly taken; Repeats sends the later ones through the same Pressed. Time
 * comes in from the caller, so a held direction goes on only as Repeats is called.
 */
#include "platform/controls/pad_keys.h"

#include <algorithm>
#include <cstdlib>
#include <string>

namespace {

constexpr int kStickPushed = 16000;   // out of 32767: a direction is taken
constexpr int kStickReleased = 8000;  // back within this: it is let go

bool IsDirection(PadButton button) {
    return button == PadButton::Up || button == PadButton::Down || button == PadButton::Left ||
           button == PadButton::Right;
}

KeyValue Key(unsigned char scan_code) {
    return PcKeyValue(scan_code, {});
}

KeyValue Char(char character) {
    return CharacterKey(static_cast<unsigned char>(character));
}

std::vector<KeyValue> MenuKeys(int pad, PadButton button) {
    switch (button) {
        case PadButton::A:
            return {Char(pad == 0 ? '1' : '2')};
        case PadButton::X:
            return {Char('1')};
        case PadButton::Y:
            return {Char('2')};
        default:
            return {};
    }
}

// Player 1 is the striker with Q and A, player 2 the keeper with - and +.
std::vector<KeyValue> ClassicKeys(int pad, PadButton button) {
    const bool striker = pad == 0;
    switch (button) {
        case PadButton::Up:
            return {Char(striker ? 'q' : '-')};
        case PadButton::Down:
            return {Char(striker ? 'a' : '+')};
        case PadButton::A:
            // The keeper has no shot, so A on player 2's pad gives nothing.
            return striker ? std::vector{Char(' ')} : std::vector<KeyValue>{};
        default:
            return {};
    }
}

// Player 1 has W, A, S, D and the space bar, player 2 the cursor keys and Enter.
std::vector<KeyValue> DuelKeys(int pad, PadButton button) {
    const bool first = pad == 0;
    switch (button) {
        case PadButton::Up:
            return {first ? Char('w') : Key(ScanCode::kUp)};
        case PadButton::Down:
            return {first ? Char('s') : Key(ScanCode::kDown)};
        case PadButton::Left:
            return {first ? Char('a') : Key(ScanCode::kLeft)};
        case PadButton::Right:
            return {first ? Char('d') : Key(ScanCode::kRight)};
        case PadButton::A:
            return {first ? Char(' ') : Key(ScanCode::kEnter)};
        default:
            return {};
    }
}

std::vector<KeyValue> QuitKeys(PadButton button) {
    switch (button) {
        case PadButton::A:
            return {Char('j')};
        case PadButton::B:
            return {Char('n')};
        default:
            return {};
    }
}

}  // namespace

std::vector<KeyValue> PadButtonKeys(int pad, PadButton button, ScreenKind shown) {
    // Back and Start are settled before the screen's own table is asked, so the tables need no
    // case for them.
    if (button == PadButton::Back)
        return {Key(ScanCode::kEsc)};
    if (button == PadButton::Start) {
        // Enter is player 2's shot in the duel: player 1's Start must not fire it for him.
        if (shown == ScreenKind::Duel && pad == 0)
            return {};
        return {Key(ScanCode::kEnter)};
    }
    switch (shown) {
        case ScreenKind::Menu:
            return MenuKeys(pad, button);
        case ScreenKind::NumberEntry:
            return button == PadButton::A ? std::vector{Key(ScanCode::kEnter)}
                                          : std::vector<KeyValue>{};
        case ScreenKind::Classic:
            return ClassicKeys(pad, button);
        case ScreenKind::Duel:
            return DuelKeys(pad, button);
        case ScreenKind::QuitQuestion:
            return QuitKeys(button);
    }
    return {};
}

std::optional<PadButton> StickDirection(int x, int y, std::optional<PadButton> held) {
    const int reach = std::max(std::abs(x), std::abs(y));
    // At a reach of 12000 a free stick is still below 16000 and gives nothing, while one already
    // held is above 8000 and goes on pointing.
    if (reach < (held ? kStickReleased : kStickPushed))
        return std::nullopt;
    // Only the larger axis counts, so a held stick can turn from right to up without passing the
    // centre. A tie goes to the vertical: (20000, 20000) is Down.
    if (std::abs(x) > std::abs(y))
        return x < 0 ? PadButton::Left : PadButton::Right;
    return y < 0 ? PadButton::Up : PadButton::Down;
}

// Looking the pad up is what seats it, so the result is not needed. A pad that was never announced
// is seated the same way by its first event.
void PadKeys::Joined(int pad_id) {
    PlaceOf(pad_id);
}

// A pad waiting without a place is not moved up here; it takes the free one at its next event.
void PadKeys::Left(int pad_id) {
    for (Place& place : places_) {
        if (place.pad_id == pad_id)
            place = Place{};
    }
}

std::optional<int> PadKeys::PlaceOf(int pad_id) {
    // A seated pad must be looked for in both places before a free one is given out, or a pad at
    // place 1 would take place 0 as well once that is empty.
    for (int i = 0; i < kPlayingPads; ++i) {
        if (places_[i].pad_id == pad_id)
            return i;
    }
    for (int tried = 0; tried < kPlayingPads; ++tried) {
        // With first_place_ 1 the order is 1, then (1 + 1) % 2 = 0.
        const int i = (first_place_ + tried) % kPlayingPads;
        if (!places_[i].pad_id) {
            places_[i].pad_id = pad_id;
            return i;
        }
    }
    return std::nullopt;
}

std::vector<KeyValue> PadKeys::Button(int pad_id, PadButton button, bool pressed, ScreenKind shown,
                                      Instant now) {
    const std::optional<int> place = PlaceOf(pad_id);
    if (!place)
        return {};
    Place& held = places_[*place];
    if (IsDirection(button)) {
        // The direction pressed last wins. With Up held and then Right pressed, letting go of Up
        // changes nothing, and letting go of Right does not bring Up back.
        if (pressed)
            held.button_direction = button;
        else if (held.button_direction == button)
            held.button_direction.reset();
        const std::optional<PadButton> before = held.repeating;
        // The D-pad goes before the stick. When it is let go while the stick is still pushed, the
        // stick's direction takes over and gives its first key after the repeat delay.
        Hold(held, held.button_direction ? held.button_direction : held.stick_direction, now);
        // No second key for a direction that the stick, or an earlier press, already holds.
        if (!pressed || held.repeating == before)
            return {};
    } else if (!pressed) {
        return {};
    }
    return Pressed(*place, button, shown);
}

std::vector<KeyValue> PadKeys::Stick(int pad_id, int x, int y, ScreenKind shown, Instant now) {
    const std::optional<int> place = PlaceOf(pad_id);
    if (!place)
        return {};
    Place& held = places_[*place];
    // The stick's own last direction goes in, not the repeating one, which may be the D-pad's.
    held.stick_direction = StickDirection(x, y, held.stick_direction);
    const std::optional<PadButton> before = held.repeating;
    Hold(held, held.button_direction ? held.button_direction : held.stick_direction, now);
    // A stick reports many positions on its way, and only a change of the direction in force gives
    // a key. While the D-pad is held the stick changes nothing here.
    if (!held.repeating || held.repeating == before)
        return {};
    return Pressed(*place, *held.repeating, shown);
}

void PadKeys::Hold(Place& place, std::optional<PadButton> direction, Instant now) {
    // An unchanged direction keeps its running time; otherwise each small move of the stick would
    // put the repeat off by another 400 ms.
    if (direction == place.repeating)
        return;
    place.repeating = direction;
    place.next_repeat = now + kRepeatDelay;
}

// A repeat due at 1000 ms and asked for at 1300 ms gives one key and is next due at 1350 ms.
std::vector<KeyValue> PadKeys::Repeats(ScreenKind shown, Instant now) {
    std::vector<KeyValue> keys;
    for (int i = 0; i < kPlayingPads; ++i) {
        Place& place = places_[i];
        if (!place.repeating || now < place.next_repeat)
            continue;
        // A repeat that came due long ago gives one key, as a keyboard's buffer would not hold
        // more of them than the game reads.
        place.next_repeat = std::max(place.next_repeat, now) + kRepeatInterval;
        // The keys are those of the screen shown now, so a direction held across a change of
        // screen follows the new one.
        for (KeyValue& key : Pressed(i, *place.repeating, shown))
            keys.push_back(std::move(key));
    }
    return keys;
}

// The earlier of the two places' times, which may already have passed if Repeats has not been
// called since.
std::optional<Instant> PadKeys::NextRepeat() const {
    std::optional<Instant> next;
    for (const Place& place : places_) {
        if (place.repeating && (!next || place.next_repeat < *next))
            next = place.next_repeat;
    }
    return next;
}

std::vector<KeyValue> PadKeys::Pressed(int place, PadButton button, ScreenKind shown) {
    // This compares with the screen of the previous press, so it has to come before last_shown_ is
    // overwritten.
    if (shown == ScreenKind::NumberEntry && last_shown_ != ScreenKind::NumberEntry)
        entry_number_ = 0;
    last_shown_ = shown;
    if (shown == ScreenKind::NumberEntry && (button == PadButton::Up || button == PadButton::Down))
        return EntryCount(button == PadButton::Up ? 1 : -1);
    return PadButtonKeys(place, button, shown);
}

std::vector<KeyValue> PadKeys::EntryCount(int step) {
    // Up from 9 gives Esc, 1, 0. Down from 1 gives Esc alone, and Down at 0 stays at 0 and gives
    // Esc again.
    entry_number_ = std::max(0, entry_number_ + step);
    std::vector<KeyValue> keys{Key(ScanCode::kEsc)};
    if (entry_number_ > 0) {
        for (char digit : std::to_string(entry_number_))
            keys.push_back(Char(digit));
    }
    return keys;
}
