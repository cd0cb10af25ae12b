#include "platform/sharing/join_session.h"

#include <utility>
#include <variant>

#include "platform/network/wire_messages.h"

namespace {

std::string AsString(const std::vector<std::uint8_t>& bytes) {
    return {bytes.begin(), bytes.end()};
}

std::span<const std::uint8_t> AsBytes(std::string_view message) {
    return {reinterpret_cast<const std::uint8_t*>(message.data()), message.size()};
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
    const std::optional<HostMessage> decoded = DecodeHostMessage(AsBytes(message));
    {
        const std::lock_guard lock(mutex_);
        if (end_)
            return;
        if (!decoded || !mirror_.Take(*decoded)) {
            end_ = JoinEnd{1, "the host sent something that is no screen"};
        } else if (std::holds_alternative<BellMessage>(*decoded)) {
            ++bells_;
        } else if (const auto* end = std::get_if<EndMessage>(&*decoded)) {
            if (end->reason == EndReason::GameOver)
                end_ = JoinEnd{0, "the game has ended"};
            else if (end->reason == EndReason::SeatTaken)
                end_ = JoinEnd{1, "the seat was taken by another joiner"};
            else
                end_ = JoinEnd{1, "the host dropped this joiner"};
        } else if (!std::holds_alternative<RoleMessage>(*decoded)) {
            changed_ = true;
            full_state_ = full_state_ || std::holds_alternative<FullStateMessage>(*decoded);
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
    KeysMessage message;
    auto send = [&] {
        if (!message.keys.empty())
            client_->Send(AsString(Encode(JoinerMessage{std::move(message)})));
        message.keys.clear();
    };
    for (const KeyValue& key : keys) {
        if (!SendableKey(key))
            continue;
        message.keys.push_back({key, now_ms});
        if (message.keys.size() == static_cast<std::size_t>(kMostKeysPerMessage))
            send();
    }
    send();
}
