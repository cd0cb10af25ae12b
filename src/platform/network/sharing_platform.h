// A platform that shares the game with players elsewhere: it wraps the host's own platform and
// passes every operation on to it, and beside that
//   - Show hands what changed on the screen since the last Show, as one Change message stamped
//     with the host's time, to a sink (the network thread's queue); the bell goes there too, as a
//     Bell message;
//   - the seat's keys, given by the network thread with SeatKey, join the local keyboard's in
//     CollectKeys, spaced as the joiner typed them (seat_keys.h), and a wait for input ends
//     when one is due;
//   - asked to (DelayLocalKeys), it holds the local keyboard's keys back by the seat's delay
//     (held_keys.h), so that both players answer what the screen shows equally late; a wait
//     for input ends when a held key is due, too.
// The game's thread never waits for the network: the sink is a queue, and the keys wait here
// under a lock held only to move them. It wraps any platform, another wrapper too.
#pragma once

#include <atomic>
#include <mutex>

#include "console/platform.h"
#include "platform/network/held_keys.h"
#include "platform/network/joiner_session.h"
#include "platform/network/message_queue.h"
#include "platform/network/screen_update.h"
#include "platform/network/seat_keys.h"

class SharingPlatform final : public Platform, public SeatKeySink {
  public:
    // The blink is counted from now, on the wrapped platform's clock.
    SharingPlatform(Platform& inner, MessageSink& sink)
        : inner_(inner), sink_(sink), blink_origin_(inner.Now()) {}

    // The moment the host's blink counts from, for the full states of the network thread
    // (BlinkPhaseMsAt); it never changes, so any thread may read it.
    Instant blink_origin() const { return blink_origin_; }

    // A key of the seat that came at the moment (on the steady clock that the wrapped platform's
    // Now reads). Any thread may call it; it wakes the wait under way. False when the key was
    // dropped because the seat has kMostWaiting keys waiting.
    bool SeatKey(const JoinerKey& key, Instant arrived) override;

    // From now on the local keyboard's keys are held for this long after they are collected
    // (at most HeldKeys::kLongestDelay); zero, as at the start, hands them over at once, exactly
    // as if nothing stood between. Any thread may call it.
    void DelayLocalKeys(Instant delay) { local_delay_ = delay; }

    Instant Now() override { return inner_.Now(); }
    double LocalTimeOfDaySeconds() override { return inner_.LocalTimeOfDaySeconds(); }
    void SleepUntil(Instant deadline) override { inner_.SleepUntil(deadline); }
    void PaceUntil(Instant deadline) override { inner_.PaceUntil(deadline); }
    void WaitForInput(Instant deadline) override;
    Instant IdleWaitLimit() const override { return inner_.IdleWaitLimit(); }
    void CollectKeys(KeyQueue& queue) override;
    void Show(const Screen& screen) override;
    void Bell() override;
    void WakeUp() override { inner_.WakeUp(); }

  private:
    std::uint16_t HostTime();

    Platform& inner_;
    MessageSink& sink_;
    const Instant blink_origin_;
    ScreenDiffer differ_;
    std::mutex seat_mutex_;
    SeatKeys seat_;  // under seat_mutex_
    std::atomic<Instant> local_delay_{Instant{0}};
    HeldKeys held_;  // the game's thread only
};
