#include "platform/scripted/scripted_platform.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace {
constexpr int kStuckCollects = 1'000'000;
}  // namespace

ScriptedPlatform::ScriptedPlatform(double start_time_of_day_s)
    : start_time_of_day_s_(start_time_of_day_s) {}

void ScriptedPlatform::KeyAt(Instant t, KeyValue key) {
    script_.emplace_back(TimedKey{t, std::move(key)});
}

void ScriptedPlatform::KeyWhenIdle(KeyValue key) {
    script_.emplace_back(IdleKey{std::move(key)});
}

void ScriptedPlatform::TypeWhenIdle(std::string_view text) {
    for (const char byte : text)
        KeyWhenIdle(KeyValue(1, byte));
}

void ScriptedPlatform::WhenIdle(std::function<void(const Screen&)> action) {
    script_.emplace_back(IdleAction{std::move(action)});
}

void ScriptedPlatform::SleepUntil(Instant deadline) {
    collects_without_wait_ = 0;
    now_ = std::max(now_, deadline);
}

void ScriptedPlatform::WaitForInput(Instant deadline) {
    collects_without_wait_ = 0;
    if (next_ == script_.size())
        throw ScriptUsedUp{};
    Entry& entry = script_[next_];
    if (const auto* timed = std::get_if<TimedKey>(&entry)) {
        // The key is collected by the next CollectKeys once its time has come.
        now_ = std::max(now_, std::min(timed->at, deadline));
        return;
    }
    if (auto* idle = std::get_if<IdleKey>(&entry)) {
        arrived_.push_back(std::move(idle->key));
        ++next_;
        return;
    }
    // Taken before it runs: the action may add to the script.
    auto action = std::move(std::get<IdleAction>(entry).action);
    ++next_;
    if (last_shown_ == nullptr)
        throw std::logic_error("an idle action before any screen was shown");
    action(*last_shown_);
}

void ScriptedPlatform::CollectKeys(KeyQueue& queue) {
    if (++collects_without_wait_ > kStuckCollects)
        throw Stuck{};
    for (KeyValue& key : arrived_)
        queue.Push(std::move(key));
    arrived_.clear();
    while (next_ < script_.size()) {
        auto* timed = std::get_if<TimedKey>(&script_[next_]);
        if (timed == nullptr || timed->at > now_)
            break;
        queue.Push(std::move(timed->key));
        ++next_;
    }
}

void ScriptedPlatform::Show(const Screen& screen) {
    last_shown_ = &screen;
    ++shows_;
}
