#include "platform/window/window_platform.h"

#include <SDL.h>

#include <algorithm>

#include "console/errors.h"
#include "platform/punctual_pacing.h"
#include "platform/realtime_clock.h"
#include "platform/window/beeper.h"
#include "platform/window/sdl_video.h"
#include "platform/window/sdl_window.h"

namespace {

using std::chrono::milliseconds;

// A sleep of more than this waits for window events until shortly before its deadline, and then
// sleeps the rest on the monotonic clock, which lands more precisely than an event wait.
constexpr Instant kPreciseSleepMargin = milliseconds(2);

constexpr Instant kPumpInterval = std::chrono::microseconds(500);

// The whole milliseconds an event wait takes for a time: rounded up, so it never wakes early.
int WaitMs(Instant time) {
    return static_cast<int>((time + milliseconds(1) - Instant{1}) / milliseconds(1));
}

// SDL shut down after a failure, as at the end (~WindowPlatform), and the reason.
WindowPlatform::Opened NotOpened(bool on_x11, std::string error) {
    if (!on_x11)
        SDL_Quit();
    return {nullptr, std::move(error)};
}

}  // namespace

WindowPlatform::Opened WindowPlatform::Open() {
    const VideoStart video = StartVideo();
    if (!video.error.empty())
        return NotOpened(video.on_x11, video.error);
    SdlWindow::Opened window = SdlWindow::Open(video.on_x11);
    if (!window.window)
        return NotOpened(video.on_x11, window.error);
    return {
        std::unique_ptr<WindowPlatform>(new WindowPlatform(std::move(window.window), video.on_x11)),
        {}};
}

WindowPlatform::WindowPlatform(std::unique_ptr<SdlWindow> window, bool on_x11)
    : window_(std::move(window)), on_x11_(on_x11), shown_(MonotonicNow()) {
    wake_event_ = SDL_RegisterEvents(1);
    StartBeeper();
}

WindowPlatform::~WindowPlatform() {
    LeavePacing();
    // A sound system that hangs keeps its thread, and then SDL is not shut down under it.
    const bool sound_ended = !beeper_ || beeper_->Stop();
    window_.reset();
    // On X11 the window is left to the end of the process (~SdlWindow), and SDL would take it
    // down.
    if (sound_ended && !on_x11_)
        SDL_Quit();
}

// The beeper learns on its own thread whether sound can be played; a beep it could not play
// comes back as an event, to be flashed.
void WindowPlatform::StartBeeper() {
    unheard_event_ = SDL_RegisterEvents(1);
    beeper_ = std::make_unique<Beeper>([type = unheard_event_] {
        if (type == static_cast<Uint32>(-1))
            return;
        SDL_Event event{};
        event.type = type;
        SDL_PushEvent(&event);
    });
}

Instant WindowPlatform::Now() {
    return MonotonicNow();
}
double WindowPlatform::LocalTimeOfDaySeconds() {
    return LocalTimeOfDayNow();
}

void WindowPlatform::HandleEvent(const SDL_Event& event) {
    if (event.type == unheard_event_)
        bell_.Unheard(MonotonicNow());
    else if (event.type != wake_event_)  // the wake-up's work is done by its arrival
        window_->HandleEvent(event);
}

void WindowPlatform::PumpEvents() {
    SDL_Event event;
    while (SDL_PollEvent(&event))
        HandleEvent(event);
}

void WindowPlatform::WaitForEvent(Instant longest) {
    SDL_Event event;
    if (SDL_WaitEventTimeout(&event, WaitMs(longest)))
        HandleEvent(event);
}

bool WindowPlatform::Closed() const {
    return window_->Closed();
}

void WindowPlatform::EndIfClosed() const {
    if (Closed())
        throw ProgramEnd{};
}

void WindowPlatform::Paint() {
    if (!screen_ || Closed())
        return;
    const PixelRect changed = shown_.Update(*screen_, MonotonicNow(), bell_);
    window_->Present(shown_.picture(), screen_->mode(), changed);
}

Instant WindowPlatform::NextWake(Instant deadline) const {
    return shown_.NextChange(MonotonicNow(), deadline, bell_);
}

