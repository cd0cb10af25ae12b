// Messages handed from one thread to another, in order: the game's thread puts the screen's
// changes and bells in, the network thread takes them out. Putting never blocks on the taker
// for longer than a push under a lock, so the game's pace never waits for the network.
#pragma once

#include <cstdint>
#include <deque>
#include <mutex>
#include <vector>

using WireBytes = std::vector<std::uint8_t>;

// Where the wrapping platform hands its messages.
class MessageSink {
  public:
    virtual ~MessageSink() = default;
    virtual void Put(WireBytes message) = 0;
};

class MessageQueue final : public MessageSink {
  public:
    void Put(WireBytes message) override {
        const std::lock_guard lock(mutex_);
        messages_.push_back(std::move(message));
    }
    // Every message put since the last call, oldest first.
    std::vector<WireBytes> TakeAll() {
        std::deque<WireBytes> taken;
        {
            const std::lock_guard lock(mutex_);
            taken.swap(messages_);
        }
        return {std::make_move_iterator(taken.begin()), std::make_move_iterator(taken.end())};
    }

  private:
    std::mutex mutex_;
    std::deque<WireBytes> messages_;
};
