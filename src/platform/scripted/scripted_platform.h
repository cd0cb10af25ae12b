// A platform in virtual time for tests and tools. Time stands still while the game computes and
// jumps to each deadline at once, so a whole match runs in milliseconds and its virtual duration
// is exact. A script plays the person at the keyboard; watchers follow the run as it goes.
//
// The script is a list of entries, each fired once, in the order they were added: an entry waits
// until the one before it has fired, then fires at the first moment that suits it.
//   - at a virtual time: once the clock has reached it;
//   - at a show: when the game shows a screen that passes the entry's test;
//   - at a poll: when the game polls for keys and the screen passes the test;
//   - when idle: when the game waits for a key with nothing to do for the second time since keys
//     were last handed over, so it has run a whole pass with nothing to do (a turn loop has then
//     printed its score line), as it would before a person's next key; and the screen passes the
//     test.
// An entry gives keys, looks at the screen, or both. Its keys arrive the moment it fires and are
// handed over at that poll, or else at the next one; the look sees the screen as it stands
// (drawn, perhaps not yet shown). While the game waits for a key and no entry is due, the clock
// runs on to the wait's deadline, or to the time of the next entry if that comes first.
//
//     ScriptedPlatform platform;
//     platform.TypeWhenIdle("1");                       // the menu's choice, then the win target
//     platform.TypeWhenIdle("3\r");
//     platform.AtPoll(BallInColumn(78), {"+"});         // the keeper steps at the last moment
//     platform.WhenIdle([&](const Screen& screen) { after = screen; });
//
// The run ends with ScriptUsedUp when the game waits for a key after the last entry has fired.
// A look or a watcher may also take the terminal away (Lose), as a closed terminal window does:
// the operation under way throws PlatformLost once its looks and watchers have run, and so does
// every later one; the program ends as it does on a real platform.
#pragma once

#include <atomic>
#include <cstddef>
#include <functional>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "console/platform.h"

class ScriptedPlatform final : public Platform {
  public:
    using ScreenTest = std::function<bool(const Screen&)>;
    using Look = std::function<void(const Screen&)>;
    using SleepWatcher = std::function<void(const Screen&, Instant deadline)>;

    // Thrown when the game waits for a key and the script has nothing more to give: the scripted
    // session is over.
    struct ScriptUsedUp {};
    // Thrown when the game polls for keys a million times in a row without ever waiting or
    // sleeping: in virtual time such a loop would never end.
    struct Stuck {};
    // Thrown when the game has waited for a key a hundred thousand times in a row (some hours of
    // virtual time) while nothing fired and no key came: the next entry waits for a screen that
    // never comes.
    struct Stalled {};

    // The virtual clock starts at Instant{0}, at the given local time of day.
    explicit ScriptedPlatform(double start_time_of_day_s = 12 * 60 * 60);

    // Entries, by when they fire.
    void KeyAt(Instant t, KeyValue key);
    void KeyWhenIdle(KeyValue key);
    // Keys that arrive together, so that the game finds them all waiting at its next poll.
    void KeysWhenIdle(std::vector<KeyValue> keys);
    // Each byte of the text as its own key, each when the game is idle again.
    void TypeWhenIdle(std::string_view text);
    void WhenIdle(Look look);
    // When idle, once the screen passes the test.
    void WhenIdle(ScreenTest test, Look look);
    void AtShow(ScreenTest test, std::vector<KeyValue> keys = {}, Look look = {});
    void AtPoll(ScreenTest test, std::vector<KeyValue> keys = {}, Look look = {});

    // Watchers see every moment of their kind, beside the script, with the screen as it stands.
    void OnEveryShow(Look watcher) { show_watchers_.push_back(std::move(watcher)); }
    // At the start of every poll; a key it presses is handed over in that poll.
    void OnEveryPoll(Look watcher) { poll_watchers_.push_back(std::move(watcher)); }
    // Every wait for a key, before the script's entries are looked at.
    void OnEveryWait(Look watcher) { wait_watchers_.push_back(std::move(watcher)); }
    // Every sleep, before the clock moves to its deadline.
    void OnEverySleep(SleepWatcher watcher) { sleep_watchers_.push_back(std::move(watcher)); }
    // Every poll that hands keys over, after it has.
    void OnKeysHandedOver(Look watcher) { handover_watchers_.push_back(std::move(watcher)); }

    // A key that arrives now, pressed by a watcher or a look: it is handed over at this poll or
    // the next one. The empty value presses nothing.
    void Press(KeyValue key);
    // The bound of the console's idle waits from now on, as a platform whose every input wakes
    // its wait may set it; the usual one until then.
    void AllowIdleWaits(Instant limit) { idle_wait_limit_ = limit; }
    // Lets virtual time pass, as slow work would.
    void Advance(Instant duration) { now_ += duration; }
    // The person is gone from now on: the operation under way and every later one but the
    // clock's throw PlatformLost with kLostReason.
    void Lose() { lost_ = true; }
    static constexpr const char* kLostReason = "the terminal was closed";

    // Script entries not yet fired.
    std::size_t entries_left() const { return script_.size() - next_; }
    int bells() const { return bells_; }
    int shows() const { return shows_; }

    Instant Now() override { return now_; }
    double LocalTimeOfDaySeconds() override { return start_time_of_day_s_; }
    void SleepUntil(Instant deadline) override;
    void WaitForInput(Instant deadline) override;
    Instant IdleWaitLimit() const override {
        return idle_wait_limit_ ? *idle_wait_limit_ : Platform::IdleWaitLimit();
    }
    void CollectKeys(KeyQueue& queue) override;
    void Show(const Screen& screen) override;
    void Bell() override;
    // Ends the wait under way, or the next one, without any time passing.
    void WakeUp() override { woken_.store(true); }

  private:
    // When an entry fires (see the top of this file).
    enum class Moment { Time, Show, Poll, Idle };
    struct Entry {
        Moment moment = Moment::Idle;
        Instant at{0};    // for Moment::Time
        ScreenTest test;  // none: any screen passes
        std::vector<KeyValue> keys;
        Look look;
    };

    // The screen last shown, which is the console's own as it stands; a blank one before the
    // first show.
    const Screen& shown() const { return last_shown_ != nullptr ? *last_shown_ : blank_; }
    void Add(Entry entry);
    bool Due(const Entry& entry, Moment moment) const;
    // Fires every entry due at the moment, in order, as long as the next one is due too.
    void FireDue(Moment moment);
    void Watch(const std::vector<Look>& watchers);
    // The latest the clock may run to in a wait with nothing due.
    Instant WaitEnd(Instant deadline) const;
    void EndIfLost() const;

    double start_time_of_day_s_;
    Instant now_{0};
    std::optional<Instant> idle_wait_limit_;
    std::vector<Entry> script_;
    std::size_t next_ = 0;
    std::vector<KeyValue> arrived_;  // pressed, not yet handed over
    bool waited_since_keys_ = false;
    const Screen* last_shown_ = nullptr;
    Screen blank_;
    int collects_without_wait_ = 0;
    int waits_without_progress_ = 0;
    int bells_ = 0;
    int shows_ = 0;
    bool lost_ = false;
    std::atomic<bool> woken_{false};
    std::vector<Look> show_watchers_;
    std::vector<Look> poll_watchers_;
    std::vector<Look> wait_watchers_;
    std::vector<SleepWatcher> sleep_watchers_;
    std::vector<Look> handover_watchers_;
};
