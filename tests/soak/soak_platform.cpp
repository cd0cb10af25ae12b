/*
 * Feeds a game keys in virtual time. Each wait arms at most one typed key, the next collect hands
 * it over, and random keys start only once the typed text is used up. Shows and waits pass the
 * screen to the watcher.
 */
#include "soak/soak_platform.h"

#include <malloc.h>

#include <algorithm>
#include <utility>

SoakPlatform::SoakPlatform(std::uint32_t seed, double key_chance, KeySource keys, ShowWatcher watch)
    : random_(seed), key_arrives_(key_chance), keys_(std::move(keys)), watch_(std::move(watch)) {}

void SoakPlatform::TypeFirst(std::string_view keys) {
    typed_first_ += keys;
}

void SoakPlatform::SleepUntil(Instant deadline) {
    // A deadline already past leaves the clock alone: at 5, sleeping until 3 stays at 5.
    now_ = std::max(now_, deadline);
}

void SoakPlatform::WaitForInput(Instant deadline) {
    if (screen_ != nullptr)
        watch_(*screen_, true);
    now_ = std::max(now_, deadline);
    if (next_typed_ < typed_first_.size() && !typed_waiting_) {
        typed_waiting_ = true;
    }
}

void SoakPlatform::CollectKeys(KeyQueue& queue) {
    if (finished_)
        throw Done{};
    if (next_typed_ < typed_first_.size()) {
        // Typed one by one, each when the game waits for it, so that no drain takes them.
        if (typed_waiting_) {
            typed_waiting_ = false;
            queue.Push(KeyValue(1, typed_first_[next_typed_++]));
        }
        return;
    }
    if (screen_ == nullptr || !key_arrives_(random_))
        return;
    if (std::optional<KeyValue> key = keys_(*screen_, random_)) {
        queue.Push(std::move(*key));
        ++keys_given_;
    }
}

void SoakPlatform::Show(const Screen& screen) {
    // Keeps the address, not a copy, so later waits and collects see further drawing; the screen
    // must outlive them.
    screen_ = &screen;
    ++shows_;
    watch_(screen, false);
}

std::size_t HeapBytesInUse() {
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 33))
    return mallinfo2().uordblks;
#else
    return 0;
#endif
}