void WindowPlatform::SleepUntil(Instant deadline) {
    LeavePacing();
    SleepWithEvents(deadline);
}

void WindowPlatform::PaceUntil(Instant deadline) {
    EnterPacing();
    SleepWithEvents(deadline);
    NotePacingWake(MonotonicNow() - deadline);
}

void WindowPlatform::SleepWithEvents(Instant deadline) {
    for (;;) {
        PumpEvents();
        EndIfClosed();
        Paint();
        const Instant now = MonotonicNow();
        if (now >= deadline)
            return;
        const Instant wake = NextWake(deadline);
        const Instant event_wait = wake - now - kPreciseSleepMargin;
        if (event_wait >= milliseconds(1))
            WaitForEvent(std::chrono::duration_cast<milliseconds>(event_wait));
        else
            SleepUntilMonotonic(wake);
    }
}

void WindowPlatform::WaitForInput(Instant deadline) {
    LeavePacing();
    for (;;) {
        EndIfClosed();
        window_->AddPadRepeats(MonotonicNow());
        if (window_->HasKeys() || woken_.exchange(false))
            return;
        Paint();
        const Instant now = MonotonicNow();
        if (now >= deadline)
            return;
        // The event wait looks at the display's queue first, so a key already there ends it. A
        // held direction of a pad repeats only for a game that waits for keys: a pause or the
        // last screen sleeps through its repeats, which are taken once the game asks again.
        Instant wake = NextWake(deadline);
        if (const std::optional<Instant> repeat = window_->NextPadRepeat())
            wake = std::min(wake, *repeat);
        WaitForEvent(wake - now);
        last_pump_ = MonotonicNow();
    }
}

void WindowPlatform::CollectKeys(KeyQueue& queue) {
    // The game polls in tight loops; looking at the display more often than this gains nothing.
    if (MonotonicNow() - last_pump_ >= kPumpInterval)
        PumpEvents();
    EndIfClosed();
    window_->AddPadRepeats(MonotonicNow());
    if (window_->HasKeys() && screen_)
        last_screen_.KeysHandedOver(*screen_);
    for (KeyValue& key : window_->TakeKeys())
        queue.Push(std::move(key));
}

void WindowPlatform::Show(const Screen& screen) {
    screen_ = &screen;
    window_->ScreenShown(screen_kind_.Update(screen).kind);
    Paint();
}

void WindowPlatform::KeepHostsLastScreen() {
    last_screen_ = LastScreenWatch();
    KeepLastScreen(nullptr);
}

void WindowPlatform::PadsPlayerTwoFirst() {
    window_->PadsPlayerTwoFirst();
}

void WindowPlatform::FollowBlink(Instant blink_origin) {
    shown_.FollowBlink(blink_origin);
    if (screen_)
        Paint();
}

void WindowPlatform::KeepLastScreen(const Screen* graphics_before_end) {
    LeavePacing();
    if (Closed() || !screen_)
        return;
    const Screen* kept = last_screen_.ScreenToKeep(*screen_, graphics_before_end);
    if (!kept)
        return;
    screen_ = kept;
    // Keys typed before the end were meant for the game; only a new one lets the screen go.
    PumpEvents();
    window_->HoldLastScreen();
    while (!Closed() && !window_->LetGo()) {
        Paint();
        // Nothing to do but the blink and the window's own events: a long sleep otherwise.
        const Instant now = MonotonicNow();
        WaitForEvent(NextWake(now + std::chrono::seconds(60)) - now);
    }
}

void WindowPlatform::WakeUp() {
    woken_.store(true);
    if (wake_event_ == static_cast<Uint32>(-1))
        return;  // SDL had no event type left: the wait finds the flag at its next deadline
    SDL_Event event{};
    event.type = wake_event_;
    SDL_PushEvent(&event);
}

void WindowPlatform::Bell() {
    const AudioState audio = beeper_ ? beeper_->audio() : AudioState::Missing;
    if (bell_.Ring(MonotonicNow(), audio) == BellSignal::Beep)
        beeper_->Beep();
}
