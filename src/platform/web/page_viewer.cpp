/*
 * Plays a remote game's screen in the page and sends the local player's input back to the host.
 * Messages from the socket enter through Take: a role is stored at once, other messages go through
 * the playout buffer into the screen mirror, and from there through the painter to the canvas.
 * Keys, taps and pads all leave through Send, which lets them pass only for the seat and before
 * the end. The exported C functions at the bottom find the viewer through one global pointer, and
 * Wake both does the work that is due and tells the page when to call again.
 */
#include "platform/web/page_viewer.h"

#include <emscripten/emscripten.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>
#include <utility>

#include "platform/controls/touch_controls.h"
#include "platform/network/joiner_messages.h"
#include "platform/web/page_imports.h"
#include "platform/web/viewer_imports.h"

namespace {

// Set by the constructor and read by the exported functions, so the viewer constructed last
// receives the page's calls.
PageViewer* current_viewer = nullptr;

// Instant counts nanoseconds here, so 2.5 ms becomes 2,500,000; the product is rounded rather than
// cut off.
Instant FromMs(double ms) {
    return Instant{static_cast<Instant::rep>(std::llround(ms * 1e6))};
}

double ToMs(Instant t) {
    return std::chrono::duration<double, std::milli>(t).count();
}

Instant Now() {
    return FromMs(daxo_now_ms());
}

void SendToHost(const std::vector<std::uint8_t>& message) {
    daxo_viewer_send(message.data(), static_cast<int>(message.size()));
}

// A broken rule, like a value outside the enumeration, leaves the switch and counts as dropped.
PageViewer::Outcome OutcomeOfEnd(EndReason reason) {
    switch (reason) {
        case EndReason::GameOver:
            return PageViewer::kGameOver;
        case EndReason::SeatTaken:
            return PageViewer::kSeatTaken;
        case EndReason::RuleBroken:
            break;
    }
    return PageViewer::kDropped;
}

}  // namespace

PageViewer::PageViewer() : blink_origin_(Now()) {
    current_viewer = this;
}

PageViewer::~PageViewer() {
    // An older viewer destroyed after a newer one was made must not unregister the newer one.
    if (current_viewer == this)
        current_viewer = nullptr;
}

PageViewer* PageViewer::Current() {
    return current_viewer;
}

void PageViewer::Opened() {
    SendToHost(Encode(JoinerMessage{HelloMessage{}}));
}

PageViewer::Outcome PageViewer::Take(std::span<const std::uint8_t> message) {
    if (ended_)
        return kGoesOn;
    std::optional<HostMessage> decoded = DecodeHostMessage(message);
    // A message that cannot be decoded ends the viewer for good. The version is blamed only when
    // the message announces one and it differs from ours; otherwise the outcome is kNoScreen.
    if (!decoded) {
        ended_ = true;
        const std::optional<int> version = AnnouncedWireVersion(message);
        return version && *version != kWireVersion ? kOtherVersion : kNoScreen;
    }
    if (const auto* role = std::get_if<RoleMessage>(&*decoded)) {
        role_ = role->role;
        // The one who plays at the seat is player 2, and so is his pad.
        if (*role_ == Role::Seat)
            pads_ = PadKeys::PlayerTwoFirst();
        return *role_ == Role::Seat ? kSeat : kSpectator;
    }
    playout_.Take(std::move(*decoded), Now());
    // Whatever is already due is shown now instead of waiting for the page's next Wake, and an end
    // among it is returned from this very call.
    PlayDue(Now());
    return TakeEnding();
}

PageViewer::Outcome PageViewer::TakeEnding() {
    // Reading the ending resets it, so an end is reported once, whether Take, Closed or the page's
    // own question gets there first.
    return std::exchange(ending_, kGoesOn);
}

