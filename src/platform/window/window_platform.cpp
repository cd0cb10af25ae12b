#include "platform/window/window_platform.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <deque>

#include "console/errors.h"
#include "platform/realtime_clock.h"
#include "platform/window/beeper.h"
#include "platform/window/key_translation.h"
#include "platform/window/last_screen.h"
#include "platform/window/window_bell.h"
#include "platform/window/window_picture.h"
#include "platform/window/x11_window_watch.h"

namespace {

using std::chrono::milliseconds;

// A sleep of more than this waits for window events until shortly before its deadline, and then
// sleeps the rest on the monotonic clock, which lands more precisely than an event wait.
constexpr Instant kPreciseSleepMargin = milliseconds(2);

constexpr Instant kPumpInterval = std::chrono::microseconds(500);

constexpr const char* kNoDisplay =
    "cannot open a window: no display found (DISPLAY and WAYLAND_DISPLAY name none that works)";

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

SDL_Rect SdlRect(const PixelRect& r) {
    return {r.x, r.y, r.width, r.height};
}

}  // namespace

struct WindowPlatform::State {
    SDL_Window* window = nullptr;

    // Where the display gives the window's pixels to the program (X11), the picture is scaled
    // here and only the part of the window a change reaches is sent: a blink costs a few
    // thousand pixels instead of a whole picture drawn, scaled and presented.
    bool use_surface = false;
    PictureScaler scaler;
    PixelRect picture_changed;
    bool surface_stale = true;

    // Elsewhere the renderer scales on the graphics card and presents the whole window.
    SDL_Renderer* renderer = nullptr;
    // The picture in its own pixels, and the same enlarged by whole factors for sharp scaling.
    SDL_Texture* picture = nullptr;
    SDL_Texture* prescaled = nullptr;
    int picture_width = 0;
    int picture_height = 0;
    int prescaled_width = 0;
    int prescaled_height = 0;
    bool prescaled_stale = true;
    bool targets_supported = false;

    ScreenPainter painter;
    const Screen* screen = nullptr;
    // The bell: a beep, or the picture in reverse video (flashed) while it flashes.
    WindowBell bell;
    std::unique_ptr<Beeper> beeper;
    Uint32 unheard_event = static_cast<Uint32>(-1);
    Picture flashed;
    bool showing_flash = false;
    Instant blink_origin{};
    bool present_needed = true;
    bool closed = false;
    bool x11 = false;  // the window lives on an X server
    std::deque<KeyValue> pending;
    Instant last_pump{};
    LastScreenWatch last_screen;
    // Keeping the last screen after the end: a new key or a click lets it go.
    bool keeping = false;
    bool let_go = false;

    ~State();
    bool Start(std::string& error);
    void HandleEvent(const SDL_Event& event);
    void HandleKeyPress(const SDL_KeyboardEvent& key);
    void PumpEvents();
    bool Closed() const { return closed || X11WindowGone(); }
    void EndIfClosed() const;
    void Paint();
    // Brings the shown picture up to date with the screen, the blink and the bell's flash, and
    // gives the part of it that changed.
    PixelRect UpdatePicture();
    const Picture& Shown() const { return showing_flash ? flashed : painter.picture(); }
    void Upload(PixelRect changed);
    void Present();
    void PresentSurface();
    void CopyToSurface(SDL_Surface* surface, const PixelRect& part) const;
    void PrepareTexture(SDL_Texture*& texture, int access, SDL_ScaleMode scale, int width,
                        int height);
    Instant NextWake(Instant deadline) const;
    void ToggleFullScreen();
    void StartBell();
};

WindowPlatform::State::~State() {
    // A sound system that hangs keeps its thread, and then SDL is not shut down under it.
    const bool sound_ended = !beeper || beeper->Stop();
    // On X11, SDL wakes its event wait by a message to the window sent over a second connection.
    // Destroying the window while such a message is on its way can make the server answer it
    // with an error, which Xlib's default handler turns into the end of the process with status
    // 1. The program is ending anyway: leaving the window to the end of the process lets the
    // server take it down with both connections at once.
    if (x11)
        return;
    if (prescaled)
        SDL_DestroyTexture(prescaled);
    if (picture)
        SDL_DestroyTexture(picture);
    if (renderer)
        SDL_DestroyRenderer(renderer);
    if (window)
        SDL_DestroyWindow(window);
    if (sound_ended)
        SDL_Quit();
}

