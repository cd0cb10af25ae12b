// Long play in virtual time: a platform that plays random keys into a match for as long as it
// takes to see a given number of shots, and lets the test look at every screen shown.
//
// Keys arrive only when the game collects them: at each collect a key arrives with a fixed
// chance, picked by the test's key source. So a turn loop gets a key now and then, a ball flight
// gets the keeper's keys at random steps, and a drain always ends. Time stands still while the
// game computes and jumps to each deadline at once, as on the scripted platform.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <string_view>

#include "console/console.h"
#include "support/support.h"

class SoakPlatform final : public Platform {
  public:
    // Thrown from a collect once the test has seen enough: the run is over.
    struct Done {};

    // The key source sees the screen as it stands (drawn, perhaps not yet shown) and gives the
    // key that arrives now, or nothing.
    using KeySource = std::function<std::optional<KeyValue>(const Screen&, std::mt19937&)>;
    // Sees every screen shown. `idle` is true when the game waits for input with nothing to do
    // (an idle turn loop, a dialog, the entry): the screen then shows what it shows at rest.
    using ShowWatcher = std::function<void(const Screen&, bool idle)>;

    SoakPlatform(std::uint32_t seed, double key_chance, KeySource keys, ShowWatcher watch);

    // Keys typed first, one each time the game waits for a key, before any random key: the menu
    // choice and the entry.
    void TypeFirst(std::string_view keys);
    // Ends the run at the next collect.
    void Finish() { finished_ = true; }

    std::uint64_t shows() const { return shows_; }
    std::uint64_t keys_given() const { return keys_given_; }
    double virtual_seconds() const { return std::chrono::duration<double>(now_).count(); }

    Instant Now() override { return now_; }
    double LocalTimeOfDaySeconds() override { return 9 * 60 * 60; }
    void SleepUntil(Instant deadline) override;
    void WaitForInput(Instant deadline) override;
    void CollectKeys(KeyQueue& queue) override;
    void Show(const Screen& screen) override;
    void Bell() override {}

  private:
    std::mt19937 random_;
    std::bernoulli_distribution key_arrives_;
    KeySource keys_;
    ShowWatcher watch_;
    std::string typed_first_;
    std::size_t next_typed_ = 0;
    bool typed_waiting_ = false;  // the next typed key arrives at the next collect
    const Screen* screen_ = nullptr;
    Instant now_{0};
    bool finished_ = false;
    std::uint64_t shows_ = 0;
    std::uint64_t keys_given_ = 0;
};

// Bytes of the heap in use now (glibc's count); 0 where the allocator does not report it, as
// under AddressSanitizer.
std::size_t HeapBytesInUse();
