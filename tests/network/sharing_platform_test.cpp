// The sharing platform over the scripted platform: after every show a joiner's mirror, rebuilt
// from nothing but the messages, equals the screen, through whole matches; a late joiner's full
// state does too; the seat's keys reach the game spaced, and player 2 plays from the seat.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <random>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "console/console.h"
#include "console/errors.h"
#include "duel/duel_match.h"
#include "duel/duel_test_helpers.h"
#include "platform/network/playout_buffer.h"
#include "platform/network/screen_mirror.h"
#include "platform/network/sharing_platform.h"
#include "program/main_menu.h"
#include "support/support.h"

namespace {

using std::chrono::microseconds;
using std::chrono::milliseconds;

// What the joiners of a shared run saw.
struct SharedRun {
    bool ended = false;  // by the game's own end
    int shows = 0;
    int changes = 0;
    int bells = 0;
    int mismatches = 0;  // shows after which the mirror was not the screen
    int late_joins = 0;
    int late_mismatches = 0;  // late joiners whose full state was not the screen
    int first_mismatch = -1;  // the show
    // Every message with the moment it was put out, and the screen as last shown.
    std::vector<std::pair<Instant, WireBytes>> sent;
    Screen last_screen;
};

// Between the console and the sharing platform: after each show it feeds the mirror with every
// message the show put out and compares, and every so often a joiner comes late and is given
// the mirror's full state.
class MirrorCheck final : public Platform {
  public:
    static constexpr int kLateJoinEvery = 37;

    MirrorCheck(SharingPlatform& sharing, MessageQueue& queue, SharedRun& run)
        : sharing_(sharing), queue_(queue), run_(run) {}

    Instant Now() override { return sharing_.Now(); }
    double LocalTimeOfDaySeconds() override { return sharing_.LocalTimeOfDaySeconds(); }
    void SleepUntil(Instant deadline) override { sharing_.SleepUntil(deadline); }
    void WaitForInput(Instant deadline) override { sharing_.WaitForInput(deadline); }
    void CollectKeys(KeyQueue& queue) override { sharing_.CollectKeys(queue); }
    void Bell() override {
        sharing_.Bell();
        Drain();
    }
    void WakeUp() override { sharing_.WakeUp(); }

    void Show(const Screen& screen) override {
        sharing_.Show(screen);
        Drain();
        run_.last_screen = screen;
        ++run_.shows;
        if (!SameScreen(mirror_.screen(), screen)) {
            ++run_.mismatches;
            if (run_.first_mismatch < 0)
                run_.first_mismatch = run_.shows;
        }
        if (run_.shows % kLateJoinEvery == 0)
            JoinLate(screen);
    }

  private:
    void Drain() {
        for (const WireBytes& message : queue_.TakeAll()) {
            const std::optional<HostMessage> decoded = DecodeHostMessage(message);
            ASSERT_TRUE(decoded.has_value());
            run_.changes += std::holds_alternative<ChangeMessage>(*decoded) ? 1 : 0;
            run_.bells += std::holds_alternative<BellMessage>(*decoded) ? 1 : 0;
            run_.sent.emplace_back(sharing_.Now(), message);
            ASSERT_TRUE(mirror_.Take(*decoded));
        }
    }

    void JoinLate(const Screen& screen) {
        ScreenMirror late;
        ++run_.late_joins;
        if (!late.Take(mirror_.FullState(0)) || !SameScreen(late.screen(), screen))
            ++run_.late_mismatches;
    }

