/*
 * Queues messages for a viewer and, once a limit is passed, swaps the whole queue for a request
 * for full state.
 */
#include "platform/websocket/ws_viewer_backlog.h"

#include <utility>

void ViewerBacklog::Add(Message message, Clock::time_point now) {
    if (needs_full_state_) {
        return;
    }
    const bool stalled = !waiting_.empty() && now - waiting_.front().since > limits_.longest_wait;
    // The new message goes with the backlog; a total of exactly most_bytes still fits.
    if (stalled || bytes_ + message->size() > limits_.most_bytes) {
        waiting_.clear();
        bytes_ = 0;
        needs_full_state_ = true;
        ++times_behind_;
        return;
    }
    bytes_ += message->size();
    waiting_.push_back({std::move(message), now});
}

void ViewerBacklog::PopFront() {
    bytes_ -= waiting_.front().message->size();
    waiting_.pop_front();
}
