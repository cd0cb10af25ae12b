#include "platform/web/web_platform.h"

#include <emscripten/emscripten.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <utility>

#include "platform/controls/touch_controls.h"
#include "platform/web/page_imports.h"

namespace {

WebPlatform* current_platform = nullptr;

// Instant counts nanoseconds: 1.5 ms becomes 1,500,000.
Instant FromMs(double ms) {
    return Instant{static_cast<Instant::rep>(std::llround(ms * 1e6))};
}

double ToMs(Instant t) {
    return std::chrono::duration<double, std::milli>(t).count();
}

// A deadline no wait reaches: the last screen waits for nothing but the page.
constexpr Instant kNever = Instant::max();

}  // namespace

WebPlatform::WebPlatform() : blink_origin_(FromMs(daxo_now_ms())) {
    current_platform = this;
}

WebPlatform::~WebPlatform() {
    // A platform made later may have taken the place already, and keeps it.
    if (current_platform == this)
        current_platform = nullptr;
}

WebPlatform* WebPlatform::Current() {
    return current_platform;
}

Instant WebPlatform::Now() {
    return FromMs(daxo_now_ms());
}

double WebPlatform::LocalTimeOfDaySeconds() {
    return daxo_local_time_of_day_s();
}

void WebPlatform::Paint() {
    if (!screen_)
        return;
    const PixelRect changed = painter_.Update(*screen_, BlinkStateAt(Now() - blink_origin_));
    canvas_.Show(painter_.picture(), screen_->mode(), changed);
}

void WebPlatform::LookAtScreen() {
    if (!screen_ || ended_)
        return;
    const ScreenKindWatch::Look look = screen_kind_.Update(*screen_);
    if (look.changed) {
        daxo_screen_kind(std::string(ScreenKindName(look.kind)).c_str(),
                         TouchControlLines(look.kind).c_str());
    }
    if (look.save_or_goal_appeared)
        daxo_save_or_goal();
}

void WebPlatform::TakeKeys(std::vector<KeyValue> keys) {
    if (ended_ || keys.empty())
        return;
    for (KeyValue& key : keys)
        pending_.push_back(std::move(key));
    daxo_key_arrived();
}

Instant WebPlatform::NextWake(Instant deadline) const {
    const Instant now = FromMs(daxo_now_ms());
    const std::optional<Instant> turn = painter_.NextBlinkTurn(now - blink_origin_);
    // The turn counts from blink_origin_, so the origin is added back before it is compared with
    // the deadline.
    return turn ? std::min(deadline, blink_origin_ + *turn) : deadline;
}

void WebPlatform::Wait(Instant deadline, bool wake_on_key) {
    // A held direction of a pad repeats only for a game that waits for keys: a pause sleeps
    // through its repeats, which are taken once the game asks again.
    const std::optional<Instant> repeat = wake_on_key ? pads_.NextRepeat() : std::nullopt;
    const Instant wake = NextWake(repeat ? std::min(deadline, *repeat) : deadline);
    daxo_wait(wake == kNever ? INFINITY : ToMs(wake), wake_on_key ? 1 : 0);
}

void WebPlatform::SleepUntil(Instant deadline) {
    for (;;) {
        // Painting comes before the check, so even a deadline already past shows the screen once.
        Paint();
        if (Now() >= deadline)
            return;
        Wait(deadline, false);
    }
}

void WebPlatform::WaitForInput(Instant deadline) {
    for (;;) {
        TakeKeys(pads_.Repeats(screen_kind_.kind(), Now()));
        if (!pending_.empty() || std::exchange(woken_, false))
            return;
        Paint();
        if (Now() >= deadline)
            return;
        Wait(deadline, true);
    }
}

// Everything the page hands over wakes the wait (a key, a tap, a pad, a resize), and the blinks
// and a pad's repeats are the wait's own wake-ups; each wake-up of the waiting game is a task of
// the browser's, so the game looks for itself once a second instead of ten times.
Instant WebPlatform::IdleWaitLimit() const {
    return std::chrono::seconds(1);
}

