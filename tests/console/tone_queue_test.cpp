#include "console/tone_queue.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {
using std::chrono::milliseconds;
using std::chrono::nanoseconds;

const Instant kOrigin = milliseconds{5000};

// Boundaries worked out independently with exact integers: ceil(k * 2048e9 / 1193182) ns.
struct BoundaryCase {
    std::int64_t period;
    std::int64_t after_origin_ns;
};
constexpr BoundaryCase kBoundaries[] = {
    {0, 0},
    {1, 1'716'419},
    {2, 3'432'838},
    {9, 15'447'770},
    {37, 63'507'496},
    {596'591, 1'024'000'000'000},                    // exactly 1024 s
    {10'000'000'000, 17'164'187'860'695'184},        // about 200 days
    {1'000'000'000'000, 1'716'418'786'069'518'314},  // about 54 years
};

TEST(ToneQueueGrid, BoundariesAreExactOverLongRuns) {
    const ToneQueue queue(kOrigin);
    for (const BoundaryCase& c : kBoundaries) {
        SCOPED_TRACE(c.period);
        const Instant boundary = kOrigin + nanoseconds{c.after_origin_ns};
        EXPECT_EQ(queue.BoundaryTime(c.period), boundary);
        EXPECT_EQ(queue.PeriodAt(boundary), c.period);
        EXPECT_EQ(queue.PeriodAt(boundary - nanoseconds{1}), c.period - 1);
    }
}

TEST(ToneQueueGrid, BeforeTheOriginNoBoundaryHasPassed) {
    const ToneQueue queue(kOrigin);
    EXPECT_EQ(queue.PeriodAt(kOrigin - milliseconds{100}), -1);
}

Instant At(const ToneQueue& queue, std::int64_t period) {
    return queue.BoundaryTime(period);
}

TEST(ToneQueue, EmptyQueueNeverWaits) {
    const ToneQueue queue(kOrigin);
    const Instant now = kOrigin + milliseconds{3};
    EXPECT_EQ(queue.WaitEnd(now), now);
    EXPECT_EQ(queue.RoomEnd(now), now);
}

// Entries start on the first boundary after they are queued and follow each other without gaps;
// the wait ends when fewer than two wait to start and the one playing has its last period left.
TEST(ToneQueue, EntriesFollowEachOtherOnTheGrid) {
    ToneQueue queue(kOrigin);
    const Instant now = kOrigin + nanoseconds{700'000};  // inside period 0
    queue.Queue(now, 9);                                 // plays periods 1-9
    EXPECT_EQ(queue.WaitEnd(now), now);                  // one waits, none plays
    EXPECT_EQ(queue.RoomEnd(now), At(queue, 9));
    queue.Queue(now, 9);  // plays periods 10-18
    EXPECT_EQ(queue.WaitEnd(now), At(queue, 9));
    EXPECT_EQ(queue.RoomEnd(now), At(queue, 18));
    queue.Queue(now, 4);  // plays periods 19-22
    EXPECT_EQ(queue.WaitEnd(now), At(queue, 18));
    EXPECT_EQ(queue.RoomEnd(now), At(queue, 22));
    // Later on, the state is read off the clock alone.
    EXPECT_EQ(queue.WaitEnd(At(queue, 12)), At(queue, 18));
    EXPECT_EQ(queue.WaitEnd(At(queue, 21) + nanoseconds{1}), At(queue, 22));
    EXPECT_EQ(queue.WaitEnd(At(queue, 22) + nanoseconds{1}), At(queue, 22) + nanoseconds{1});
}

TEST(ToneQueue, EntryQueuedAfterTheQueueRanDryStartsOnTheNextBoundary) {
    ToneQueue queue(kOrigin);
    queue.Queue(kOrigin, 9);  // periods 1-9
    const Instant later = At(queue, 30) + nanoseconds{5};
    queue.Queue(later, 9);  // periods 31-39
    EXPECT_EQ(queue.RoomEnd(later), At(queue, 39));
}

TEST(ToneQueue, EntryQueuedOnABoundaryStartsOnTheNextOne) {
    ToneQueue queue(kOrigin);
    queue.Queue(At(queue, 4), 3);  // periods 5-7
    queue.Queue(At(queue, 4), 3);  // periods 8-10
    EXPECT_EQ(queue.WaitEnd(At(queue, 4)), At(queue, 7));
}

TEST(ToneQueue, ClearDropsEverything) {
    ToneQueue queue(kOrigin);
    for (int i = 0; i < 3; ++i)
        queue.Queue(kOrigin, 37);
    queue.Clear();
    EXPECT_EQ(queue.WaitEnd(kOrigin), kOrigin);
    EXPECT_EQ(queue.RoomEnd(kOrigin), kOrigin);
    queue.Queue(At(queue, 2), 5);  // periods 3-7: nothing from before delays it
    EXPECT_EQ(queue.RoomEnd(At(queue, 2)), At(queue, 7));
}
}  // namespace
