// One joiner's end of a shared game, for any front end: the client that talks to the host, the
// screen rebuilt from what the host sends, and the joiner's keys on their way to the host.
//
// The client's thread puts each message into a playout buffer as it comes (playout_buffer.h);
// the front end's thread takes what is due by now (the screen when it changed, the bells, the
// end) with TakeNews, and sends its keys with SendKeys. So the screen changes spaced as the host
// changed it, not as the network brought it. A front end that sleeps between frames is woken by
// the `wake` it gives whenever a message comes, and sleeps until the next one is due.
#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <vector>

#include "console/instant.h"
#include "console/pc_keyboard.h"
#include "console/screen.h"
#include "platform/network/playout_buffer.h"
#include "platform/network/screen_mirror.h"
#include "platform/websocket/join_client.h"

struct JoinNews {
    bool screen_changed = false;  // the screen given to TakeNews was brought up to date
    int bells = 0;                // bells rung since the last news
    std::optional<JoinEnd> end;   // set once joining has ended
    // The blink's phase at the host, in ms into its period, as of the latest full state.
    int blink_phase_ms = 0;
    bool full_state = false;  // a full state came since the last news: the phase is fresh
    // When the next message that waits is due, on the session's clock.
    std::optional<Instant> next_due;
};

class JoinSession {
  public:
    using Clock = std::function<Instant()>;

    // Connects at once; `wake` is called on the client's thread whenever a message comes. The
    // clock, which the client's thread reads too, is the one TakeNews is given the time of.
    JoinSession(const JoinUrl& url, std::function<void()> wake, Clock clock,
                JoinOptions options = {});
    ~JoinSession();
    JoinSession(const JoinSession&) = delete;
    JoinSession& operator=(const JoinSession&) = delete;

    // What fell due by now since the last call; `screen` becomes the host's screen when it
    // changed.
    JoinNews TakeNews(Screen& screen, Instant now);

    // The keys typed, in order, at the joiner's steady clock in milliseconds (it may wrap). Keys
    // that cannot go on the wire are left out.
    void SendKeys(const std::vector<KeyValue>& keys, std::uint32_t now_ms);

    // Closes the connection; no news comes after it.
    void Leave();

  private:
    void Take(std::string_view message);
    void Ended(const JoinEnd& end);
    void TakeDue(Instant now, JoinNews& news);

    std::function<void()> wake_;
    Clock clock_;
    std::mutex mutex_;
    PlayoutBuffer playout_;       // under mutex_
    ScreenMirror mirror_;         // under mutex_
    std::optional<JoinEnd> end_;  // under mutex_: the end, once it is due
    // How the joining ended when it ended without the host's End (the connection closed, bytes
    // that are no message): it comes after what waits before it.
    std::optional<JoinEnd> last_word_;  // under mutex_
    std::unique_ptr<JoinClient> client_;
};