void WebPlatform::CollectKeys(KeyQueue& queue) {
    TakeKeys(pads_.Repeats(screen_kind_.kind(), Now()));
    if (!pending_.empty() && screen_)
        last_screen_.KeysHandedOver(*screen_);
    while (!pending_.empty()) {
        queue.Push(std::move(pending_.front()));
        pending_.pop_front();
    }
}

void WebPlatform::Show(const Screen& screen) {
    screen_ = &screen;
    LookAtScreen();
    Paint();
}

void WebPlatform::Bell() {
    daxo_bell();
}

void WebPlatform::WakeUp() {
    woken_ = true;
    daxo_key_arrived();
}

void WebPlatform::ShowToTheEnd(const Screen& screen, const Screen* graphics_before_end,
                               int exit_status, const std::string& error) {
    ended_ = true;
    pending_.clear();
    // The duel's end clears the screen its victory message stands on: that one stays instead.
    const Screen* kept = last_screen_.ScreenToKeep(screen, graphics_before_end);
    screen_ = kept ? kept : &screen;
    Paint();
    daxo_program_ended(exit_status, error.c_str());
    for (;;) {
        Paint();
        Wait(kNever, false);
    }
}

int WebPlatform::KeyDown(const BrowserKeyEvent& event) {
    const BrowserKeyOutcome outcome = TranslateBrowserKey(event);
    if (ended_ || outcome.browser_keeps)
        return 0;
    for (const KeyValue& key : outcome.keys)
        pending_.push_back(key);
    if (!outcome.keys.empty())
        daxo_key_arrived();
    // A key that gives the game nothing is swallowed too. Alt+Enter answers 3, its repeats 1.
    return kKeySwallowed | (outcome.toggle_full_screen ? kToggleFullScreen : 0);
}

void WebPlatform::CanvasResized() {
    canvas_.Resized();
    // Painted at once, because the game may be in a long wait.
    Paint();
}

void WebPlatform::ControlTapped(std::string_view keys) {
    TakeKeys(KeysOfControl(keys));
}

void WebPlatform::PadButtonChanged(int pad_id, PadButton button, bool pressed) {
    TakeKeys(pads_.Button(pad_id, button, pressed, screen_kind_.kind(), Now()));
}

void WebPlatform::PadStick(int pad_id, int x, int y) {
    TakeKeys(pads_.Stick(pad_id, x, y, screen_kind_.kind(), Now()));
}

void WebPlatform::PadLeft(int pad_id) {
    pads_.Left(pad_id);
}

// The page's calls. Each is a short call into the program while the game waits; none waits.
extern "C" {

EMSCRIPTEN_KEEPALIVE int daxo_key_down(const char* code, const char* key, int flags) {
    WebPlatform* platform = WebPlatform::Current();
    if (!platform)
        return 0;
    return platform->KeyDown(BrowserKeyEventOf(code, key, flags));
}

EMSCRIPTEN_KEEPALIVE void daxo_control_tapped(const char* keys) {
    if (WebPlatform* platform = WebPlatform::Current())
        platform->ControlTapped(keys);
}

// The buttons in the order of kPadButtons: up, down, left, right, A, B, X, Y, Start, Back.
EMSCRIPTEN_KEEPALIVE void daxo_pad_button(int pad_id, int button, int pressed) {
    WebPlatform* platform = WebPlatform::Current();
    if (!platform || button < 0 || button >= static_cast<int>(std::size(kPadButtons)))
        return;
    platform->PadButtonChanged(pad_id, kPadButtons[button], pressed != 0);
}

EMSCRIPTEN_KEEPALIVE void daxo_pad_stick(int pad_id, int x, int y) {
    if (WebPlatform* platform = WebPlatform::Current())
        platform->PadStick(pad_id, x, y);
}

EMSCRIPTEN_KEEPALIVE void daxo_pad_left(int pad_id) {
    if (WebPlatform* platform = WebPlatform::Current())
        platform->PadLeft(pad_id);
}

EMSCRIPTEN_KEEPALIVE void daxo_canvas_resized() {
    if (WebPlatform* platform = WebPlatform::Current())
        platform->CanvasResized();
}
}
