// The scripted platform, called as the console calls it: the clock, the four kinds of entries,
// their order, the watchers and the three ways a scripted run ends.
#include "platform/scripted/scripted_platform.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "console/errors.h"

namespace {

using namespace std::chrono_literals;

std::vector<KeyValue> Drain(KeyQueue& queue) {
    std::vector<KeyValue> keys;
    while (!queue.Empty())
        keys.push_back(queue.Pop());
    return keys;
}

// The keys handed over by one poll.
std::vector<KeyValue> Poll(ScriptedPlatform& platform) {
    KeyQueue queue;
    platform.CollectKeys(queue);
    return Drain(queue);
}

using Keys = std::vector<KeyValue>;

// A screen with one glyph on it, to test for.
Screen ScreenWith(std::uint8_t glyph) {
    Screen screen;
    screen.SetCell(3, 4, Cell{glyph, 0x07});
    return screen;
}
bool ShowsQ(const Screen& screen) {
    return screen.cell(3, 4).character == 'Q';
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
    EXPECT_EQ(Poll(platform), Keys{});
    platform.SleepUntil(10ms);
    EXPECT_EQ(Poll(platform), (Keys{"a", "b"}));
    platform.Advance(25ms);
    EXPECT_EQ(Poll(platform), Keys{"c"});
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
    EXPECT_EQ(Poll(platform), Keys{"k"});
}

// The game is idle when it waits a second time since keys were last handed over: it has run a
// whole pass with nothing to do. The first wait lets the clock run on to its deadline.
TEST(ScriptedPlatform, IdleKeysArriveOnlyAfterAWholePassWithNothingToDo) {
    ScriptedPlatform platform;
    platform.KeyWhenIdle(ExtendedKey(ScanCode::kDown));
    platform.TypeWhenIdle("12");
    EXPECT_EQ(Poll(platform), Keys{});
    platform.WaitForInput(100ms);
    EXPECT_EQ(Poll(platform), Keys{});
    EXPECT_EQ(platform.Now(), 100ms);
    platform.WaitForInput(200ms);
    EXPECT_EQ(Poll(platform), Keys{ExtendedKey(ScanCode::kDown)});
    EXPECT_EQ(platform.Now(), 100ms);  // a wait with a key due takes no time
    platform.WaitForInput(200ms);
    platform.WaitForInput(300ms);
    EXPECT_EQ(Poll(platform), Keys{"1"});
    platform.WaitForInput(400ms);
    platform.WaitForInput(500ms);
    EXPECT_EQ(Poll(platform), Keys{"2"});
}

// A key given but not yet handed over ends the wait at once, and no idle entry fires before the
// game has taken it.
TEST(ScriptedPlatform, AWaitingKeyEndsTheWaitAndHoldsBackTheNextIdleEntry) {
    ScriptedPlatform platform;
    platform.KeyAt(0s, "a");
    platform.KeyWhenIdle("b");
    platform.WaitForInput(100ms);
    platform.WaitForInput(100ms);
    EXPECT_EQ(platform.Now(), 0s);
    EXPECT_EQ(platform.entries_left(), 1u);
    EXPECT_EQ(Poll(platform), Keys{"a"});
}

// The empty key value stands for no key at all.
TEST(ScriptedPlatform, KeysGivenTogetherArriveInOnePoll) {
    ScriptedPlatform platform;
    platform.KeysWhenIdle({"n", "", " "});
    platform.WaitForInput(100ms);
    platform.WaitForInput(200ms);
    EXPECT_EQ(Poll(platform), (Keys{"n", " "}));
}

// Entries are taken in order: a timed key behind an idle key waits for the idle key to go, and
// then arrives with it when its time has come already.
TEST(ScriptedPlatform, EntriesAreTakenInTheirOrder) {
    ScriptedPlatform platform;
    platform.KeyWhenIdle("first");
    platform.KeyAt(0s, "second");
    EXPECT_EQ(Poll(platform), Keys{});
    platform.WaitForInput(1s);
    EXPECT_EQ(Poll(platform), Keys{});
    platform.WaitForInput(2s);
    EXPECT_EQ(Poll(platform), (Keys{"first", "second"}));
}

TEST(ScriptedPlatform, AnIdleLookSeesTheLastShownScreenAndMayExtendTheScript) {
    ScriptedPlatform platform;
    const Screen screen = ScreenWith('Q');
    platform.Show(screen);
    std::uint8_t seen = 0;
    platform.WhenIdle([&](const Screen& shown) {
        seen = shown.cell(3, 4).character;
        platform.KeyWhenIdle("x");
    });
    platform.WaitForInput(1s);
    platform.WaitForInput(1s);
    EXPECT_EQ(seen, 'Q');
    // The look's own entry fires at the same wait: the game is still idle.
    EXPECT_EQ(platform.entries_left(), 0u);
    EXPECT_EQ(Poll(platform), Keys{"x"});
    EXPECT_EQ(platform.shows(), 1);
}

// A show entry fires at the first show that passes its test; its keys come at the next poll.
TEST(ScriptedPlatform, AShowEntryFiresAtTheFirstShowThatPassesItsTest) {
    ScriptedPlatform platform;
    int looks = 0;
    platform.AtShow(ShowsQ, {"k"}, [&](const Screen&) { ++looks; });
    const Screen other = ScreenWith('R');
    const Screen wanted = ScreenWith('Q');
    platform.Show(other);
    EXPECT_EQ(Poll(platform), Keys{});
    platform.Show(wanted);
    platform.Show(wanted);
    EXPECT_EQ(looks, 1);
    EXPECT_EQ(Poll(platform), Keys{"k"});
}

// A poll entry hands its keys over in the poll it fires at, and so do the entries right behind
// it that are due then too.
TEST(ScriptedPlatform, APollEntryGivesItsKeysInThatPoll) {
    ScriptedPlatform platform;
    platform.AtPoll(ShowsQ, {"a", "b"});
    platform.AtPoll({}, {"c"});
    platform.AtShow({}, {"d"});
    const Screen wanted = ScreenWith('Q');
    EXPECT_EQ(Poll(platform), Keys{});  // nothing shown yet: a blank screen
    platform.Show(wanted);
    EXPECT_EQ(Poll(platform), (Keys{"a", "b", "c"}));
    EXPECT_EQ(platform.entries_left(), 1u);  // the show entry waits for the next show
}

// A poll or show entry never fires at a wait, and an idle entry never at a poll or a show.
TEST(ScriptedPlatform, EachEntryFiresOnlyAtItsOwnMoment) {
    ScriptedPlatform platform;
    platform.AtPoll({}, {"p"});
    platform.WhenIdle([](const Screen&) {});
    platform.WaitForInput(100ms);
    platform.WaitForInput(200ms);
    EXPECT_EQ(platform.entries_left(), 2u);
    EXPECT_EQ(Poll(platform), Keys{"p"});
    const Screen screen;
    platform.Show(screen);
    EXPECT_EQ(Poll(platform), Keys{});
    EXPECT_EQ(platform.entries_left(), 1u);
}

TEST(ScriptedPlatform, AnIdleEntryWithATestWaitsForItsScreen) {
    ScriptedPlatform platform;
    platform.WhenIdle(ShowsQ, [&](const Screen&) { platform.Press("k"); });
    const Screen other = ScreenWith('R');
    const Screen wanted = ScreenWith('Q');
    platform.Show(other);
    for (int wait = 0; wait < 5; ++wait)
        platform.WaitForInput(platform.Now() + 100ms);
    EXPECT_EQ(platform.entries_left(), 1u);
    platform.Show(wanted);
    platform.WaitForInput(platform.Now() + 100ms);
    EXPECT_EQ(Poll(platform), Keys{"k"});
}

TEST(ScriptedPlatform, WatchersSeeEveryMomentOfTheirKind) {
    ScriptedPlatform platform;
    std::vector<std::string> seen;
    platform.OnEveryShow([&](const Screen&) { seen.push_back("show"); });
    platform.OnEveryPoll([&](const Screen&) { seen.push_back("poll"); });
    platform.OnEveryWait([&](const Screen&) { seen.push_back("wait"); });
    platform.OnEverySleep([&](const Screen&, Instant deadline) {
        seen.push_back("sleep to " + std::to_string(deadline.count()));
    });
    platform.OnKeysHandedOver([&](const Screen&) { seen.push_back("keys"); });
    platform.KeyAt(5ns, "k");
    platform.WhenIdle([](const Screen&) {});
    const Screen screen;
    platform.Show(screen);
    platform.SleepUntil(5ns);
    Poll(platform);
    platform.WaitForInput(100ms);
    EXPECT_EQ(seen, (std::vector<std::string>{"show", "sleep to 5", "poll", "keys", "wait"}));
}

// A poll watcher may press keys, which that poll hands over: a person who types at random.
TEST(ScriptedPlatform, AKeyPressedByAPollWatcherArrivesInThatPoll) {
    ScriptedPlatform platform;
    int polls = 0;
    platform.OnEveryPoll([&](const Screen&) {
        if (++polls % 2 == 0)
            platform.Press(std::to_string(polls));
    });
    EXPECT_EQ(Poll(platform), Keys{});
    EXPECT_EQ(Poll(platform), Keys{"2"});
    EXPECT_EQ(Poll(platform), Keys{});
    EXPECT_EQ(Poll(platform), Keys{"4"});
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

// Waiting on and on for an entry that never comes due stalls the run; a key handed over or an
// entry fired starts the count again.
TEST(ScriptedPlatform, WaitingOnAndOnForAnEntryThatNeverComesDueStalls) {
    ScriptedPlatform platform;
    platform.AtShow(ShowsQ);
    int polls = 0;
    platform.OnEveryPoll([&](const Screen&) {
        if (++polls == 1)
            platform.Press("k");
    });
    for (int n = 0; n < 99'999; ++n)
        platform.WaitForInput(platform.Now() + 100ms);
    Poll(platform);
    for (int n = 0; n < 100'000; ++n)
        platform.WaitForInput(platform.Now() + 100ms);
    EXPECT_THROW(platform.WaitForInput(platform.Now() + 100ms), ScriptedPlatform::Stalled);
}

// A wake-up ends a wait without any time passing and without the game counting as idle, once:
// the wait after it runs on as before.
TEST(ScriptedPlatform, AWakeUpEndsOneWaitAtOnce) {
    ScriptedPlatform platform;
    platform.KeyAt(50ms, "a");
    platform.WakeUp();
    platform.WaitForInput(100ms);
    EXPECT_EQ(platform.Now(), 0ms);
    EXPECT_EQ(Poll(platform), Keys{});
    platform.WaitForInput(100ms);
    EXPECT_EQ(platform.Now(), 50ms);
    EXPECT_EQ(Poll(platform), Keys{"a"});
}

// Once lost, every operation that needs the person throws; the clock still reads.
TEST(ScriptedPlatform, ALostPlatformThrowsFromEveryOperationButTheClock) {
    const std::vector<std::pair<const char*, std::function<void(ScriptedPlatform&)>>> operations = {
        {"CollectKeys", [](ScriptedPlatform& p) { Poll(p); }},
        {"WaitForInput", [](ScriptedPlatform& p) { p.WaitForInput(p.Now() + 10ms); }},
        {"SleepUntil", [](ScriptedPlatform& p) { p.SleepUntil(p.Now() + 10ms); }},
        {"Show", [](ScriptedPlatform& p) { p.Show(Screen{}); }},
        {"Bell", [](ScriptedPlatform& p) { p.Bell(); }},
    };
    for (const auto& [name, operation] : operations) {
        ScriptedPlatform platform;
        platform.KeyAt(1s, "a");
        operation(platform);  // still there
        platform.Lose();
        try {
            operation(platform);
            ADD_FAILURE() << name << " did not throw";
        } catch (const PlatformLost& lost) {
            EXPECT_STREQ(lost.reason, ScriptedPlatform::kLostReason) << name;
        }
        EXPECT_NO_THROW(platform.Now()) << name;
    }
}

TEST(ScriptedPlatform, CountsBells) {
    ScriptedPlatform platform;
    platform.Bell();
    platform.Bell();
    EXPECT_EQ(platform.bells(), 2);
}

}  // namespace
