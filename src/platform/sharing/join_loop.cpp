#include "platform/sharing/join_loop.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <vector>

namespace {

// A wait for keys or news is cut short by either; this only bounds a wait nothing cut short.
constexpr Instant kLongestWait = std::chrono::milliseconds(250);

std::uint32_t MillisecondsOf(Instant at) {
    return static_cast<std::uint32_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(at).count());
}

std::vector<KeyValue> KeysTyped(Platform& platform) {
    KeyQueue queue;
    platform.CollectKeys(queue);
    std::vector<KeyValue> keys;
    while (!queue.Empty())
        keys.push_back(queue.Pop());
    return keys;
}

}  // namespace

JoinEnd RunJoiner(Platform& platform, JoinSession& session, Screen& screen,
                  const BlinkFollower& follow_blink) {
    for (;;) {
        const JoinNews news = session.TakeNews(screen, platform.Now());
        if (news.full_state && follow_blink)
            follow_blink(news.blink_phase_ms);
        // Shown every time round, changed or not: a platform redraws here after a resize.
        platform.Show(screen);
        for (int i = 0; i < news.bells; ++i)
            platform.Bell();
        if (news.end)
            return *news.end;
        const std::vector<KeyValue> keys = KeysTyped(platform);
        if (!keys.empty())
            session.SendKeys(keys, MillisecondsOf(platform.Now()));
        // A message that comes wakes the wait; one that waits ends it when it is due.
        const Instant limit = platform.Now() + kLongestWait;
        platform.WaitForInput(news.next_due ? std::min(*news.next_due, limit) : limit);
    }
}