bool WindowPlatform::State::Start(std::string& error) {
    // The game's flow must never wait for the display's refresh.
    SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
    // The window's own pixels, not a texture that SDL would draw and present whole each time.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // Without a display SDL would fall back to drawing nowhere; a game nobody sees is no use.
    const bool driver_chosen = SDL_getenv("SDL_VIDEODRIVER") != nullptr;
    if (!driver_chosen && !SDL_getenv("DISPLAY") && !SDL_getenv("WAYLAND_DISPLAY")) {
        error = kNoDisplay;
        return false;
    }
    // SDL would turn SIGINT and SIGTERM into a quit event, which the window takes for closing,
    // with status 0. Left alone, a signal ends the game by its default action, as it ends any
    // program, with status 128 + n.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // Only the kind of display that is named is tried, so a failure gives one clear message.
    if (!driver_chosen && !SDL_getenv("WAYLAND_DISPLAY"))
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
    if (!driver_chosen && !SDL_getenv("DISPLAY"))
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "wayland");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        const char* display = SDL_getenv("DISPLAY") ? SDL_getenv("DISPLAY") : "";
        error = std::string("cannot open a window on the display \"") + display +
                "\": " + SDL_GetError();
        return false;
    }
    const std::string driver = SDL_GetCurrentVideoDriver();
    x11 = driver == "x11";
    if (!driver_chosen && (driver == "offscreen" || driver == "dummy")) {
        error = kNoDisplay;
        return false;
    }
    SDL_Rect usable{0, 0, DisplayWidthPx(ScreenMode::Text), DisplayHeightPx(ScreenMode::Text)};
    SDL_GetDisplayUsableBounds(0, &usable);
    const WindowSize size = InitialWindowSize(usable.w, usable.h);
    window = SDL_CreateWindow("DAXO", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.width,
                              size.height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        return false;
    }
    WatchX11Window(window);
    StartBell();
    if (SDL_GetWindowSurface(window)) {
        use_surface = true;
        SDL_StartTextInput();
        blink_origin = MonotonicNow();
        return true;
    }
    renderer = SDL_CreateRenderer(window, -1, 0);
    if (!renderer) {
        error = std::string("cannot draw in the window: ") + SDL_GetError();
        return false;
    }
    SDL_RendererInfo info{};
    targets_supported =
        SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_TARGETTEXTURE) != 0;
    SDL_StartTextInput();
    blink_origin = MonotonicNow();
    return true;
}

// The beeper learns on its own thread whether sound can be played; a beep it could not play
// comes back as an event, to be flashed.
void WindowPlatform::State::StartBell() {
    unheard_event = SDL_RegisterEvents(1);
    beeper = std::make_unique<Beeper>([type = unheard_event] {
        if (type == static_cast<Uint32>(-1))
            return;
        SDL_Event event{};
        event.type = type;
        SDL_PushEvent(&event);
    });
}

void WindowPlatform::State::ToggleFullScreen() {
    const bool full = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    SDL_SetWindowFullscreen(window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    present_needed = true;
}

void WindowPlatform::State::HandleEvent(const SDL_Event& event) {
    if (event.type == unheard_event) {
        bell.Unheard(MonotonicNow());
        return;
    }
    switch (event.type) {
        case SDL_QUIT:
            closed = true;
            break;
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_CLOSE)
                closed = true;
            // A new size gives the window new pixels, which are scaled afresh.
            if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                event.window.event == SDL_WINDOWEVENT_RESIZED) {
                surface_stale = true;
            }
            // Nothing stays held once the keyboard belongs to another window.
            if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                SDL_SetModState(static_cast<SDL_Keymod>(SDL_GetModState() &
                                                        (KMOD_NUM | KMOD_CAPS | KMOD_SCROLL)));
            }
            present_needed = true;
            break;
        case SDL_SYSWMEVENT:
            if (IsX11WindowDestroyed(event))
                closed = true;
            break;
        case SDL_RENDER_TARGETS_RESET:
            prescaled_stale = true;
            present_needed = true;
            break;
        case SDL_RENDER_DEVICE_RESET:
            // Every texture is lost: start the picture afresh.
            if (prescaled)
                SDL_DestroyTexture(prescaled);
            if (picture)
                SDL_DestroyTexture(picture);
            prescaled = picture = nullptr;
            painter = ScreenPainter{};
            present_needed = true;
            break;
        case SDL_KEYDOWN:
            HandleKeyPress(event.key);
            break;
        case SDL_TEXTINPUT:
            if (keeping)
                break;
            for (KeyValue& key : TranslateText(event.text.text, ModifiersOf(SDL_GetModState()))) {
                pending.push_back(std::move(key));
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (keeping)
                let_go = true;
            break;
        default:
            break;
    }
}

