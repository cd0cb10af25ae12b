#include "platform/window/sdl_window.h"

#include "platform/realtime_clock.h"
#include "platform/window/picture_layout.h"
#include "platform/window/sdl_keys.h"
#include "platform/window/x11_window_watch.h"

SdlWindow::Opened SdlWindow::Open(bool on_x11) {
    SDL_Rect usable{0, 0, DisplayWidthPx(ScreenMode::Text), DisplayHeightPx(ScreenMode::Text)};
    SDL_GetDisplayUsableBounds(0, &usable);
    const WindowSize size = InitialWindowSize(usable.w, usable.h);
    SDL_Window* window =
        SDL_CreateWindow("DAXO", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.width,
                         size.height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window)
        return {nullptr, std::string("cannot open a window: ") + SDL_GetError()};
    WatchX11Window(window);
    PresenterChoice choice = ChoosePresenter(window);
    // The window is owned from here on, so that a failure destroys it as the end does.
    std::unique_ptr<SdlWindow> opened(new SdlWindow(window, std::move(choice.presenter), on_x11));
    if (!opened->presenter_)
        return {nullptr, choice.error};
    SDL_StartTextInput();
    return {std::move(opened), {}};
}

SdlWindow::SdlWindow(SDL_Window* window, std::unique_ptr<WindowPresenter> presenter, bool on_x11)
    : window_(window), presenter_(std::move(presenter)), on_x11_(on_x11) {}

SdlWindow::~SdlWindow() {
    presenter_.reset();
    // On X11, SDL wakes its event wait by a message to the window sent over a second connection.
    // Destroying the window while such a message is on its way can make the server answer it
    // with an error, which Xlib's default handler turns into the end of the process with status
    // 1. The program is ending anyway: leaving the window to the end of the process lets the
    // server take it down with both connections at once.
    if (!on_x11_)
        SDL_DestroyWindow(window_);
}

bool SdlWindow::Closed() const {
    return closed_ || X11WindowGone();
}

std::deque<KeyValue> SdlWindow::TakeKeys() {
    std::deque<KeyValue> keys;
    keys.swap(keys_);
    return keys;
}

void SdlWindow::HoldLastScreen() {
    keys_.clear();
    holding_last_screen_ = true;
}

void SdlWindow::HandleEvent(const SDL_Event& event) {
    switch (event.type) {
        case SDL_QUIT:
            closed_ = true;
            break;
        case SDL_WINDOWEVENT:
            HandleWindowEvent(event.window);
            break;
        case SDL_SYSWMEVENT:
            if (IsX11WindowDestroyed(event))
                closed_ = true;
            break;
        case SDL_KEYDOWN:
            HandleKeyPress(event.key);
            break;
        case SDL_TEXTINPUT:
            HandleText(event.text.text);
            break;
        case SDL_CONTROLLERDEVICEADDED:
        case SDL_CONTROLLERDEVICEREMOVED:
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
        case SDL_CONTROLLERAXISMOTION:
            HandlePadEvent(event);
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (holding_last_screen_)
                let_go_ = true;
            break;
        default:
            break;
    }
    presenter_->HandleEvent(event);
}

void SdlWindow::HandleWindowEvent(const SDL_WindowEvent& event) {
    if (event.event == SDL_WINDOWEVENT_CLOSE)
        closed_ = true;
    // Nothing stays held once the keyboard belongs to another window.
    if (event.event == SDL_WINDOWEVENT_FOCUS_LOST) {
        SDL_SetModState(
            static_cast<SDL_Keymod>(SDL_GetModState() & (KMOD_NUM | KMOD_CAPS | KMOD_SCROLL)));
    }
}

void SdlWindow::HandleKeyPress(const SDL_KeyboardEvent& key) {
    const KeyPressOutcome outcome = TranslateKeyPress(PressOf(key));
    if (outcome.toggle_full_screen)
        ToggleFullScreen();
    if (holding_last_screen_) {
        // Any key lets the last screen go, but not a modifier alone (the Alt of Alt+Enter) nor
        // the repeat of a key held since the game.
        if (!outcome.toggle_full_screen && !key.repeat && !IsModifierKey(key.keysym.sym))
            let_go_ = true;
        return;
    }
    if (outcome.key)
        keys_.push_back(*outcome.key);
}

void SdlWindow::HandleText(const char* text) {
    if (holding_last_screen_)
        return;
    for (KeyValue& key : TranslateText(text, ModifiersOf(SDL_GetModState())))
        keys_.push_back(std::move(key));
}

void SdlWindow::HandlePadEvent(const SDL_Event& event) {
    SdlPads::Outcome outcome = pads_.HandleEvent(event, shown_kind_, MonotonicNow());
    if (holding_last_screen_) {
        if (outcome.pressed)
            let_go_ = true;
        return;
    }
    for (KeyValue& key : outcome.keys)
        keys_.push_back(std::move(key));
}

void SdlWindow::AddPadRepeats(Instant now) {
    std::vector<KeyValue> repeats = pads_.Repeats(shown_kind_, now);
    if (holding_last_screen_)
        return;
    for (KeyValue& key : repeats)
        keys_.push_back(std::move(key));
}

void SdlWindow::ToggleFullScreen() {
    const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    presenter_->FullScreenSwitched();
}
