// One joiner's end of a shared game, for any front end: the client that talks to the host, the
// screen rebuilt from what the host sends, and the joiner's keys on their way to the host.
//
// The client's thread feeds the mirror; the front end's thread takes what is new (the screen when
// it changed, the bells, the end) with TakeNews and sends its keys with SendKeys. A front end that
// sleeps between frames is woken by the `wake` it gives, whenever there is news.
#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <vector>

#include "console/pc_keyboard.h"
#include "console/screen.h"
#include "platform/network/screen_mirror.h"
#include "platform/websocket/join_client.h"

struct JoinNews {
    bool screen_changed = false;  // the screen given to TakeNews was brought up to date
    int bells = 0;                // bells rung since the last news
    std::optional<JoinEnd> end;   // set once joining has ended
    // The blink's phase at the host, in ms into its period, as of the latest full state.
    int blink_phase_ms = 0;
    bool full_state = false;  // a full state came since the last news: the phase is fresh
};

class JoinSession {
  public:
    // Connects at once; `wake` is called on the client's thread whenever there is news.
    JoinSession(const JoinUrl& url, std::function<void()> wake, JoinOptions options = {});
    ~JoinSession();
    JoinSession(const JoinSession&) = delete;
    JoinSession& operator=(const JoinSession&) = delete;

    // What came since the last call; `screen` becomes the host's screen when it changed.
    JoinNews TakeNews(Screen& screen);

    // The keys typed, in order, at the joiner's steady clock in milliseconds (it may wrap). Keys
    // that cannot go on the wire are left out.
    void SendKeys(const std::vector<KeyValue>& keys, std::uint32_t now_ms);

    // Closes the connection; no news comes after it.
    void Leave();

  private:
    void Take(std::string_view message);
    void Ended(const JoinEnd& end);

    std::function<void()> wake_;
    std::mutex mutex_;
    ScreenMirror mirror_;         // under mutex_
    bool changed_ = false;        // under mutex_
    bool full_state_ = false;     // under mutex_
    int bells_ = 0;               // under mutex_
    std::optional<JoinEnd> end_;  // under mutex_
    std::unique_ptr<JoinClient> client_;
};
