#include "platform/window/beeper.h"

#include <SDL.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <vector>

namespace {

using std::chrono::milliseconds;

constexpr int kSamplesPerSecond = 48000;
// How often the thread looks whether the beep has been played.
constexpr milliseconds kPlayCheck{10};
// What the end waits at most for the thread.
constexpr milliseconds kEndWait{1000};

// ALSA reports a machine without a sound card on stderr, line after line, when SDL tries its
// default device. The window answers a missing device itself, with the visual bell, so those
// reports are kept quiet. SDL loads ALSA at run time; the same library is asked here, if it is
// there at all.
void IgnoreAlsaReport(const char*, int, const char*, int, const char*, ...) {}

void QuietAlsa() {
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    using SetHandler = int (*)(Handler);
    void* alsa = SDL_LoadObject("libasound.so.2");
    if (!alsa) {
        SDL_ClearError();
        return;
    }
    const auto set =
        reinterpret_cast<SetHandler>(SDL_LoadFunction(alsa, "snd_lib_error_set_handler"));
    if (set) {
        set(IgnoreAlsaReport);
    }
    // The library stays loaded, with the handler, for SDL.
}

}  // namespace

struct Beeper::Shared {
    std::atomic<AudioState> audio{AudioState::Unknown};
    std::mutex mutex;
    std::condition_variable wake;
    bool beep_asked = false;
    bool stop = false;
    bool ended = false;

    void Run(const std::function<void()>& unheard);
    bool NextBeep();
    bool Wait(milliseconds time);
    SDL_AudioDeviceID Open() const;
    bool DeviceOpens() const;
    bool PlayBeeps();
    bool TakeBeep();
};

// Waits until a beep is asked for; gives false at the end.
bool Beeper::Shared::NextBeep() {
    std::unique_lock lock(mutex);
    wake.wait(lock, [this] { return stop || beep_asked; });
    beep_asked = false;
    return !stop;
}

// Waits the given time unless the end comes; gives false at the end.
bool Beeper::Shared::Wait(milliseconds time) {
    std::unique_lock lock(mutex);
    return !wake.wait_for(lock, time, [this] { return stop; });
}

bool Beeper::Shared::TakeBeep() {
    std::lock_guard lock(mutex);
    const bool asked = beep_asked;
    beep_asked = false;
    return asked;
}

SDL_AudioDeviceID Beeper::Shared::Open() const {
    SDL_AudioSpec wanted{};
    wanted.freq = kSamplesPerSecond;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = 1;
    wanted.samples = 1024;
    // No changes allowed: SDL converts to whatever the device takes.
    return SDL_OpenAudioDevice(nullptr, 0, &wanted, nullptr, 0);
}

// The device is tried once at the start, so the first bell already knows.
bool Beeper::Shared::DeviceOpens() const {
    const SDL_AudioDeviceID device = Open();
    if (device == 0)
        return false;
    SDL_CloseAudioDevice(device);
    return true;
}

// Plays a beep, and one more for each asked for meanwhile; false when the device cannot be
// opened.
bool Beeper::Shared::PlayBeeps() {
    const SDL_AudioDeviceID device = Open();
    if (device == 0)
        return false;
    const std::vector<std::int16_t> beep = BeepSamples(kSamplesPerSecond);
    const auto bytes = static_cast<Uint32>(beep.size() * sizeof beep[0]);
    const auto beep_time = milliseconds(1000 * beep.size() / kSamplesPerSecond);
    bool going_on = true;
    do {
        SDL_QueueAudio(device, beep.data(), bytes);
        SDL_PauseAudioDevice(device, 0);
        // The queue empties as the device takes the beep; the device then still plays its last
        // buffer. A device that takes nothing is given up after a while.
        const auto give_up = std::chrono::steady_clock::now() + 4 * beep_time;
        while (going_on && SDL_GetQueuedAudioSize(device) > 0 &&
               std::chrono::steady_clock::now() < give_up) {
            going_on = Wait(kPlayCheck);
        }
        going_on = going_on && Wait(beep_time);
    } while (going_on && TakeBeep());
    SDL_CloseAudioDevice(device);
    return true;
}

void Beeper::Shared::Run(const std::function<void()>& unheard) {
    QuietAlsa();
    const bool started = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    audio = started && DeviceOpens() ? AudioState::Ready : AudioState::Missing;
    while (audio == AudioState::Ready && NextBeep()) {
        if (!PlayBeeps()) {
            audio = AudioState::Missing;
            unheard();
        }
    }
    if (started)
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    std::lock_guard lock(mutex);
    ended = true;
    wake.notify_all();
}

Beeper::Beeper(std::function<void()> unheard) : shared_(std::make_shared<Shared>()) {
    // The thread holds the shared part too, so a thread left behind at the end stays safe.
    thread_ =
        std::thread([shared = shared_, unheard = std::move(unheard)] { shared->Run(unheard); });
}

Beeper::~Beeper() {
    Stop();
}

AudioState Beeper::audio() const {
    return shared_->audio;
}

void Beeper::Beep() {
    std::lock_guard lock(shared_->mutex);
    shared_->beep_asked = true;
    shared_->wake.notify_all();
}

bool Beeper::Stop() {
    if (!thread_.joinable())
        return ended_;
    {
        std::unique_lock lock(shared_->mutex);
        shared_->stop = true;
        shared_->wake.notify_all();
        ended_ = shared_->wake.wait_for(lock, kEndWait, [this] { return shared_->ended; });
    }
    if (ended_)
        thread_.join();
    else
        thread_.detach();
    return ended_;
}
