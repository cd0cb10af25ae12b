// The queue of key presses not yet polled. The key values themselves, and the PC keyboard that
// gives them, are in pc_keyboard.h.
#pragma once

#include <cstddef>
#include <deque>
#include <utility>

#include "console/pc_keyboard.h"

// Key presses in arrival order. Like the PC's keyboard buffer it holds a fixed number of keys;
// a key that arrives while it is full is dropped, and the keys already waiting keep their order.
class KeyQueue {
  public:
    static constexpr std::size_t kCapacity = 256;

    // Appends a key; returns false (and drops the key) when the queue is full.
    bool Push(KeyValue key) {
        if (keys_.size() >= kCapacity)
            return false;
        keys_.push_back(std::move(key));
        return true;
    }

    // Removes and returns the oldest key, or the empty value when none waits.
    KeyValue Pop() {
        if (keys_.empty())
            return {};
        KeyValue key = std::move(keys_.front());
        keys_.pop_front();
        return key;
    }

    bool Empty() const { return keys_.empty(); }
    std::size_t Size() const { return keys_.size(); }
    void Clear() { keys_.clear(); }

  private:
    std::deque<KeyValue> keys_;
};
