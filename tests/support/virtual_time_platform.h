// A bare platform in virtual time for the unit tests of the tone queue, the clock and the timed
// wait: time stands still until the console sleeps, and every sleep jumps to its deadline. It
// records what the console asked of it so the tests can see the order of shows and sleeps.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "console/platform.h"

class VirtualTimePlatform final : public Platform {
  public:
    explicit VirtualTimePlatform(double start_time_of_day_s = 12 * 60 * 60)
        : start_time_of_day_s_(start_time_of_day_s) {}

    // Lets virtual time pass, as slow work would.
    void Advance(Instant duration) { now_ += duration; }
    // A key that arrives at virtual time t.
    void KeyAt(Instant t, KeyValue key) { keys_.push_back({t, std::move(key)}); }

    // What the console asked for, in order: "show", "sleep", "wait for input" or "collect".
    const std::vector<std::string>& calls() const { return calls_; }
    void ForgetCalls() { calls_.clear(); }

    Instant Now() override { return now_; }
    double LocalTimeOfDaySeconds() override { return start_time_of_day_s_; }
    void SleepUntil(Instant deadline) override {
        calls_.push_back("sleep");
        if (deadline > now_)
            now_ = deadline;
    }
    void WaitForInput(Instant deadline) override {
        calls_.push_back("wait for input");
        if (deadline > now_)
            now_ = deadline;
    }
    void CollectKeys(KeyQueue& queue) override {
        calls_.push_back("collect");
        while (next_key_ < keys_.size() && keys_[next_key_].first <= now_) {
            queue.Push(keys_[next_key_++].second);
        }
    }
    void Show(const Screen&) override { calls_.push_back("show"); }
    void Bell() override {}

  private:
    double start_time_of_day_s_;
    Instant now_{0};
    std::vector<std::pair<Instant, KeyValue>> keys_;
    std::size_t next_key_ = 0;
    std::vector<std::string> calls_;
};
