// Game pads as the PC keyboard: what each button of the first two pads gives on each kind of
// screen, the number a pad shows in the number entry, held directions that repeat as a held key
// does, and pads that come and go while the game runs. The window (SDL's game controllers) and
// the page (the browser's gamepads) describe their pads in these terms, so both give the same keys.
//
// The first pad is player 1, the second player 2: the striker and the keeper in the classic match
// (at the seat of a joined game the other way round).
// The D-pad or the left stick moves, A shoots, Start is Enter and Back is Esc. In the menu A
// chooses the classic match on pad 1 and the duel on pad 2, X and Y pick them on either. In the
// number entry no button types text: up and down count a number shown in the entry (Esc clears
// the entry, then its digits are typed; 0 leaves it empty, for no limit) and A is Enter. In the
// quit question A is J and B is N.
#pragma once

#include <array>
#include <optional>
#include <vector>

#include "console/instant.h"
#include "console/pc_keyboard.h"
#include "platform/controls/screen_kind.h"

enum class PadButton { Up, Down, Left, Right, A, B, X, Y, Start, Back };

inline constexpr PadButton kPadButtons[] = {
    PadButton::Up, PadButton::Down, PadButton::Left, PadButton::Right, PadButton::A,
    PadButton::B,  PadButton::X,    PadButton::Y,    PadButton::Start, PadButton::Back};

inline constexpr int kPlayingPads = 2;

// What a press of the button on pad 0 or 1 gives on the screen, the number entry's counting
// aside (its up and down give nothing here).
std::vector<KeyValue> PadButtonKeys(int pad, PadButton button, ScreenKind shown);

// The direction a stick held at (x, y) points to, from -32768 to 32767 on each axis, y downwards:
// the larger axis once it is pushed well out. A stick that already points somewhere keeps that
// direction until it comes most of the way back, so a thumb resting near the edge does not
// flicker between held and released.
std::optional<PadButton> StickDirection(int x, int y, std::optional<PadButton> held);

class PadKeys {
  public:
    PadKeys() = default;
    // Pads that take player 2's place first: those at the seat of a game joined from elsewhere,
    // where the one who plays is player 2. A second pad is player 1 there.
    static PadKeys PlayerTwoFirst() {
        PadKeys pads;
        pads.first_place_ = 1;
        return pads;
    }

    // A held direction gives its key again after this, and then at this rate, like a held key.
    static constexpr Instant kRepeatDelay = std::chrono::milliseconds(400);
    static constexpr Instant kRepeatInterval = std::chrono::milliseconds(50);

    // Pads by the host's own number for them. A new pad takes the first free place of the two;
    // a pad beyond them plays no part until a place is free.
    void Joined(int pad_id);
    // A removed pad gives up its place, and its held direction is released.
    void Left(int pad_id);

    // A button pressed or released, and the keys it gives now.
    std::vector<KeyValue> Button(int pad_id, PadButton button, bool pressed, ScreenKind shown,
                                 Instant now);
    // The left stick moved.
    std::vector<KeyValue> Stick(int pad_id, int x, int y, ScreenKind shown, Instant now);

    // The repeats of held directions that have come due by now.
    std::vector<KeyValue> Repeats(ScreenKind shown, Instant now);
    // When the next repeat comes due, if a direction is held.
    std::optional<Instant> NextRepeat() const;

  private:
    struct Place {
        std::optional<int> pad_id;
        std::optional<PadButton> button_direction;  // the D-pad's
        std::optional<PadButton> stick_direction;
        std::optional<PadButton> repeating;
        Instant next_repeat{};
    };

    std::optional<int> PlaceOf(int pad_id);
    std::vector<KeyValue> Pressed(int place, PadButton button, ScreenKind shown);
    void Hold(Place& place, std::optional<PadButton> direction, Instant now);
    std::vector<KeyValue> EntryCount(int step);

    std::array<Place, kPlayingPads> places_;
    int first_place_ = 0;  // the place a new pad tries first
    // The number shown in the number entry, counted by both pads; each new entry starts at 0.
    int entry_number_ = 0;
    ScreenKind last_shown_ = ScreenKind::Menu;
};
