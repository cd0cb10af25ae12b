// The joiner's playout clock and buffer as tables: messages stamped every 20 ms by the host's
// clock, arriving over links of their own (steady, jittery, with a spike, a stall and a burst,
// a drifting clock, a new route, across the wrap, loopback), and when each is shown.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <random>
#include <vector>

#include "platform/network/playout_buffer.h"
#include "platform/network/playout_clock.h"
#include "platform/network/screen_mirror.h"

namespace {

using std::chrono::microseconds;
using std::chrono::milliseconds;
using std::chrono::seconds;

constexpr Instant kStep = milliseconds(20);
// The joiner's clock runs this far from the host's.
constexpr Instant kClockOffset = seconds(1000);

// One message: the host's moment of it and its arrival at the joiner, both true times.
struct Sent {
    Instant host;
    Instant arrived;
};

// count messages every kStep from `start`, each delayed by delay(i, host time).
std::vector<Sent> Link(int count, const std::function<Instant(int, Instant)>& delay,
                       Instant start = seconds(1)) {
    std::vector<Sent> sent;
    for (int i = 0; i < count; ++i) {
        const Instant host = start + i * kStep;
        sent.push_back({host, host + kClockOffset + delay(i, host)});
    }
    // The link keeps their order (TCP does): one held up holds up those behind it.
    for (std::size_t i = 1; i < sent.size(); ++i)
        sent[i].arrived = std::max(sent[i].arrived, sent[i - 1].arrived);
    return sent;
}

std::vector<Instant> Dues(const std::vector<Sent>& sent, PlayoutClock& clock) {
    std::vector<Instant> due;
    for (const Sent& s : sent)
        due.push_back(clock.Due(HostTimeAt(s.host), s.arrived));
    return due;
}

// How far message i's shown interval lies from the host's.
Instant IntervalError(const std::vector<Sent>& sent, const std::vector<Instant>& due,
                      std::size_t i) {
    const Instant shown = due[i] - due[i - 1];
    const Instant host = sent[i].host - sent[i - 1].host;
    return shown > host ? shown - host : host - shown;
}

// The share of messages from `from` on whose interval is off by more than `slack`.
double ShareOff(const std::vector<Sent>& sent, const std::vector<Instant>& due, std::size_t from,
                Instant slack) {
    int off = 0;
    for (std::size_t i = from; i < sent.size(); ++i)
        off += IntervalError(sent, due, i) > slack ? 1 : 0;
    return static_cast<double>(off) / static_cast<double>(sent.size() - from);
}

void ExpectNeverEarlyAndInOrder(const std::vector<Sent>& sent, const std::vector<Instant>& due) {
    for (std::size_t i = 0; i < sent.size(); ++i) {
        ASSERT_GE(due[i], sent[i].arrived) << i;
        if (i > 0) {
            ASSERT_GE(due[i], due[i - 1]) << i;
        }
        ASSERT_LE(due[i], sent[i].arrived + PlayoutClock::kLongestAllowance) << i;
    }
}

Instant Uniform(std::mt19937& random, Instant low, Instant high) {
    std::uniform_int_distribution<Instant::rep> draw(low.count(), high.count());
    return Instant{draw(random)};
}

// 250 messages (5 s), so that the window is full for the last 150.
constexpr int kCount = 250;
constexpr std::size_t kSettled = 100;

TEST(PlayoutClock, ASteadyLinkShowsEachMessageAsItComes) {
    PlayoutClock clock;
    const std::vector<Sent> sent =
        Link(kCount, [](int, Instant) -> Instant { return milliseconds(20); });
    const std::vector<Instant> due = Dues(sent, clock);
    ExpectNeverEarlyAndInOrder(sent, due);
    for (std::size_t i = 0; i < sent.size(); ++i)
        EXPECT_LE(due[i] - sent[i].arrived, kHostTimeUnit) << i;
    EXPECT_LE(clock.allowance(), kHostTimeUnit);
}

TEST(PlayoutClock, JitterIsWaitedForSoTheIntervalsAreTheHosts) {
    std::mt19937 random(7);
    PlayoutClock clock;
    const std::vector<Sent> sent = Link(
        kCount, [&](int, Instant) { return Uniform(random, milliseconds(15), milliseconds(25)); });
    const std::vector<Instant> due = Dues(sent, clock);
    ExpectNeverEarlyAndInOrder(sent, due);
    // As the network brought them, most intervals are off by more than a millisecond...
    std::vector<Instant> arrivals;
    for (const Sent& s : sent)
        arrivals.push_back(s.arrived);
    EXPECT_GT(ShareOff(sent, arrivals, kSettled, milliseconds(1)), 0.5);
    // ...as shown, hardly any: the allowance covers the jitter's 95th percentile.
    EXPECT_LT(ShareOff(sent, due, kSettled, milliseconds(1)), 0.15);
    EXPECT_GT(clock.allowance(), milliseconds(8));
    EXPECT_LT(clock.allowance(), milliseconds(11));
}

TEST(PlayoutClock, ASpikeDelaysOnlyItselfAndWhatCameBehindIt) {
    PlayoutClock clock;
    const std::vector<Sent> sent = Link(kCount, [](int i, Instant) -> Instant {
        return i == 150 ? milliseconds(70) : milliseconds(20);
    });
    const std::vector<Instant> due = Dues(sent, clock);
    ExpectNeverEarlyAndInOrder(sent, due);
    // The spike held up the two behind it on the link too; from the fourth on all is as before.
    EXPECT_EQ(due[150], sent[150].arrived);
    for (std::size_t i = 153; i < sent.size(); ++i)
        EXPECT_LE(due[i] - sent[i].arrived, kHostTimeUnit) << i;
    // One late message in a hundred does not buy every other one a wait.
    EXPECT_LE(clock.allowance(), kHostTimeUnit);
}

TEST(PlayoutClock, AStallAndItsBurstAreShownInOrderAndTheWaitComesBack) {
    PlayoutClock clock;
    // From 2 s to 2.5 s nothing comes; then all of it at once.
    const std::vector<Sent> sent = Link(kCount + 150, [](int, Instant host) -> Instant {
        const Instant stall_end = seconds(2) + milliseconds(500);
        if (host >= seconds(2) && host < stall_end)
            return stall_end - host + milliseconds(20);
        return milliseconds(20);
    });
    const std::vector<Instant> due = Dues(sent, clock);
    ExpectNeverEarlyAndInOrder(sent, due);
    // Just after the burst many delays in the window were long: the allowance is at its most.
    std::vector<Instant> allowances;
    PlayoutClock replay;
    for (const Sent& s : sent) {
        replay.Due(HostTimeAt(s.host), s.arrived);
        allowances.push_back(replay.allowance());
    }
    EXPECT_EQ(*std::max_element(allowances.begin(), allowances.end()),
              PlayoutClock::kLongestAllowance);
    // Two seconds of a steady link later it is gone again.
    EXPECT_LE(allowances.back(), kHostTimeUnit);
    EXPECT_LE(due.back() - sent.back().arrived, kHostTimeUnit);
}

TEST(PlayoutClock, AClockThatDriftsOrANewRouteIsFollowed) {
    struct Case {
        const char* name;
        std::function<Instant(int, Instant)> delay;
    };
    const std::vector<Case> cases = {
        // The joiner's clock gains, or loses, a millisecond a second on the host's (far more
        // than any real clock).
        {"a clock that gains",
         [](int, Instant host) -> Instant { return milliseconds(20) + host / 1000; }},
        {"a clock that loses",
         [](int, Instant host) -> Instant { return milliseconds(100) - host / 1000; }},
        {"a slower route",
         [](int, Instant host) -> Instant {
             return host < seconds(3) ? milliseconds(20) : milliseconds(60);
         }},
        {"a faster route",
         [](int, Instant host) -> Instant {
             return host < seconds(3) ? milliseconds(60) : milliseconds(20);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlayoutClock clock;
        const std::vector<Sent> sent = Link(kCount * 4, c.delay);
        const std::vector<Instant> due = Dues(sent, clock);
        ExpectNeverEarlyAndInOrder(sent, due);
        // In the last two seconds nothing waits more than the drift of the window.
        for (std::size_t i = sent.size() - 100; i < sent.size(); ++i)
            ASSERT_LE(due[i] - sent[i].arrived, milliseconds(2) + kHostTimeUnit) << i;
    }
}

TEST(PlayoutClock, TheHostsTimeWrapsAndPausesLongerThanTheWrap) {
    PlayoutClock clock;
    // Across the wrap at 8.192 s, then, after a pause of 100 s, across many wraps at once.
    std::vector<Sent> sent = Link(
        200, [](int, Instant) -> Instant { return milliseconds(20); }, seconds(7));
    const std::vector<Sent> later = Link(
        200, [](int, Instant) -> Instant { return milliseconds(20); }, seconds(111));
    sent.insert(sent.end(), later.begin(), later.end());
    const std::vector<Instant> due = Dues(sent, clock);
    ExpectNeverEarlyAndInOrder(sent, due);
    for (std::size_t i = 0; i < sent.size(); ++i)
        ASSERT_LE(due[i] - sent[i].arrived, kHostTimeUnit) << i;
}

TEST(PlayoutClock, OnLoopbackNothingWaitsToSpeakOf) {
    std::mt19937 random(3);
    PlayoutClock clock;
    // A fifth of a millisecond of jitter at odd moments of the host's clock.
    std::vector<Sent> sent = Link(
        kCount, [&](int, Instant) { return Uniform(random, microseconds(40), microseconds(240)); });
    for (Sent& s : sent) {
        const Instant odd = Uniform(random, Instant{0}, microseconds(300));
        s.host += odd;
        s.arrived += odd;
    }
    const std::vector<Instant> due = Dues(sent, clock);
    ExpectNeverEarlyAndInOrder(sent, due);
    for (std::size_t i = kSettled; i < sent.size(); ++i)
        ASSERT_LE(due[i] - sent[i].arrived, microseconds(350)) << i;
}

// The buffer around the clock: every message waits its turn, and a full state is shown at once
// with all that waited before it.
TEST(PlayoutBuffer, KeepsTheOrderAndShowsAFullStateAtOnce) {
    PlayoutBuffer buffer;
    const Instant start = seconds(5);
    // A first change sets the least delay; the second came 10 ms later than that and so the
    // allowance grows; the bell and the end keep their places behind it.
    buffer.Take(ChangeMessage{{}, HostTimeAt(seconds(1))}, start);
    buffer.Take(ChangeMessage{{}, HostTimeAt(seconds(1) + kStep)},
                start + kStep + milliseconds(10));
    buffer.Take(BellMessage{HostTimeAt(seconds(1) + 2 * kStep)}, start + 2 * kStep);
    buffer.Take(EndMessage{}, start + 2 * kStep);
    std::vector<std::size_t> kinds;
    std::vector<Instant> when;
    for (Instant now = start; now < start + seconds(1); now += microseconds(100)) {
        while (const std::optional<HostMessage> message = buffer.TakeDue(now)) {
            kinds.push_back(message->index());
            when.push_back(now);
        }
    }
    const std::size_t change = HostMessage{ChangeMessage{}}.index();
    const std::size_t bell = HostMessage{BellMessage{}}.index();
    const std::size_t end = HostMessage{EndMessage{}}.index();
    EXPECT_EQ(kinds, (std::vector<std::size_t>{change, change, bell, end}));
    ASSERT_EQ(when.size(), 4u);
    EXPECT_EQ(when[0], start);
    EXPECT_EQ(when[1], start + kStep + milliseconds(10));
    // The bell waits for the allowance that the late change brought.
    EXPECT_GT(when[2], start + 2 * kStep);
    EXPECT_GE(when[3], when[2]);
    EXPECT_TRUE(buffer.Empty());

    // A full state comes while a change waits: both are due the moment it came.
    buffer.Take(ChangeMessage{{}, HostTimeAt(seconds(2))}, start + seconds(1));
    ASSERT_TRUE(buffer.NextDue().has_value());
    EXPECT_GT(*buffer.NextDue(), start + seconds(1));
    buffer.Take(FullStateMessage{0, FullUpdateOf(Screen{})}, start + seconds(1) + milliseconds(1));
    const Instant full_came = start + seconds(1) + milliseconds(1);
    ASSERT_TRUE(buffer.TakeDue(full_came).has_value());
    const std::optional<HostMessage> full = buffer.TakeDue(full_came);
    ASSERT_TRUE(full.has_value());
    EXPECT_TRUE(std::holds_alternative<FullStateMessage>(*full));
    // It starts afresh: the next change is due as it comes.
    EXPECT_EQ(buffer.clock().allowance(), Instant{0});
}

}  // namespace
