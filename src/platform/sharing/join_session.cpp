#include "platform/sharing/join_session.h"

#include <utility>

#include "platform/network/joiner_messages.h"
#include "platform/network/wire_messages.h"

namespace {

std::string AsString(const std::vector<std::uint8_t>& bytes) {
    return {bytes.begin(), bytes.end()};
}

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

JoinSession::JoinSession(const JoinUrl& url, std::function<void()> wake, JoinOptions options)
    : wake_(std::move(wake)) {
    JoinCallbacks callbacks{
        .message = [this](std::string_view message) { Take(message); },
        .ended = [this](const JoinEnd& end) { Ended(end); },
    };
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
    {
        const std::lock_guard lock(mutex_);
        if (end_)
            return;
        const std::optional<HostNews> news = TakeHostMessage(mirror_, AsBytes(message));
        if (!news) {
            end_ = JoinEnd{1, "the host sent something that is no screen"};
        } else if (news->end) {
            end_ = EndOf(*news->end);
        } else {
            bells_ += news->bell ? 1 : 0;
            changed_ = changed_ || news->screen_changed;
            full_state_ = full_state_ || news->full_state;
        }
    }
    wake_();
}

void JoinSession::Ended(const JoinEnd& end) {
    {
        const std::lock_guard lock(mutex_);
        if (!end_)
            end_ = end;
    }
    wake_();
}

JoinNews JoinSession::TakeNews(Screen& screen) {
    JoinNews news;
    const std::lock_guard lock(mutex_);
    if (changed_) {
        screen = mirror_.screen();
        news.screen_changed = true;
        changed_ = false;
    }
    news.bells = std::exchange(bells_, 0);
    news.end = end_;
    news.blink_phase_ms = mirror_.blink_phase_ms();
    news.full_state = std::exchange(full_state_, false);
    return news;
}

void JoinSession::SendKeys(const std::vector<KeyValue>& keys, std::uint32_t now_ms) {
    for (const std::vector<std::uint8_t>& message : KeysMessagesOf(keys, now_ms))
        client_->Send(AsString(message));
}
