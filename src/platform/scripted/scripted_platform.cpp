/*
 * Plays a script of keys and looks against the game in virtual time. A wait, poll or show runs its
 * watchers and then lets FireDue move next_ through script_, while a sleep only runs watchers and
 * moves the clock. Keys that are fired or pressed gather in arrived_ until CollectKeys hands them
 * over. Loss is checked on entry and again once callbacks have run, since a callback may cause it.
 */
#include "platform/scripted/scripted_platform.h"

#include <algorithm>
#include <utility>

#include "console/errors.h"

namespace {
constexpr int kStuckCollects = 1'000'000;
constexpr int kStalledWaits = 100'000;
}  // namespace

ScriptedPlatform::ScriptedPlatform(double start_time_of_day_s)
    : start_time_of_day_s_(start_time_of_day_s) {}

void ScriptedPlatform::Add(Entry entry) {
    script_.push_back(std::move(entry));
}

void ScriptedPlatform::KeyAt(Instant t, KeyValue key) {
    Add({Moment::Time, t, {}, {std::move(key)}, {}});
}

void ScriptedPlatform::KeyWhenIdle(KeyValue key) {
    KeysWhenIdle({std::move(key)});
}

void ScriptedPlatform::KeysWhenIdle(std::vector<KeyValue> keys) {
    Add({Moment::Idle, {}, {}, std::move(keys), {}});
}

void ScriptedPlatform::TypeWhenIdle(std::string_view text) {
    for (const char byte : text)
        KeyWhenIdle(KeyValue(1, byte));
}

void ScriptedPlatform::WhenIdle(Look look) {
    Add({Moment::Idle, {}, {}, {}, std::move(look)});
}

void ScriptedPlatform::WhenIdle(ScreenTest test, Look look) {
    Add({Moment::Idle, {}, std::move(test), {}, std::move(look)});
}

void ScriptedPlatform::AtShow(ScreenTest test, std::vector<KeyValue> keys, Look look) {
    Add({Moment::Show, {}, std::move(test), std::move(keys), std::move(look)});
}

void ScriptedPlatform::AtPoll(ScreenTest test, std::vector<KeyValue> keys, Look look) {
    Add({Moment::Poll, {}, std::move(test), std::move(keys), std::move(look)});
}

void ScriptedPlatform::Press(KeyValue key) {
    if (!key.empty())
        arrived_.push_back(std::move(key));
}

bool ScriptedPlatform::Due(const Entry& entry, Moment moment) const {
    // A timed entry ignores the moment: if it is set for 5 s and the game sleeps from 3 s to 8 s,
    // its key arrives at a later wait, poll or show, with the clock already at 8 s.
    if (entry.moment == Moment::Time)
        return now_ >= entry.at;
    if (entry.moment != moment)
        return false;
    // Keys already given are polled before the game counts as idle again.
    if (moment == Moment::Idle && (!waited_since_keys_ || !arrived_.empty()))
        return false;
    return !entry.test || entry.test(shown());
}

// One call may fire several entries, but an idle entry that gives a key holds back the next idle
// one until that key is collected, so "3\r" typed when idle needs two separate idle waits.
void ScriptedPlatform::FireDue(Moment moment) {
    while (next_ < script_.size() && Due(script_[next_], moment)) {
        // Taken out before the look runs: the look may add to the script.
        Entry entry = std::move(script_[next_]);
        ++next_;
        waits_without_progress_ = 0;
        for (KeyValue& key : entry.keys)
            Press(std::move(key));
        if (entry.look)
            entry.look(shown());
    }
}

void ScriptedPlatform::Watch(const std::vector<Look>& watchers) {
    for (const Look& watcher : watchers)
        watcher(shown());
}

Instant ScriptedPlatform::WaitEnd(Instant deadline) const {
    if (next_ < script_.size() && script_[next_].moment == Moment::Time)
        return std::min(deadline, script_[next_].at);
    return deadline;
}

void ScriptedPlatform::EndIfLost() const {
    if (lost_)
        throw PlatformLost{kLostReason};
}

void ScriptedPlatform::SleepUntil(Instant deadline) {
    EndIfLost();
    collects_without_wait_ = 0;
    for (const SleepWatcher& watcher : sleep_watchers_)
        watcher(shown(), deadline);
    EndIfLost();
    // The maximum keeps the clock from running backwards when the deadline has already passed.
    now_ = std::max(now_, deadline);
}

void ScriptedPlatform::WaitForInput(Instant deadline) {
    EndIfLost();
    collects_without_wait_ = 0;
    // Clearing the flag while reading it makes a wake-up end one wait only, before watchers or
    // script see that wait.
    if (woken_.exchange(false))
        return;
    Watch(wait_watchers_);
    EndIfLost();
    if (arrived_.empty())
        FireDue(Moment::Idle);
    EndIfLost();
    if (!arrived_.empty())
        return;  // a key is waiting: no time passes
    // Checked after firing, so keys of the last entry are still collected and the run ends at a
    // later wait; a last entry without keys ends it in this one.
    if (next_ == script_.size())
        throw ScriptUsedUp{};
    if (++waits_without_progress_ > kStalledWaits)
        throw Stalled{};
    waited_since_keys_ = true;
    now_ = std::max(now_, WaitEnd(deadline));
}

void ScriptedPlatform::CollectKeys(KeyQueue& queue) {
    EndIfLost();
    if (++collects_without_wait_ > kStuckCollects)
        throw Stuck{};
    Watch(poll_watchers_);
    FireDue(Moment::Poll);
    EndIfLost();
    if (arrived_.empty())
        return;
    for (KeyValue& key : arrived_)
        queue.Push(std::move(key));
    // Emptied before the handover watchers run, so a key that one of them presses stays for the
    // next poll.
    arrived_.clear();
    waited_since_keys_ = false;
    waits_without_progress_ = 0;
    Watch(handover_watchers_);
}

void ScriptedPlatform::Show(const Screen& screen) {
    EndIfLost();
    // Only the address is kept, so the screen must outlive every later look and watcher.
    last_shown_ = &screen;
    ++shows_;
    Watch(show_watchers_);
    FireDue(Moment::Show);
    EndIfLost();
}

void ScriptedPlatform::Bell() {
    EndIfLost();
    ++bells_;
}