void PageViewer::PlayDue(Instant due_by) {
    // The real time is kept apart from due_by, because Closed passes Instant::max() to empty the
    // buffer and the blink origin must not be reckoned from that. With a phase of 300 ms at 10,000
    // ms, the origin becomes 9,700 ms.
    const Instant now = Now();
    bool screen_changed = false;
    // An end or a message the mirror cannot take sets ended_, so anything queued behind it is left
    // unplayed.
    while (!ended_) {
        const std::optional<HostMessage> message = playout_.TakeDue(due_by);
        if (!message)
            break;
        const std::optional<HostNews> news = TakeHostMessage(mirror_, *message);
        if (!news) {
            ended_ = true;
            ending_ = kNoScreen;
        } else if (news->end) {
            ended_ = true;
            ending_ = OutcomeOfEnd(*news->end);
        } else if (news->bell) {
            daxo_bell();
        } else if (news->screen_changed) {
            // The host's blink is this far into its period now: this page blinks from the
            // same origin.
            if (news->full_state)
                blink_origin_ = now - std::chrono::milliseconds(mirror_.blink_phase_ms());
            // Each screen is looked at as it is played, so a save or goal message that a later
            // screen in the same batch replaces is still noticed; painting waits until the loop is
            // done.
            screen_came_ = true;
            screen_changed = true;
            LookAtScreen();
        }
    }
    if (screen_changed)
        Paint();
}

PageViewer::Outcome PageViewer::Closed() {
    // Whatever the host sent before it closed is shown now, the end with it.
    PlayDue(Instant::max());
    // Set only after PlayDue, whose loop would otherwise stop before showing anything.
    ended_ = true;
    return TakeEnding();
}

bool PageViewer::Plays() const {
    // Before a role has come, role_ is empty and compares unequal to Seat, so nothing is sent yet.
    return !ended_ && role_ == Role::Seat;
}

void PageViewer::Send(const std::vector<KeyValue>& keys) {
    if (!Plays() || keys.empty())
        return;
    // The stamp keeps the low 32 bits of the millisecond clock and so wraps after about 49.7 days:
    // 4,294,967,301 ms is sent as 5.
    const auto now_ms = static_cast<std::uint32_t>(
        static_cast<std::uint64_t>(std::llround(daxo_now_ms())) & 0xFFFFFFFFu);
    for (const std::vector<std::uint8_t>& message : KeysMessagesOf(keys, now_ms))
        SendToHost(message);
}

void PageViewer::Paint() {
    // Until a first screen has come the mirror holds nothing of the host's to show. The end is not
    // tested here, so the last screen goes on blinking after it.
    if (!screen_came_)
        return;
    const Screen& screen = mirror_.screen();
    const PixelRect changed = painter_.Update(screen, BlinkStateAt(Now() - blink_origin_));
    canvas_.Show(painter_.picture(), screen.mode(), changed);
}

// The on-screen controls and the buzz of a save or a goal are the seat's: a spectator has no
// keys to tap.
void PageViewer::LookAtScreen() {
    if (!Plays())
        return;
    const ScreenKindWatch::Look look = screen_kind_.Update(mirror_.screen());
    if (look.changed) {
        daxo_screen_kind(std::string(ScreenKindName(look.kind)).c_str(),
                         TouchControlLines(look.kind).c_str());
    }
    if (look.save_or_goal_appeared)
        daxo_save_or_goal();
}

int PageViewer::KeyDown(const BrowserKeyEvent& event) {
    const BrowserKeyOutcome outcome = TranslateBrowserKey(event);
    // A spectator's keys are the browser's, but for the page's own Alt+Enter.
    if (outcome.browser_keeps || (!Plays() && !outcome.toggle_full_screen))
        return 0;
    // For a spectator's Alt+Enter, Send drops any keys by its own check, and only the flags below
    // reach the page.
    Send(outcome.keys);
    return kKeySwallowed | (outcome.toggle_full_screen ? kToggleFullScreen : 0);
}

void PageViewer::ControlTapped(std::string_view keys) {
    Send(KeysOfControl(keys));
}

void PageViewer::PadButtonChanged(int pad_id, PadButton button, bool pressed) {
    // The pad's state is updated even when Send then discards the keys.
    Send(pads_.Button(pad_id, button, pressed, screen_kind_.kind(), Now()));
}

void PageViewer::PadStick(int pad_id, int x, int y) {
    Send(pads_.Stick(pad_id, x, y, screen_kind_.kind(), Now()));
}

void PageViewer::PadLeft(int pad_id) {
    pads_.Left(pad_id);
}

void PageViewer::CanvasResized() {
    canvas_.Resized();
    Paint();
}

double PageViewer::Wake() {
    // The messages come first: they may end the game, which stops the repeats, or change the kind
    // of screen the repeats are translated for.
    PlayDue(Now());
    Send(pads_.Repeats(screen_kind_.kind(), Now()));
    Paint();
    return NextWakeMs();
}