void WindowPlatform::State::HandleKeyPress(const SDL_KeyboardEvent& key) {
    const KeyPressOutcome outcome = TranslateKeyPress(PressOf(key));
    if (outcome.toggle_full_screen)
        ToggleFullScreen();
    if (keeping) {
        // Any key lets the last screen go, but not a modifier alone (the Alt of Alt+Enter) nor
        // the repeat of a key held since the game.
        if (!outcome.toggle_full_screen && !key.repeat && !IsModifierKey(key.keysym.sym))
            let_go = true;
        return;
    }
    if (outcome.key)
        pending.push_back(*outcome.key);
}

void WindowPlatform::State::PumpEvents() {
    SDL_Event event;
    while (SDL_PollEvent(&event))
        HandleEvent(event);
}

void WindowPlatform::State::EndIfClosed() const {
    if (Closed())
        throw ProgramEnd{};
}

void WindowPlatform::State::PrepareTexture(SDL_Texture*& texture, int access, SDL_ScaleMode scale,
                                           int width, int height) {
    int w = 0;
    int h = 0;
    if (texture && SDL_QueryTexture(texture, nullptr, nullptr, &w, &h) == 0 && w == width &&
        h == height) {
        return;
    }
    if (texture)
        SDL_DestroyTexture(texture);
    texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB888, access, width, height);
    if (texture)
        SDL_SetTextureScaleMode(texture, scale);
}

void WindowPlatform::State::Upload(PixelRect changed) {
    const Picture& shown = Shown();
    const PixelRect whole{0, 0, shown.width_px, shown.height_px};
    if (!picture || picture_width != shown.width_px || picture_height != shown.height_px) {
        picture_width = shown.width_px;
        picture_height = shown.height_px;
        PrepareTexture(picture, SDL_TEXTUREACCESS_STREAMING, SDL_ScaleModeNearest, picture_width,
                       picture_height);
        changed = whole;
    }
    if (!picture)
        return;
    if (changed.empty())
        changed = whole;
    const SDL_Rect rect = SdlRect(changed);
    const Rgb8* first =
        shown.pixels.data() + static_cast<std::size_t>(changed.y) * shown.width_px + changed.x;
    SDL_UpdateTexture(picture, &rect, first, shown.width_px * static_cast<int>(sizeof(Rgb8)));
    prescaled_stale = true;
    present_needed = true;
}

void WindowPlatform::State::Present() {
    if (!picture || !screen)
        return;
    int output_width = 0;
    int output_height = 0;
    SDL_GetRendererOutputSize(renderer, &output_width, &output_height);
    const PictureLayout layout = LayoutPicture(screen->mode(), output_width, output_height);
    const SDL_Rect target = SdlRect(layout.target);
    const int width = picture_width * layout.prescale_x;
    const int height = picture_height * layout.prescale_y;
    SDL_Texture* source = picture;
    if (targets_supported && (width != target.w || height != target.h)) {
        PrepareTexture(prescaled, SDL_TEXTUREACCESS_TARGET, SDL_ScaleModeLinear, width, height);
        if (prescaled &&
            (prescaled_stale || width != prescaled_width || height != prescaled_height)) {
            SDL_SetRenderTarget(renderer, prescaled);
            SDL_RenderCopy(renderer, picture, nullptr, nullptr);
            prescaled_width = width;
            prescaled_height = height;
            prescaled_stale = false;
        }
        if (prescaled)
            source = prescaled;
    }
    SDL_SetRenderTarget(renderer, nullptr);
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    if (!layout.target.empty())
        SDL_RenderCopy(renderer, source, nullptr, &target);
    SDL_RenderPresent(renderer);
    present_needed = false;
}

