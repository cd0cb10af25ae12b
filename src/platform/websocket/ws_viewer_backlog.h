// The messages waiting for one viewer. A viewer that falls behind (its oldest message has waited
// too long, or too much is waiting) loses its backlog and is marked to get one fresh full state
// instead: the screen it would rebuild from the backlog is the screen the full state shows at
// once. A new viewer starts so marked. No I/O here.
#pragma once

#include <chrono>
#include <cstddef>
#include <deque>
#include <memory>
#include <string>

struct BacklogLimits {
    std::size_t most_bytes = 64 * 1024;
    std::chrono::milliseconds longest_wait{1000};
};

class ViewerBacklog {
  public:
    using Clock = std::chrono::steady_clock;
    using Message = std::shared_ptr<const std::string>;

    explicit ViewerBacklog(BacklogLimits limits) : limits_(limits) {}

    // A message for the viewer; nothing is kept while a full state is due, as it shows the
    // message's change too.
    void Add(Message message, Clock::time_point now);

    bool NeedsFullState() const { return needs_full_state_; }
    // The full state has been taken for sending: what comes from now on is kept again.
    void FullStateTaken() { needs_full_state_ = false; }

    bool Empty() const { return waiting_.empty(); }
    std::size_t Bytes() const { return bytes_; }
    // The oldest message; only when not Empty.
    const Message& Front() const { return waiting_.front().message; }
    void PopFront();

    // How many times the viewer has fallen behind.
    int TimesBehind() const { return times_behind_; }

  private:
    struct Waiting {
        Message message;
        Clock::time_point since;
    };

    BacklogLimits limits_;
    std::deque<Waiting> waiting_;
    std::size_t bytes_ = 0;
    bool needs_full_state_ = true;
    int times_behind_ = 0;
};
