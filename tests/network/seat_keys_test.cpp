// The seat's keys: their spacing kept from the joiner's clock, the cap on waiting keys, and the
// rate a joiner may send at.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "platform/network/key_rate.h"
#include "platform/network/seat_keys.h"

namespace {

using std::chrono::milliseconds;

// The first two fields feed the seat; due_ms is only compared with the result. The clocks share no
// zero, so sent_ms counts only as a difference between keys.
struct Sent {
    std::uint32_t sent_ms;  // on the joiner's clock
    int arrived_ms;         // on the host's
    int due_ms;             // when the host hands it over
};

struct SpacingCase {
    const char* name;
    std::vector<Sent> keys;
};

// The moment each key is handed over: the platform polls every millisecond.
std::vector<int> HandOverMoments(const std::vector<Sent>& keys) {
    SeatKeys seat;
    KeyQueue queue;
    std::vector<int> moments;
    std::size_t next = 0;
    // A lost key ends the loop after 5000 ms with too few moments, so the comparison fails instead
    // of hanging; each due moment must lie within that bound.
    for (int now_ms = 0; now_ms <= 5000 && moments.size() < keys.size(); ++now_ms) {
        // Offering comes before the hand-over of the same millisecond, so a key due on arrival is
        // recorded at that moment. Cases must list keys by arrival: one out of order would block
        // those behind it.
        for (; next < keys.size() && keys[next].arrived_ms == now_ms; ++next) {
            const std::string key(1, static_cast<char>('a' + next));
            EXPECT_TRUE(seat.Offer({key, keys[next].sent_ms}, milliseconds(now_ms)));
        }
        seat.HandOver(milliseconds(now_ms), queue);
        while (!queue.Empty()) {
            // Keys are named by position and moments.size() is the next position expected, so this
            // checks the order too.
            EXPECT_EQ(queue.Pop(), std::string(1, static_cast<char>('a' + moments.size())));
            moments.push_back(now_ms);
        }
    }
    return moments;
}

TEST(SeatKeys, KeepTheSpacingTheJoinerTypedWith) {
    // In a lump each key follows the one before by the gap in their stamps: 0, 40, 90 and 95, all
    // arriving at 300, go out at 300, 340, 390 and 395. Across the wrap, 0xFFFFFFF6 to 10 is 20
    // ms, so 100 leads to 120. With nothing waiting the gap is ignored: the late key arriving at
    // 210 goes out then, not at 200 + 20.
    const std::vector<SpacingCase> cases = {
        {"one key, at once", {{1000, 7, 7}}},
        {"keys as they came", {{0, 10, 10}, {50, 60, 60}, {120, 130, 130}}},
        {"a lump after a stall, spread out again",
         {{0, 300, 300}, {40, 300, 340}, {90, 300, 390}, {95, 300, 395}}},
        {"late keys are never held back", {{0, 10, 10}, {20, 200, 200}, {40, 210, 210}}},
        {"after a lump, keys come at once again",
         {{0, 300, 300}, {40, 300, 340}, {500, 505, 505}, {540, 545, 545}}},
        {"a clock that wraps", {{0xFFFFFFF6u, 100, 100}, {10, 100, 120}}},
        {"a clock that goes back: at once", {{5000, 100, 100}, {4000, 101, 101}}},
        {"a fast clock holds a key of a lump half a second at most",
         {{0, 100, 100}, {10'000, 100, 600}, {10'001, 101, 601}}},
        {"a key typed long after the last, with none waiting: at once",
         {{0, 100, 100}, {3000, 1000, 1000}}},
    };
    for (const SpacingCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<int> expected;
        for (const Sent& key : c.keys)
            expected.push_back(key.due_ms);
        EXPECT_EQ(HandOverMoments(c.keys), expected);
    }
}

TEST(SeatKeys, SayWhenTheNextIsDue) {
    SeatKeys seat;
    EXPECT_EQ(seat.NextDue(), std::nullopt);
    seat.Offer({"a", 0}, milliseconds(10));
    seat.Offer({"b", 30}, milliseconds(10));
    EXPECT_EQ(seat.NextDue(), milliseconds(10));
    KeyQueue queue;
    // "b" is due at 10 + 30 = 40, so 39 releases only "a"; the due millisecond itself already
    // counts.
    seat.HandOver(milliseconds(39), queue);
    EXPECT_EQ(queue.Size(), 1u);
    EXPECT_EQ(seat.NextDue(), milliseconds(40));
    seat.HandOver(milliseconds(40), queue);
    EXPECT_EQ(seat.NextDue(), std::nullopt);
    EXPECT_EQ(queue.Size(), 2u);
}

// Sixteen keys wait at most; the seventeenth is dropped and the waiting ones keep their order.
// Once some are handed over there is room again.
TEST(SeatKeys, DropAKeyThatFindsSixteenWaiting) {
    SeatKeys seat;
    for (std::uint32_t i = 0; i < SeatKeys::kMostWaiting; ++i)
        EXPECT_TRUE(
            seat.Offer({std::string(1, static_cast<char>('a' + i)), i * 10}, milliseconds(0)));
    EXPECT_FALSE(seat.Offer({"z", 160}, milliseconds(0)));
    EXPECT_EQ(seat.waiting(), SeatKeys::kMostWaiting);
    KeyQueue queue;
    // Stamps 0 and 10 are due by 15 and 20 is not, which frees two places: "y" and "x" fit, "w"
    // does not.
    seat.HandOver(milliseconds(15), queue);
    ASSERT_EQ(queue.Size(), 2u);
    EXPECT_EQ(queue.Pop(), "a");
    EXPECT_EQ(queue.Pop(), "b");
    EXPECT_TRUE(seat.Offer({"y", 170}, milliseconds(15)));
    EXPECT_TRUE(seat.Offer({"x", 180}, milliseconds(15)));
    EXPECT_FALSE(seat.Offer({"w", 190}, milliseconds(15)));
    seat.HandOver(milliseconds(1000), queue);
    std::string order;
    while (!queue.Empty())
        order += queue.Pop();
    EXPECT_EQ(order, "cdefghijklmnopyx");
}

// How many keys of a run are allowed: `count` keys, one every `every_us` microseconds, after a
// quiet spell.
int Allowed(KeyRate& rate, Instant start, int count, int every_us) {
    int allowed = 0;
    for (int i = 0; i < count; ++i)
        allowed += rate.Allow(start + std::chrono::microseconds(i * every_us)) ? 1 : 0;
    return allowed;
}

TEST(KeyRate, SixtyKeysASecond) {
    struct Case {
        const char* name;
        int count;
        int every_us;
        int allowed;
    };
    // In the last case the keys span 1.99 s: 60 at the start plus 1.99 * 60 = 119.4 regained
    // allows 179 whole keys.
    const std::vector<Case> cases = {
        {"sixty at once", 60, 0, 60},
        {"a sixty-first at once is over", 61, 0, 60},
        {"a minute of sixty a second", 3600, 16'667, 3600},
        {"key repeat at thirty a second", 300, 33'333, 300},
        {"a hundred a second for two seconds", 200, 10'000, 179},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KeyRate rate;
        EXPECT_EQ(Allowed(rate, milliseconds(5000), c.count, c.every_us), c.allowed);
    }
}

TEST(KeyRate, ABurstSpentComesBackWithTime) {
    KeyRate rate;
    EXPECT_EQ(Allowed(rate, milliseconds(0), 61, 0), 60);
    // 16 ms regain 0.96 of a key and 17 ms 1.02, enough for one. The refusals before it cost
    // nothing.
    EXPECT_FALSE(rate.Allow(milliseconds(16)));
    EXPECT_TRUE(rate.Allow(milliseconds(17)));
    EXPECT_FALSE(rate.Allow(milliseconds(17)));
    // The pause would regain almost 119 keys, but no more than 60 are saved up.
    EXPECT_EQ(Allowed(rate, milliseconds(2000), 61, 0), 60);
}

}  // namespace