void WindowPlatform::State::CopyToSurface(SDL_Surface* surface, const PixelRect& part) const {
    const Picture& scaled = scaler.scaled();
    const PixelRect& target = scaler.layout().target;
    const Rgb8* from =
        scaled.pixels.data() + static_cast<std::size_t>(part.y) * scaled.width_px + part.x;
    auto* to = static_cast<Uint8*>(surface->pixels) +
               static_cast<std::ptrdiff_t>(target.y + part.y) * surface->pitch +
               static_cast<std::ptrdiff_t>(target.x + part.x) * surface->format->BytesPerPixel;
    SDL_ConvertPixels(part.width, part.height, SDL_PIXELFORMAT_RGB888, from,
                      scaled.width_px * static_cast<int>(sizeof(Rgb8)), surface->format->format, to,
                      surface->pitch);
}

void WindowPlatform::State::PresentSurface() {
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    if (!surface || !screen)
        return;
    const Picture& shown = Shown();
    // The surface has the window's size in pixels, so high-DPI displays get their full size.
    const PictureLayout layout = LayoutPicture(screen->mode(), surface->w, surface->h);
    const bool lock = SDL_MUSTLOCK(surface);
    if (lock && SDL_LockSurface(surface) != 0)
        return;
    if (surface_stale || !scaler.Fits(shown, layout)) {
        SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
        scaler.Reset(shown, layout);
        if (!layout.target.empty())
            CopyToSurface(surface, {0, 0, layout.target.width, layout.target.height});
        if (lock)
            SDL_UnlockSurface(surface);
        SDL_UpdateWindowSurface(window);
        surface_stale = false;
    } else if (!picture_changed.empty()) {
        const PixelRect part = scaler.Rescale(shown, picture_changed);
        if (!part.empty())
            CopyToSurface(surface, part);
        if (lock)
            SDL_UnlockSurface(surface);
        const SDL_Rect rect{layout.target.x + part.x, layout.target.y + part.y, part.width,
                            part.height};
        if (!part.empty())
            SDL_UpdateWindowSurfaceRects(window, &rect, 1);
    } else {
        // Nothing new, but the display may have lost what it showed (uncovered, mapped again).
        if (lock)
            SDL_UnlockSurface(surface);
        SDL_UpdateWindowSurface(window);
    }
    picture_changed = {};
    present_needed = false;
}

PixelRect WindowPlatform::State::UpdatePicture() {
    const Instant now = MonotonicNow();
    PixelRect changed = painter.Update(*screen, BlinkStateAt(now - blink_origin));
    // The flash turns the whole picture; what changes while it lasts is shown turned too.
    const bool flash = bell.Flashing(now);
    if (flash != showing_flash) {
        showing_flash = flash;
        changed = {0, 0, painter.picture().width_px, painter.picture().height_px};
    }
    if (showing_flash && !changed.empty()) {
        flashed = painter.picture();
        InvertPicture(flashed);
    }
    return changed;
}

void WindowPlatform::State::Paint() {
    if (!screen || Closed())
        return;
    const PixelRect changed = UpdatePicture();
    if (use_surface) {
        if (!changed.empty()) {
            picture_changed = Union(picture_changed, changed);
            present_needed = true;
        }
        if (present_needed)
            PresentSurface();
        return;
    }
    if (!changed.empty() || !picture)
        Upload(changed);
    if (present_needed)
        Present();
}

Instant WindowPlatform::State::NextWake(Instant deadline) const {
    if (showing_flash)
        deadline = std::min(deadline, bell.flash_end());
    Instant phase{};
    if (painter.shows_blinking_characters())
        phase = kCharacterBlinkPhase;
    if (painter.shows_cursor())
        phase = kCursorBlinkPhase;
    if (phase == Instant{})
        return deadline;
    const Instant since = MonotonicNow() - blink_origin;
    return std::min(deadline, blink_origin + NextBlinkChange(since, phase));
}

