#include "platform/scripted/scripted_platform.h"

#include <gtest/gtest.h>

#include <chrono>
#include <vector>

namespace {

using namespace std::chrono_literals;

std::vector<KeyValue> Drain(KeyQueue& queue) {
    std::vector<KeyValue> keys;
    while (!queue.Empty())
        keys.push_back(queue.Pop());
    return keys;
}

TEST(ScriptedPlatform, StartsAtTimeZeroAtTheGivenTimeOfDay) {
    ScriptedPlatform platform(23 * 3600 + 59 * 60);
    EXPECT_EQ(platform.Now(), 0s);
    EXPECT_EQ(platform.LocalTimeOfDaySeconds(), 86340.0);
}

TEST(ScriptedPlatform, ATimedKeyArrivesOnceItsTimeHasCome) {
    ScriptedPlatform platform;
    platform.KeyAt(10ms, "a");
    platform.KeyAt(10ms, "b");
    platform.KeyAt(30ms, "c");
    KeyQueue queue;
    platform.CollectKeys(queue);
    EXPECT_TRUE(queue.Empty());
    platform.SleepUntil(10ms);
    platform.CollectKeys(queue);
    EXPECT_EQ(Drain(queue), (std::vector<KeyValue>{"a", "b"}));
    platform.Advance(25ms);
    platform.CollectKeys(queue);
    EXPECT_EQ(Drain(queue), (std::vector<KeyValue>{"c"}));
    EXPECT_EQ(platform.entries_left(), 0u);
}

TEST(ScriptedPlatform, SleepUntilJumpsAndNeverGoesBack) {
    ScriptedPlatform platform;
    platform.SleepUntil(2s);
    EXPECT_EQ(platform.Now(), 2s);
    platform.SleepUntil(1s);
    EXPECT_EQ(platform.Now(), 2s);
}

TEST(ScriptedPlatform, WaitingForInputJumpsToTheNextTimedKeyOrTheDeadline) {
    ScriptedPlatform platform;
    platform.KeyAt(250ms, "k");
    platform.WaitForInput(100ms);
    EXPECT_EQ(platform.Now(), 100ms);
    platform.WaitForInput(400ms);
    EXPECT_EQ(platform.Now(), 250ms);
    KeyQueue queue;
    platform.CollectKeys(queue);
    EXPECT_EQ(queue.Pop(), "k");
}

TEST(ScriptedPlatform, IdleKeysArriveOnlyWhenTheGameWaitsForInput) {
    ScriptedPlatform platform;
    platform.KeyWhenIdle(ExtendedKey(ScanCode::kDown));
    platform.TypeWhenIdle("12");
    KeyQueue queue;
    platform.CollectKeys(queue);
    EXPECT_TRUE(queue.Empty());
    platform.WaitForInput(1s);
    platform.CollectKeys(queue);
    EXPECT_EQ(Drain(queue), (std::vector<KeyValue>{ExtendedKey(ScanCode::kDown)}));
    platform.WaitForInput(1s);
    platform.WaitForInput(1s);
    platform.CollectKeys(queue);
    EXPECT_EQ(Drain(queue), (std::vector<KeyValue>{"1", "2"}));
    EXPECT_EQ(platform.Now(), 0s);  // idle entries take no time
}

// Entries are taken in order: a timed key behind an idle key waits for the idle key to go.
TEST(ScriptedPlatform, EntriesAreTakenInTheirOrder) {
    ScriptedPlatform platform;
    platform.KeyWhenIdle("first");
    platform.KeyAt(0s, "second");
    KeyQueue queue;
    platform.CollectKeys(queue);
    EXPECT_TRUE(queue.Empty());
    platform.WaitForInput(1s);
    platform.CollectKeys(queue);
    EXPECT_EQ(Drain(queue), (std::vector<KeyValue>{"first", "second"}));
}

TEST(ScriptedPlatform, AnIdleActionSeesTheLastShownScreenAndMayExtendTheScript) {
    ScriptedPlatform platform;
    Screen screen;
    screen.SetCell(3, 4, Cell{'Q', 0x07});
    platform.Show(screen);
    std::uint8_t seen = 0;
    platform.WhenIdle([&](const Screen& shown) {
        seen = shown.cell(3, 4).character;
        platform.KeyWhenIdle("x");
    });
    platform.WaitForInput(1s);
    EXPECT_EQ(seen, 'Q');
    EXPECT_EQ(platform.entries_left(), 1u);
    platform.WaitForInput(1s);
    KeyQueue queue;
    platform.CollectKeys(queue);
    EXPECT_EQ(queue.Pop(), "x");
    EXPECT_EQ(platform.shows(), 1);
}

TEST(ScriptedPlatform, WaitingWithTheScriptUsedUpEndsTheSession) {
    ScriptedPlatform platform;
    EXPECT_THROW(platform.WaitForInput(1s), ScriptedPlatform::ScriptUsedUp);
    EXPECT_EQ(platform.Now(), 0s);
}

TEST(ScriptedPlatform, PollingOnAndOnWithoutEverWaitingIsStuck) {
    ScriptedPlatform platform;
    platform.KeyAt(1s, "k");
    KeyQueue queue;
    for (int n = 0; n < 1'000'000; ++n)
        platform.CollectKeys(queue);
    platform.WaitForInput(1ms);  // waiting starts the count again
    for (int n = 0; n < 1'000'000; ++n)
        platform.CollectKeys(queue);
    platform.SleepUntil(2ms);  // and so does sleeping
    for (int n = 0; n < 1'000'000; ++n)
        platform.CollectKeys(queue);
    EXPECT_THROW(platform.CollectKeys(queue), ScriptedPlatform::Stuck);
}

TEST(ScriptedPlatform, CountsBells) {
    ScriptedPlatform platform;
    platform.Bell();
    platform.Bell();
    EXPECT_EQ(platform.bells(), 2);
}

}  // namespace
