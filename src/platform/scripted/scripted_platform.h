// A platform in virtual time for tests and tools. Time stands still while the game computes and
// jumps to each deadline at once, so a whole match runs in milliseconds and its virtual duration
// is exact. Keys come from a script; the screen can be looked at whenever the game waits.
#pragma once

#include <functional>
#include <string_view>
#include <variant>
#include <vector>

#include "console/platform.h"

class ScriptedPlatform final : public Platform {
  public:
    // Thrown when the game waits for a key and the script has nothing more to give: the
    // scripted session is over.
    struct ScriptUsedUp {};

    // The virtual clock starts at Instant{0}, at the given local time of day.
    explicit ScriptedPlatform(double start_time_of_day_s = 12 * 60 * 60);

    // Thrown when the game polls for keys a million times in a row without ever waiting or
    // sleeping: in virtual time such a loop would never end.
    struct Stuck {};

    // Script entries are taken in the order they were added.
    // A key that arrives at virtual time t.
    void KeyAt(Instant t, KeyValue key);
    // A key that arrives the next time the game waits for a key with nothing waiting.
    void KeyWhenIdle(KeyValue key);
    // Each byte of text as its own key, one each time the game waits.
    void TypeWhenIdle(std::string_view text);
    // Runs the action with the screen the next time the game waits for a key.
    void WhenIdle(std::function<void(const Screen&)> action);

    // Lets virtual time pass, as slow work would.
    void Advance(Instant duration) { now_ += duration; }

    // Script entries not yet taken.
    std::size_t entries_left() const { return script_.size() - next_; }
    int bells() const { return bells_; }
    int shows() const { return shows_; }

    Instant Now() override { return now_; }
    double LocalTimeOfDaySeconds() override { return start_time_of_day_s_; }
    void SleepUntil(Instant deadline) override;
    void WaitForInput(Instant deadline) override;
    void CollectKeys(KeyQueue& queue) override;
    void Show(const Screen& screen) override;
    void Bell() override { ++bells_; }

  private:
    struct TimedKey {
        Instant at;
        KeyValue key;
    };
    struct IdleKey {
        KeyValue key;
    };
    struct IdleAction {
        std::function<void(const Screen&)> action;
    };
    using Entry = std::variant<TimedKey, IdleKey, IdleAction>;

    double start_time_of_day_s_;
    Instant now_{0};
    std::vector<Entry> script_;
    std::size_t next_ = 0;
    std::vector<KeyValue> arrived_;
    const Screen* last_shown_ = nullptr;
    int collects_without_wait_ = 0;
    int bells_ = 0;
    int shows_ = 0;
};