// Takes the earliest of the pad's next repeat, the next message due and the next blink turn,
// leaving out those that no longer apply.
double PageViewer::NextWakeMs() const {
    std::optional<Instant> wake = Plays() ? pads_.NextRepeat() : std::nullopt;
    if (const std::optional<Instant> due = ended_ ? std::nullopt : playout_.NextDue())
        wake = std::min(wake.value_or(Instant::max()), *due);
    if (screen_came_) {
        // The painter reckons from the blink origin, so the origin is added back: a turn at 500 ms
        // with the origin at 9,700 ms wakes the page at 10,200 ms.
        if (const std::optional<Instant> turn = painter_.NextBlinkTurn(Now() - blink_origin_))
            wake = std::min(wake.value_or(Instant::max()), blink_origin_ + *turn);
    }
    return wake ? ToMs(*wake) : INFINITY;
}

// The page's calls, each a short call into the viewer.
extern "C" {

EMSCRIPTEN_KEEPALIVE void daxo_viewer_opened() {
    if (PageViewer* viewer = PageViewer::Current())
        viewer->Opened();
}

// The message is put where daxo_viewer_inbox says, then taken.
EMSCRIPTEN_KEEPALIVE std::uint8_t* daxo_viewer_inbox(int size) {
    // The buffer is reused and may move when it grows, so the page must ask for the address anew
    // for each message.
    static std::vector<std::uint8_t> inbox;
    // At least one byte is kept, so that an empty message also gets a real address.
    inbox.resize(static_cast<std::size_t>(std::max(size, 1)));
    return inbox.data();
}

EMSCRIPTEN_KEEPALIVE int daxo_viewer_take(const std::uint8_t* message, int size) {
    PageViewer* viewer = PageViewer::Current();
    // A negative size would turn into a huge one in the cast below.
    if (!viewer || size < 0)
        return PageViewer::kNoScreen;
    return viewer->Take({message, static_cast<std::size_t>(size)});
}

// The end that fell due in the viewer's timer since it was last asked (PageViewer::Outcome).
EMSCRIPTEN_KEEPALIVE int daxo_viewer_ending() {
    PageViewer* viewer = PageViewer::Current();
    return viewer ? viewer->TakeEnding() : PageViewer::kGoesOn;
}

// The outcome of an end the host sent before it closed, or kGoesOn.
EMSCRIPTEN_KEEPALIVE int daxo_viewer_closed() {
    PageViewer* viewer = PageViewer::Current();
    return viewer ? viewer->Closed() : PageViewer::kGoesOn;
}

EMSCRIPTEN_KEEPALIVE double daxo_viewer_wake() {
    PageViewer* viewer = PageViewer::Current();
    return viewer ? viewer->Wake() : INFINITY;
}

// web_platform.cpp defines this same C name, so the two cannot be linked into one program.
EMSCRIPTEN_KEEPALIVE int daxo_key_down(const char* code, const char* key, int flags) {
    PageViewer* viewer = PageViewer::Current();
    if (!viewer)
        return 0;
    return viewer->KeyDown(BrowserKeyEventOf(code, key, flags));
}

EMSCRIPTEN_KEEPALIVE void daxo_control_tapped(const char* keys) {
    if (PageViewer* viewer = PageViewer::Current())
        viewer->ControlTapped(keys);
}

// The buttons in the order of kPadButtons: up, down, left, right, A, B, X, Y, Start, Back.
EMSCRIPTEN_KEEPALIVE void daxo_pad_button(int pad_id, int button, int pressed) {
    PageViewer* viewer = PageViewer::Current();
    // The index comes from the page and is checked before it reaches the table.
    if (!viewer || button < 0 || button >= static_cast<int>(std::size(kPadButtons)))
        return;
    viewer->PadButtonChanged(pad_id, kPadButtons[button], pressed != 0);
}

EMSCRIPTEN_KEEPALIVE void daxo_pad_stick(int pad_id, int x, int y) {
    if (PageViewer* viewer = PageViewer::Current())
        viewer->PadStick(pad_id, x, y);
}

EMSCRIPTEN_KEEPALIVE void daxo_pad_left(int pad_id) {
    if (PageViewer* viewer = PageViewer::Current())
        viewer->PadLeft(pad_id);
}

EMSCRIPTEN_KEEPALIVE void daxo_canvas_resized() {
    if (PageViewer* viewer = PageViewer::Current())
        viewer->CanvasResized();
}
}