std::unique_ptr<WindowPlatform> WindowPlatform::Open(std::string& error) {
    std::unique_ptr<WindowPlatform> platform(new WindowPlatform());
    if (!platform->state_->Start(error))
        return nullptr;
    return platform;
}

WindowPlatform::WindowPlatform() : state_(std::make_unique<State>()) {}
WindowPlatform::~WindowPlatform() = default;

Instant WindowPlatform::Now() {
    return MonotonicNow();
}
double WindowPlatform::LocalTimeOfDaySeconds() {
    return LocalTimeOfDayNow();
}

void WindowPlatform::SleepUntil(Instant deadline) {
    State& s = *state_;
    for (;;) {
        s.PumpEvents();
        s.EndIfClosed();
        s.Paint();
        const Instant now = MonotonicNow();
        if (now >= deadline)
            return;
        const Instant wake = s.NextWake(deadline);
        const Instant event_wait = wake - now - kPreciseSleepMargin;
        SDL_Event event;
        if (event_wait >= milliseconds(1)) {
            const auto wait_ms = std::chrono::duration_cast<milliseconds>(event_wait).count();
            if (SDL_WaitEventTimeout(&event, static_cast<int>(wait_ms)))
                s.HandleEvent(event);
        } else {
            SleepUntilMonotonic(wake);
        }
    }
}

void WindowPlatform::WaitForInput(Instant deadline) {
    State& s = *state_;
    for (;;) {
        s.EndIfClosed();
        if (!s.pending.empty())
            return;
        s.Paint();
        const Instant now = MonotonicNow();
        if (now >= deadline)
            return;
        const Instant wait = s.NextWake(deadline) - now;
        const auto wait_ms = (wait + milliseconds(1) - Instant{1}) / milliseconds(1);
        // The event wait looks at the display's queue first, so a key already there ends it.
        SDL_Event event;
        const bool got = SDL_WaitEventTimeout(&event, static_cast<int>(wait_ms)) != 0;
        s.last_pump = MonotonicNow();
        if (got)
            s.HandleEvent(event);
    }
}

void WindowPlatform::CollectKeys(KeyQueue& queue) {
    State& s = *state_;
    // The game polls in tight loops; looking at the display more often than this gains nothing.
    if (MonotonicNow() - s.last_pump >= kPumpInterval)
        s.PumpEvents();
    s.EndIfClosed();
    if (!s.pending.empty() && s.screen)
        s.last_screen.KeysHandedOver(*s.screen);
    while (!s.pending.empty()) {
        queue.Push(std::move(s.pending.front()));
        s.pending.pop_front();
    }
}

void WindowPlatform::Show(const Screen& screen) {
    state_->screen = &screen;
    state_->Paint();
}

void WindowPlatform::KeepLastScreen() {
    State& s = *state_;
    if (s.Closed() || !s.screen || !s.last_screen.SomethingToRead(*s.screen))
        return;
    // Keys typed before the end were meant for the game; only a new one lets the screen go.
    s.PumpEvents();
    s.pending.clear();
    s.keeping = true;
    while (!s.Closed() && !s.let_go) {
        s.Paint();
        // Nothing to do but the blink and the window's own events: a long sleep otherwise.
        const Instant now = MonotonicNow();
        const Instant wait = s.NextWake(now + std::chrono::seconds(60)) - now;
        const auto wait_ms = (wait + milliseconds(1) - Instant{1}) / milliseconds(1);
        SDL_Event event;
        if (SDL_WaitEventTimeout(&event, static_cast<int>(wait_ms)))
            s.HandleEvent(event);
    }
}

void WindowPlatform::Bell() {
    State& s = *state_;
    const AudioState audio = s.beeper ? s.beeper->audio() : AudioState::Missing;
    if (s.bell.Ring(MonotonicNow(), audio) == BellSignal::Beep)
        s.beeper->Beep();
}