    SharingPlatform& sharing_;
    MessageQueue& queue_;
    SharedRun& run_;
    ScreenMirror mirror_;
};

SharedRun PlayShared(ScriptedPlatform& platform) {
    SharedRun run;
    MessageQueue queue;
    SharingPlatform sharing(platform, queue);
    MirrorCheck check(sharing, queue, run);
    Console con(check);
    try {
        MainMenu(con);
    } catch (const ProgramEnd&) {
        con.Show();
        run.ended = true;
    }
    return run;
}

// The menu's choice, Enter at the win target (no end), the moves in turn, the shots in turn,
// then Esc and J.
void ScriptMatch(ScriptedPlatform& platform, const std::string& menu_key,
                 const std::vector<KeyValue>& moves, int move_count,
                 const std::vector<KeyValue>& shots, int shot_count) {
    platform.TypeWhenIdle(menu_key);
    platform.TypeWhenIdle("\r");
    for (int i = 0; i < move_count; ++i)
        platform.KeyWhenIdle(moves[static_cast<std::size_t>(i) % moves.size()]);
    for (int i = 0; i < shot_count; ++i)
        platform.KeyWhenIdle(shots[static_cast<std::size_t>(i) % shots.size()]);
    platform.KeyWhenIdle("\x1b");
    platform.KeyWhenIdle("j");
}

void ExpectMirrorsFollowed(const SharedRun& run) {
    EXPECT_TRUE(run.ended);
    EXPECT_EQ(run.mismatches, 0) << "first at show " << run.first_mismatch;
    EXPECT_EQ(run.late_mismatches, 0);
    EXPECT_GT(run.late_joins, 10);
    // The ball's flights alone are hundreds of changed screens.
    EXPECT_GT(run.changes, 300);
}

TEST(SharingPlatform, MirrorFollowsAWholeClassicMatch) {
    ScriptedPlatform platform;
    ScriptMatch(platform, "1", {"a", "q", "a", "a"}, 40, {" "}, 6);
    ExpectMirrorsFollowed(PlayShared(platform));
}

TEST(SharingPlatform, MirrorFollowsAWholeDuel) {
    ScriptedPlatform platform;
    ScriptMatch(platform, "2",
                {"s", "w", ExtendedKey(ScanCode::kDown), ExtendedKey(ScanCode::kUp), "d",
                 ExtendedKey(ScanCode::kLeft)},
                60, {" ", "\r"}, 6);
    ExpectMirrorsFollowed(PlayShared(platform));
}

// The messages of a whole classic match brought to a joiner across a link of 20 ms and up to
// 10 ms of jitter each way, with a stall of half a second now and then whose messages come in one
// burst, all in virtual time: the joiner's playout buffer shows the changes spaced as the host
// showed them, where the network's arrivals are not, and its mirror ends as the host's screen.
TEST(SharingPlatform, AJoinerShowsTheChangesSpacedAsTheHostShowedThem) {
    ScriptedPlatform platform;
    ScriptMatch(platform, "1", {"a", "q", "a", "a"}, 40, {" "}, 6);
    const SharedRun run = PlayShared(platform);
    ASSERT_GT(run.sent.size(), 300u);

    std::mt19937 random(11);
    std::uniform_int_distribution<int> jitter_us(0, 10'000);
    const Instant joiner_clock = std::chrono::hours(3);  // from the host's
    std::vector<Instant> arrived;
    for (std::size_t i = 0; i < run.sent.size(); ++i) {
        const Instant host = run.sent[i].first;
        Instant at = joiner_clock + host + milliseconds(20) + microseconds(jitter_us(random));
        // Every tenth second of the host's, a stall: what was sent in its half second comes
        // at its end.
        const Instant into = host % std::chrono::seconds(10);
        if (into < milliseconds(500))
            at = std::max(at, joiner_clock + host - into + milliseconds(520));
        arrived.push_back(i == 0 ? at : std::max(at, arrived.back()));  // TCP keeps the order
    }

    // The joiner: each message into the buffer as it comes, each one shown when it is due.
    PlayoutBuffer buffer;
    ScreenMirror mirror;
    std::vector<Instant> shown;  // of each change and bell, in order
    std::size_t next = 0;
    while (next < arrived.size() || !buffer.Empty()) {
        const std::optional<Instant> due = buffer.NextDue();
        if (next < arrived.size() && (!due || arrived[next] <= *due)) {
            const std::optional<HostMessage> message = DecodeHostMessage(run.sent[next].second);
            ASSERT_TRUE(message.has_value());
            buffer.Take(*message, arrived[next]);
            ++next;
            continue;
        }
        const std::optional<HostMessage> message = buffer.TakeDue(*due);
        ASSERT_TRUE(message.has_value());
        ASSERT_TRUE(mirror.Take(*message));
        shown.push_back(*due);
    }
    ASSERT_EQ(shown.size(), run.sent.size());
    EXPECT_TRUE(SameScreen(mirror.screen(), run.last_screen));

    // Of the intervals between messages the host put out a millisecond or more apart (the
    // ball's steps), away from the stalls, how many are off the host's by more than 1 ms.
    auto share_off = [&](const std::vector<Instant>& at) {
        int counted = 0;
        int off = 0;
        for (std::size_t i = 1; i < at.size(); ++i) {
            const Instant host = run.sent[i].first - run.sent[i - 1].first;
            const Instant into = run.sent[i].first % std::chrono::seconds(10);
            if (host < milliseconds(1) || into < std::chrono::seconds(3))
                continue;
            ++counted;
            const Instant error = at[i] - at[i - 1] - host;
            off += error > milliseconds(1) || error < -milliseconds(1) ? 1 : 0;
        }
        EXPECT_GT(counted, 200);
        return static_cast<double>(off) / counted;
    };
    EXPECT_GT(share_off(arrived), 0.5);
    EXPECT_LT(share_off(shown), 0.1);
    for (std::size_t i = 0; i < shown.size(); ++i) {
        ASSERT_GE(shown[i], arrived[i]);
        ASSERT_LE(shown[i], arrived[i] + PlayoutClock::kLongestAllowance);
    }
}

TEST(SharingPlatform, CountsTheBlinkFromItsStart) {
    ScriptedPlatform platform;
    platform.Advance(milliseconds(1234));
    MessageQueue queue;
    const SharingPlatform sharing(platform, queue);
    platform.Advance(milliseconds(50));
    EXPECT_EQ(sharing.blink_origin(), milliseconds(1234));
}

// The shared game's idle waits last as long as the wrapped platform allows: one that every input
// wakes keeps the game from looking for itself ten times a second.
TEST(SharingPlatform, IdleWaitsAsLongAsTheWrappedPlatformAllows) {
    ScriptedPlatform platform;
    platform.AllowIdleWaits(milliseconds(1000));
    platform.KeyAt(milliseconds(2500), "k");
    MessageQueue queue;
    SharingPlatform sharing(platform, queue);
    Console con(sharing);
    KeyValue key;
    int polls = 0;
    for (; polls < 100 && key.empty(); ++polls)
        key = con.PollKey();
    EXPECT_EQ(key, "k");
    EXPECT_EQ(polls, 4);  // at 0 s, then after idle waits to 1, 2 and 2.5 s
}

TEST(SharingPlatform, TheBellGoesToTheJoinersToo) {
    ScriptedPlatform platform;
    MessageQueue queue;
    SharingPlatform sharing(platform, queue);
    sharing.Bell();
    EXPECT_EQ(platform.bells(), 1);
    const std::vector<WireBytes> messages = queue.TakeAll();
    ASSERT_EQ(messages.size(), 1u);
    const std::optional<HostMessage> bell = DecodeHostMessage(messages[0]);
    ASSERT_TRUE(bell.has_value());
    EXPECT_TRUE(std::holds_alternative<BellMessage>(*bell));
}

// Two keys typed 100 ms apart that came together: the first at once, the second after its
// spacing, and a wait for input lasts until it is due.
TEST(SharingPlatform, SeatKeysComeAsTheyWereTyped) {
    ScriptedPlatform platform;
    platform.KeyAt(std::chrono::hours(1), "x");  // keeps the script going
    MessageQueue queue;
    SharingPlatform sharing(platform, queue);
    ASSERT_TRUE(sharing.SeatKey({"a", 5000}, milliseconds(0)));
    ASSERT_TRUE(sharing.SeatKey({"b", 5100}, milliseconds(0)));
    KeyQueue keys;
    sharing.CollectKeys(keys);
    ASSERT_EQ(keys.Size(), 1u);
    EXPECT_EQ(keys.Pop(), "a");

    // The keys woke the wait: it ends at once.
    sharing.WaitForInput(milliseconds(1000));
    EXPECT_EQ(platform.Now(), milliseconds(0));
    sharing.WaitForInput(milliseconds(1000));
    EXPECT_EQ(platform.Now(), milliseconds(100));
    sharing.CollectKeys(keys);
    ASSERT_EQ(keys.Size(), 1u);
    EXPECT_EQ(keys.Pop(), "b");
}

// A seat key that is due is a key waiting: the game is not idle, and its waits end before they
// begin, as they do for a key of the wrapped platform's own.
TEST(SharingPlatform, ADueSeatKeyIsAKeyWaiting) {
    ScriptedPlatform platform;
    bool idle = false;
    platform.WhenIdle([&](const Screen&) { idle = true; });
    MessageQueue queue;
    SharingPlatform sharing(platform, queue);
    sharing.SeatKey({"a", 0}, milliseconds(0));
    for (int i = 0; i < 3; ++i)
        sharing.WaitForInput(milliseconds(1000));
    EXPECT_FALSE(idle);
    EXPECT_EQ(platform.Now(), milliseconds(0));
    KeyQueue keys;
    sharing.CollectKeys(keys);
    EXPECT_EQ(keys.Pop(), "a");
}

// A key as the game got it, and when.
struct Got {
    KeyValue key;
    Instant at;
    bool operator==(const Got&) const = default;
};

// Collects and waits for input as an idle game does, until `count` keys have come.
std::vector<Got> CollectAsIdle(ScriptedPlatform& platform, SharingPlatform& sharing,
                               std::size_t count) {
    std::vector<Got> got;
    KeyQueue keys;
    for (int turns = 0; turns < 100 && got.size() < count; ++turns) {
        sharing.CollectKeys(keys);
        while (!keys.Empty())
            got.push_back({keys.Pop(), platform.Now()});
        if (got.size() < count)
            sharing.WaitForInput(milliseconds(10'000));
    }
    return got;
}

// Held by the seat's delay, the host's keys come that much later, in the order typed; each wait
// for input ends when the next is due.
TEST(SharingPlatform, HoldsTheHostsKeysByTheSeatsDelay) {
    ScriptedPlatform platform;
    platform.KeyAt(milliseconds(0), "a");
    platform.KeyAt(milliseconds(10), "b");
    platform.KeyAt(std::chrono::hours(1), "x");  // keeps the script going
    MessageQueue queue;
    SharingPlatform sharing(platform, queue);
    sharing.DelayLocalKeys(milliseconds(30));
    EXPECT_EQ(CollectAsIdle(platform, sharing, 2),
              (std::vector<Got>{{"a", milliseconds(30)}, {"b", milliseconds(40)}}));
}

// The host's held keys and the seat's reach the game in the order they fall due, also when one
// look at the keys finds them all due together.
TEST(SharingPlatform, TheHostsHeldKeysAndTheSeatsInTheOrderTheyFallDue) {
    ScriptedPlatform platform;
    platform.KeyAt(milliseconds(0), "a");
    platform.KeyAt(std::chrono::hours(1), "x");
    MessageQueue queue;
    SharingPlatform sharing(platform, queue);
    sharing.DelayLocalKeys(milliseconds(30));
    KeyQueue keys;
    sharing.CollectKeys(keys);  // "a" is held until 30 ms
    EXPECT_TRUE(keys.Empty());
    ASSERT_TRUE(sharing.SeatKey({"s", 1000}, milliseconds(20)));
    ASSERT_TRUE(sharing.SeatKey({"t", 1015}, milliseconds(20)));  // spaced: due at 35 ms
    platform.Advance(milliseconds(50));
    sharing.CollectKeys(keys);
    std::string order;
    while (!keys.Empty())
        order += keys.Pop();
    EXPECT_EQ(order, "sat");
}

// A delay that falls to nothing (the seat left) lets the keys still held out first, in order;
// after them the host's keys pass at once again.
TEST(SharingPlatform, NoDelayAnyMorePassesTheKeysAtOnceAfterTheHeldOnes) {
    ScriptedPlatform platform;
    platform.KeyAt(milliseconds(0), "a");
    platform.KeyAt(milliseconds(5), "b");
    platform.KeyAt(milliseconds(300), "c");
    platform.KeyAt(std::chrono::hours(1), "x");
    MessageQueue queue;
    SharingPlatform sharing(platform, queue);
    sharing.DelayLocalKeys(milliseconds(100));
    KeyQueue keys;
    sharing.CollectKeys(keys);
    EXPECT_TRUE(keys.Empty());
    sharing.DelayLocalKeys(Instant{0});
    EXPECT_EQ(CollectAsIdle(platform, sharing, 3),
              (std::vector<Got>{
                  {"a", milliseconds(100)}, {"b", milliseconds(100)}, {"c", milliseconds(300)}}));
}

// The console's idle waits end when a held key is due, not at their own bound: the game polls at
// 0 s, after waits to 1 and 2 s, when the key comes at 2.5 s, and when it is due.
TEST(SharingPlatform, AnIdleGameLooksAgainWhenAHeldKeyIsDue) {
    ScriptedPlatform platform;
    platform.AllowIdleWaits(milliseconds(1000));
    platform.KeyAt(milliseconds(2500), "k");
    platform.KeyAt(std::chrono::hours(1), "x");
    MessageQueue queue;
    SharingPlatform sharing(platform, queue);
    sharing.DelayLocalKeys(milliseconds(40));
    Console con(sharing);
    KeyValue key;
    int polls = 0;
    for (; polls < 100 && key.empty(); ++polls)
        key = con.PollKey();
    EXPECT_EQ(key, "k");
    EXPECT_EQ(polls, 5);
    EXPECT_EQ(platform.Now(), milliseconds(2540));
}

// A platform with no keyboard and a clock that stands still, for the game's thread to poll as
// fast as it can; it counts the wake-ups, which come from the other thread.
class StillPlatform final : public Platform {
  public:
    Instant Now() override { return Instant{0}; }
    double LocalTimeOfDaySeconds() override { return 0; }
    void SleepUntil(Instant) override {}
    void WaitForInput(Instant) override {}
    void CollectKeys(KeyQueue&) override {}
    void Show(const Screen&) override {}
    void Bell() override {}
    void WakeUp() override { ++wake_ups; }
    std::atomic<int> wake_ups{0};
};

// The network thread gives keys while the game's thread takes them: none is lost or reordered,
// a key that finds the seat full is given again once there is room, and each key taken wakes
// the game.
TEST(SharingPlatform, TakesSeatKeysFromAnotherThread) {
    StillPlatform platform;
    MessageQueue queue;
    SharingPlatform sharing(platform, queue);
    constexpr int kKeys = 500;
    std::thread network([&] {
        for (int i = 0; i < kKeys; ++i) {
            const JoinerKey key{CharacterKey(static_cast<std::uint8_t>(1 + i % 255)), 0};
            while (!sharing.SeatKey(key, milliseconds(0)))
                std::this_thread::yield();
        }
    });
    KeyQueue keys;
    int taken = 0;
    bool in_order = true;
    while (taken < kKeys) {
        sharing.CollectKeys(keys);
        while (!keys.Empty()) {
            in_order =
                in_order && keys.Pop() == CharacterKey(static_cast<std::uint8_t>(1 + taken % 255));
            ++taken;
        }
    }
    network.join();
    EXPECT_TRUE(in_order);
    EXPECT_EQ(taken, kKeys);
    EXPECT_EQ(platform.wake_ups.load(), kKeys);
}

// The seat's keys join the local keyboard's in the one queue: player 2 steps left from the seat,
// then player 1 right from the keyboard.
TEST(SharingPlatform, PlayerTwoPlaysFromTheSeat) {
    using namespace duel_scenario;
    ScriptedPlatform platform;
    MessageQueue queue;
    SharingPlatform sharing(platform, queue);
    platform.TypeWhenIdle("\r");
    platform.WhenIdle([&](const Screen&) { sharing.SeatKey({kLeftKey, 0}, platform.Now()); });
    Screen after_seat;
    platform.AtShow([](const Screen& s) { return FigureAt(s, 14, 76, kPlayer2Glyph); }, {},
                    [&](const Screen& s) { after_seat = s; });
    platform.TypeWhenIdle("d");
    Screen after_local;
    platform.WhenIdle([&](const Screen& s) { after_local = s; });

    Console con(sharing);
    EXPECT_THROW(duel::Match(con), ScriptedPlatform::ScriptUsedUp);
    EXPECT_TRUE(FigureAt(after_seat, 14, 4, kPlayer1Glyph));
    EXPECT_TRUE(FigureAt(after_local, 14, 5, kPlayer1Glyph));
    EXPECT_TRUE(FigureAt(after_local, 14, 76, kPlayer2Glyph));
}

}  // namespace
