// The host's keys held back for a fairer duel: the seat's delay estimated from its round trips,
// and the local keys held by it, in order and never longer than the cap.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "platform/network/held_keys.h"
#include "platform/network/latency_estimate.h"

namespace {

using std::chrono::microseconds;
using std::chrono::milliseconds;

TEST(LatencyEstimate, TheMedianOfTheLastFewRoundTrips) {
    struct Case {
        const char* name;
        std::vector<int> round_trips_ms;
        int delay_us;
    };
    const std::vector<Case> cases = {
        {"nothing measured yet", {}, 0},
        {"one round trip", {40}, 40'000},
        {"of two, the smaller: a spike is not believed", {40, 400}, 40'000},
        {"three", {44, 40, 42}, 42'000},
        {"a jitter spike among five", {40, 41, 900, 42, 43}, 42'000},
        {"two spikes among five", {40, 900, 41, 900, 42}, 42'000},
        {"only the last five count", {400, 400, 400, 40, 40, 40, 40, 40}, 40'000},
        {"a link that got slower", {40, 40, 40, 100, 100, 100}, 100'000},
        {"a round trip that cannot be counts as none", {-5}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LatencyEstimate estimate;
        for (const int ms : c.round_trips_ms)
            estimate.Add(milliseconds(ms));
        EXPECT_EQ(estimate.RoundTrip(), microseconds(c.delay_us));
    }
}

// A seat that comes anew is measured afresh: nothing of the one before counts.
TEST(LatencyEstimate, ANewSeatStartsAfresh) {
    LatencyEstimate estimate;
    for (int i = 0; i < 5; ++i)
        estimate.Add(milliseconds(200));
    estimate.Reset();
    EXPECT_EQ(estimate.RoundTrip(), Instant{0});
    estimate.Add(milliseconds(10));
    estimate.Add(milliseconds(12));
    EXPECT_EQ(estimate.RoundTrip(), milliseconds(10));
}

struct Typed {
    int collected_ms;
    int delay_ms;  // the delay at that moment
    int due_ms;    // when it is handed over
};

// The moment each key is handed over, when the keys are looked at every millisecond.
std::vector<int> HandOverMoments(const std::vector<Typed>& keys) {
    HeldKeys held;
    KeyQueue queue;
    std::vector<int> moments;
    std::size_t next = 0;
    for (int now_ms = 0; now_ms <= 2000 && moments.size() < keys.size(); ++now_ms) {
        for (; next < keys.size() && keys[next].collected_ms == now_ms; ++next) {
            const std::string key(1, static_cast<char>('a' + next));
            EXPECT_TRUE(held.Hold(key, milliseconds(now_ms), milliseconds(keys[next].delay_ms)));
        }
        held.HandOver(milliseconds(now_ms), queue);
        while (!queue.Empty()) {
            EXPECT_EQ(queue.Pop(), std::string(1, static_cast<char>('a' + moments.size())));
            moments.push_back(now_ms);
        }
    }
    return moments;
}

TEST(HeldKeys, HeldByTheDelayInOrderAndNeverLongerThanTheCap) {
    struct Case {
        const char* name;
        std::vector<Typed> keys;
    };
    const std::vector<Case> cases = {
        {"no delay: at once", {{5, 0, 5}, {6, 0, 6}}},
        {"held by the delay", {{0, 30, 30}, {10, 30, 40}, {100, 30, 130}}},
        {"a delay that shrinks keeps the order", {{0, 100, 100}, {10, 0, 100}, {200, 0, 200}}},
        {"a delay that grows", {{0, 10, 10}, {5, 50, 55}}},
        {"a quarter of a second at most", {{0, 1000, 250}, {1, 90'000, 251}}},
        {"a delay below nothing is none", {{7, -20, 7}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<int> expected;
        for (const Typed& key : c.keys)
            expected.push_back(key.due_ms);
        EXPECT_EQ(HandOverMoments(c.keys), expected);
    }
}

// Like the keyboard's buffer, the held keys are bounded; the ones held keep their order.
TEST(HeldKeys, HoldAsManyAsTheKeyQueueAndDropTheRest) {
    HeldKeys held;
    EXPECT_EQ(held.NextDue(), std::nullopt);
    for (std::size_t i = 0; i < KeyQueue::kCapacity; ++i)
        EXPECT_TRUE(held.Hold(CharacterKey(static_cast<std::uint8_t>(1 + i % 255)), milliseconds(i),
                              milliseconds(20)));
    EXPECT_FALSE(held.Hold("z", milliseconds(300), milliseconds(20)));
    EXPECT_EQ(held.NextDue(), milliseconds(20));
    KeyQueue queue;
    held.HandOver(milliseconds(10'000), queue);
    EXPECT_EQ(queue.Size(), KeyQueue::kCapacity);
    EXPECT_EQ(queue.Pop(), CharacterKey(1));
    EXPECT_TRUE(held.Empty());
}

}  // namespace
