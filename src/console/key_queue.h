// Key values and the queue of key presses not yet polled.
//
// A key value is a text of 0, 1 or 2 bytes: empty (no key), one code page 437 character, or
// NUL followed by the PC scan code of a key that has no character.
#pragma once

#include <cstddef>
#include <deque>
#include <string>

using KeyValue = std::string;

// Scan codes of the keys without a character that the game and the number entry use.
namespace ScanCode {
inline constexpr unsigned char kF1 = 59;  // F1..F10 are 59..68
inline constexpr unsigned char kHome = 71;
inline constexpr unsigned char kUp = 72;
inline constexpr unsigned char kPageUp = 73;
inline constexpr unsigned char kLeft = 75;
inline constexpr unsigned char kRight = 77;
inline constexpr unsigned char kEnd = 79;
inline constexpr unsigned char kDown = 80;
inline constexpr unsigned char kPageDown = 81;
inline constexpr unsigned char kInsert = 82;
inline constexpr unsigned char kDelete = 83;
inline constexpr unsigned char kCtrlLeft = 115;
inline constexpr unsigned char kCtrlRight = 116;
inline constexpr unsigned char kCtrlEnd = 117;
inline constexpr unsigned char kCtrlHome = 119;
inline constexpr unsigned char kF11 = 133;
inline constexpr unsigned char kF12 = 134;
}  // namespace ScanCode

// The key value of a key without a character.
inline KeyValue ExtendedKey(unsigned char scan_code) {
    return KeyValue{'\0', static_cast<char>(scan_code)};
}

// The key value of a key with a character.
inline KeyValue CharacterKey(unsigned char character) {
    return KeyValue(1, static_cast<char>(character));
}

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
