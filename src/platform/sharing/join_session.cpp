/*
 * Two threads meet here under one mutex: the client's callbacks decode messages and queue them by
 * arrival time, while TakeNews applies those that are due to the mirror and reports the result. An
 * ending passes through two stages. The callbacks only record it as the last word, and it becomes
 * the session's end once the queue has drained, unless a message taken from the queue ends the
 * session first.
 */
#include "platform/sharing/join_session.h"

#include <utility>

#include "platform/network/joiner_messages.h"
#include "platform/network/wire_messages.h"

namespace {

std::string AsString(const std::vector<std::uint8_t>& bytes) {
    return {bytes.begin(), bytes.end()};
}

// The span only borrows the message's bytes, so it must not outlive them.
std::span<const std::uint8_t> AsBytes(std::string_view message) {
    return {reinterpret_cast<const std::uint8_t*>(message.data()), message.size()};
}

JoinEnd EndOf(EndReason reason) {
    switch (reason) {
        case EndReason::GameOver:
            return {0, "the game has ended"};
        case EndReason::SeatTaken:
            return {1, "the seat was taken by another joiner"};
        case EndReason::RuleBroken:
            break;
    }
    return {1, "the host dropped this joiner"};
}

}  // namespace

JoinSession::JoinSession(const JoinUrl& url, std::function<void()> wake, Clock clock,
                         JoinOptions options)
    : wake_(std::move(wake)), clock_(std::move(clock)) {
    JoinCallbacks callbacks{
        .message = [this](std::string_view message) { Take(message); },
        .ended = [this](const JoinEnd& end) { Ended(end); },
    };
    // The callbacks may run before client_ is assigned; they use only members initialised earlier.
    client_ = std::make_unique<JoinClient>(url, std::move(callbacks), options);
    client_->Send(AsString(Encode(JoinerMessage{HelloMessage{}})));
}

JoinSession::~JoinSession() {
    Leave();
}

void JoinSession::Leave() {
    if (client_)
        client_->Leave();
}

void JoinSession::Take(std::string_view message) {
    // Read before locking, so that a wait for the mutex does not count as lateness.
    const Instant arrived = clock_();
    {
        const std::lock_guard lock(mutex_);
        if (last_word_)
            return;
        std::optional<HostMessage> decoded = DecodeHostMessage(AsBytes(message));
        if (decoded)
            playout_.Take(std::move(*decoded), arrived);
        else
            last_word_ = JoinEnd{1, WhyNoHostMessage(AsBytes(message))};
    }
    wake_();
}

void JoinSession::Ended(const JoinEnd& end) {
    {
        const std::lock_guard lock(mutex_);
        // The first reason stays: a close that follows an undecodable message does not replace it.
        if (!last_word_)
            last_word_ = end;
    }
    // Called with the mutex released, so the woken thread can take it at once.
    wake_();
}

// The caller holds mutex_. Once end_ is set, nothing still queued is applied.
void JoinSession::TakeDue(Instant now, JoinNews& news) {
    while (!end_) {
        const std::optional<HostMessage> message = playout_.TakeDue(now);
        if (!message)
            break;
        const std::optional<HostNews> taken = TakeHostMessage(mirror_, *message);
        if (!taken) {
            end_ = JoinEnd{1, "the host sent a change that does not fit its screen"};
        } else if (taken->end) {
            end_ = EndOf(*taken->end);
        } else {
            news.bells += taken->bell ? 1 : 0;
            news.screen_changed = news.screen_changed || taken->screen_changed;
            news.full_state = news.full_state || taken->full_state;
        }
    }
    // With two messages waiting when the connection closes, both are applied when due, and only
    // then does the end show.
    if (!end_ && playout_.Empty() && last_word_)
        end_ = last_word_;
}

JoinNews JoinSession::TakeNews(Screen& screen, Instant now) {
    JoinNews news;
    const std::lock_guard lock(mutex_);
    TakeDue(now, news);
    if (news.screen_changed)
        screen = mirror_.screen();
    news.end = end_;
    news.blink_phase_ms = mirror_.blink_phase_ms();
    news.next_due = end_ ? std::nullopt : playout_.NextDue();
    return news;
}

void JoinSession::SendKeys(const std::vector<KeyValue>& keys, std::uint32_t now_ms) {
    for (const std::vector<std::uint8_t>& message : KeysMessagesOf(keys, now_ms))
        client_->Send(AsString(message));
}
