// Hosting and joining put together, on loopback: the host session around a platform of the
// test's own, and a joiner session at the other end; the lobby's lines, the web folder a host
// serves, and where a joiner's last line goes.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "console/console.h"
#include "console/errors.h"
#include "hosting/joined_game.h"
#include "hosting/web_folder.h"
#include "platform/network/screen_update.h"
#include "platform/network/wire_messages.h"
#include "platform/realtime_clock.h"
#include "platform/sharing/host_lobby.h"
#include "platform/sharing/host_session.h"
#include "platform/sharing/join_session.h"

namespace {

using namespace std::chrono_literals;

// The bound on the waiting loops of these tests. They return as soon as their condition holds, so
// a run that goes well does not spend it; a failing one gives up here instead of hanging.
constexpr auto kPatience = 10s;

// A platform on the real clock whose keyboard the test types on; its waits end when woken.
class TypedPlatform final : public Platform {
  public:
    // Puts the key in under the lock and lets the lock go before WakeUp(), which takes the same
    // mutex. std::mutex is not recursive, so calling WakeUp() inside the inner block would
    // deadlock.
    void Type(const KeyValue& key) {
        {
            const std::lock_guard lock(mutex_);
            keys_.push_back(key);
        }
        WakeUp();
    }

    Instant Now() override { return MonotonicNow(); }
    double LocalTimeOfDaySeconds() override { return 0; }
    void SleepUntil(Instant deadline) override { SleepUntilMonotonic(deadline); }
    // The deadline is on the Instant clock while the condition variable waits on steady_clock, so
    // the time still left is carried over from one to the other. A deadline already past gives an
    // `until` in the past, and the wait ends at once.
    void WaitForInput(Instant deadline) override {
        std::unique_lock lock(mutex_);
        const auto until = std::chrono::steady_clock::now() + (deadline - Now());
        // The predicate also sees a wake or a key that came before the wait began, so neither is
        // lost. Keys stay in keys_ until CollectKeys() takes them, and until then further waits
        // return immediately; a bare wake ends one wait, as woke_ is cleared below.
        woken_.wait_until(lock, until, [&] { return woke_ || !keys_.empty(); });
        woke_ = false;
    }
    // Hands the typed keys over in the order they were typed and empties the store, so a key is
    // delivered once. The loss is looked at first: keys still waiting when Lose() is called are
    // not delivered, and later calls throw again because lost_ is not reset.
    void CollectKeys(KeyQueue& queue) override {
        const std::lock_guard lock(mutex_);
        if (lost_)
            throw PlatformLost{"the window was closed"};
        for (const KeyValue& key : keys_)
            queue.Push(key);
        keys_.clear();
    }
    void Show(const Screen&) override {}
    void Bell() override {}
    void WakeUp() override {
        {
            const std::lock_guard lock(mutex_);
            woke_ = true;
        }
        woken_.notify_all();
    }
    // The person at it has gone: the next look at the keys says so.
    void Lose() {
        {
            const std::lock_guard lock(mutex_);
            lost_ = true;
        }
        // Ends a wait in progress, so that the loop at this platform gets to CollectKeys() and
        // meets the exception without sitting out its deadline.
        WakeUp();
    }

  private:
    std::mutex mutex_;
    std::condition_variable woken_;
    std::deque<KeyValue> keys_;
    bool woke_ = false;
    bool lost_ = false;
};

// What a joiner has seen, gathered on the test's thread.
class Watcher {
  public:
    // The session's callback does no more than notify; the news itself is fetched by WaitFor() on
    // the thread that calls it. That is why screen_ and end_ need no lock.
    explicit Watcher(const JoinUrl& url)
        : session_(
              url, [this] { woken_.notify_all(); }, [] { return MonotonicNow(); }) {}

    // Polls the session's news until `done` holds for what was seen, or the patience runs out.
    bool WaitFor(const std::function<bool()>& done) {
        const auto deadline = std::chrono::steady_clock::now() + kPatience;
        for (;;) {
            // The same screen_ goes into each poll, so the picture builds up over successive calls
            // of WaitFor() too.
            const JoinNews news = session_.TakeNews(screen_, MonotonicNow());
            // Kept once seen: a later poll that brings no end must not wipe out the one already
            // reported.
            if (news.end)
                end_ = news.end;
            // Asked before the deadline is looked at, so news taken in the last round still
            // counts.
            if (done())
                return true;
            if (std::chrono::steady_clock::now() >= deadline)
                return false;
            std::unique_lock lock(mutex_);
            // The callback notifies without holding the mutex, so a notification can fall between
            // TakeNews() and this wait and be missed. The 20 ms cap turns that into a short delay;
            // a spurious wake costs just one more poll.
            woken_.wait_for(lock, 20ms);
        }
    }

    JoinSession& session() { return session_; }
    const Screen& screen() const { return screen_; }
    const std::optional<JoinEnd>& end() const { return end_; }

  private:
    std::mutex mutex_;
    std::condition_variable woken_;
    // Declared after woken_, which its callback uses. Members are destroyed in reverse order, so
    // the session goes while the condition variable still exists.
    JoinSession session_;
    Screen screen_;
    std::optional<JoinEnd> end_;
};

// Reads a row from column 1 and cuts the blanks at its end. On a blank row find_last_not_of gives
// npos, and npos + 1 wraps to 0, so the result is the empty string.
std::string RowText(const Screen& screen, int row) {
    std::string text;
    for (int column = 1; column <= kColumns; ++column)
        text += static_cast<char>(screen.cell(row, column).character);
    return text.substr(0, text.find_last_not_of(' ') + 1);
}

// Searches row by row, so a text broken across two rows is not found.
bool ScreenHolds(const Screen& screen, const std::string& part) {
    for (int row = 1; row <= screen.rows(); ++row) {
        if (RowText(screen, row).find(part) != std::string::npos)
            return true;
    }
    return false;
}

// Gives each test a running host with fresh codes and a count of its guests. A test that needs
// other settings changes config_ and calls Host() again, which replaces the session made in the
// constructor.
class HostingTest : public testing::Test {
  protected:
    HostingTest() {
        // Port 0 asks the system for a free port, so tests running side by side do not collide.
        // The real number is known only to the session; see Url().
        config_.listen = HostAddress{"127.0.0.1", 0};
        config_.seat_code = NewAccessCode();
        config_.spectator_code = NewAccessCode();
        Host(FairKeys::Off);
    }

    // A host session anew, in place of the one before.
    void Host(FairKeys fair_keys) {
        // The old session is destroyed before the new one is built. Without this line make_unique
        // would run first, and for a while two sessions would share platform_ and write to
        // guests_.
        session_.reset();
        session_ = std::make_unique<HostSession>(
            platform_, config_,
            HostSessionCallbacks{.viewers_changed =
                                     [this](const ViewerCounts& counts) {
                                         // Stored for the test's thread, which polls guests_
                                         // through Eventually() instead of being called back.
                                         guests_.seat = counts.seat;
                                         guests_.spectators = static_cast<int>(counts.spectators);
                                     },
                                 .log = {},
                                 .seat_delay_measured = {}},
            fair_keys);
    }

    // Asks the running session for its port, as the configured one is 0. A link made before
    // another call of Host() leads to the session that is gone.
    JoinUrl Url(const AccessCode& code) const {
        return JoinUrl{false, {"127.0.0.1", session_->Port()}, code};
    }
    bool WaitForSeat() {
        return Eventually([&] { return guests_.seat.load(); });
    }
    // Tries the condition on the calling thread about every 5 ms, and first of all before any
    // sleep. The condition must therefore be able to read what the session's threads write, as the
    // atomic load in WaitForSeat() does.
    static bool Eventually(const std::function<bool()>& condition) {
        const auto deadline = std::chrono::steady_clock::now() + kPatience;
        while (!condition()) {
            if (std::chrono::steady_clock::now() >= deadline)
                return false;
            std::this_thread::sleep_for(5ms);
        }
        return true;
    }

    TypedPlatform platform_;
    HostServerConfig config_;
    LobbyGuests guests_;
    // Last, so that it is destroyed first: it works on platform_ and its callback writes to
    // guests_, and both must outlive it.
    std::unique_ptr<HostSession> session_;
};

// Takes one host through the whole course: lobby, Open(), play, End(). The lobby is drawn on the
// same console as the game, so what tells the two apart for the joiners is the call of Open().
TEST_F(HostingTest, TheLobbyStaysTheHostsTheGameIsEverybodys) {
    Watcher seat(Url(config_.seat_code));
    ASSERT_TRUE(WaitForSeat());
    Console con(session_->platform());
    const LobbyLinks links{"http://127.0.0.1/#seat", "http://127.0.0.1/#spectators", false};
    // A key of the seat's in the lobby is not the game's.
    seat.session().SendKeys({"a"}, 1);
    const auto deadline_a = std::chrono::steady_clock::now() + kPatience;
    // Waits until the session has counted the key as come before the opening. If the test went on
    // sooner, "a" could arrive after Open() and turn up in front of the keys expected further
    // down.
    while (session_->keys_before_open() < 1 && std::chrono::steady_clock::now() < deadline_a)
        std::this_thread::sleep_for(5ms);
    ASSERT_EQ(session_->keys_before_open(), 1);
    // Typed ahead: the key waits in platform_ until the lobby collects it, so RunLobby() can run
    // on this thread and still come to its end.
    platform_.Type("\r");
    RunLobby(con, links, guests_);
    session_->Open();
    con.PrintText("Anpfiff", LineEnd::Yes);
    con.Show();
    ASSERT_TRUE(seat.WaitFor([&] { return RowText(seat.screen(), 1) == "Anpfiff"; }));
    EXPECT_TRUE(SameScreen(seat.screen(), con.screen()));
    // "#seat" stands in the lobby's links, so finding it here would mean that the lobby's picture
    // had reached the joiner.
    EXPECT_FALSE(ScreenHolds(seat.screen(), "#seat"));

    // The seat's keys reach the game once it runs, spaced as typed.
    seat.session().SendKeys({"b", ExtendedKey(ScanCode::kUp)}, 1000);
    std::vector<KeyValue> keys;
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    while (keys.size() < 2 && std::chrono::steady_clock::now() < deadline) {
        // PollKey() gives an empty key when none is there yet, so the loop asks again until two
        // have come or the patience is spent.
        if (KeyValue key = con.PollKey(); !key.empty())
            keys.push_back(key);
    }
    // Also shows that the lobby's "a" was dropped and not merely held back: it would have been the
    // first of the two.
    EXPECT_EQ(keys, (std::vector<KeyValue>{"b", ExtendedKey(ScanCode::kUp)}));

    // A spectator who comes late gets the whole screen; the end reaches both with the last one.
    Watcher spectator(Url(config_.spectator_code));
    // Nothing is shown between the spectator's joining and this check, so the picture can come
    // only from the state sent on joining, not from a later change.
    ASSERT_TRUE(spectator.WaitFor([&] { return SameScreen(spectator.screen(), con.screen()); }));
    con.PrintText("Abpfiff", LineEnd::Yes);
    con.Show();
    // Called right after Show(), with no wait between, so that the last picture and the end follow
    // each other closely. The comparison below then shows that the end did not overtake the
    // picture.
    session_->End();
    for (Watcher* joiner : {&seat, &spectator}) {
        ASSERT_TRUE(joiner->WaitFor([&] { return joiner->end().has_value(); }));
        EXPECT_EQ(joiner->end()->status, 0);
        EXPECT_EQ(joiner->end()->reason, "the game has ended");
        EXPECT_TRUE(SameScreen(joiner->screen(), con.screen()));
    }
}

// The seat's delay is measured while a seat is there, and afresh for the next; held back by it,
// the host's own keys still reach the game.
TEST_F(HostingTest, TheSeatsDelayIsMeasuredWhileItIsThere) {
    // Has to be set before Host(), since a session is given its configuration when it is made.
    // Probing every 20 ms keeps the wait for a first measurement short.
    config_.seat_probe_every = 20ms;
    Host(FairKeys::On);
    EXPECT_EQ(session_->seat_delay(), std::nullopt);
    // Held by pointer so that the seat can leave in the middle of the test, by reset().
    auto seat = std::make_unique<Watcher>(Url(config_.seat_code));
    ASSERT_TRUE(Eventually([&] { return session_->seat_delay().has_value(); }));
    EXPECT_LT(*session_->seat_delay(), 500ms) << "on loopback";
    session_->Open();
    Console con(session_->platform());
    // Goes in at the host's own platform and is read back through the session's, which may hold it
    // for a time. Hence the loop below instead of a single poll.
    platform_.Type("h");
    KeyValue key;
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    while (key.empty() && std::chrono::steady_clock::now() < deadline)
        key = con.PollKey();
    EXPECT_EQ(key, "h");
    seat.reset();
    ASSERT_TRUE(Eventually([&] { return !guests_.seat; }));
    // Read without waiting: once the guests say the seat is empty, the old delay must be gone
    // already, or the lobby could show it beside an absent player.
    EXPECT_EQ(session_->seat_delay(), std::nullopt);
    // The same code opens the seat again after the first joiner has left, and a new value can come
    // only from measuring this one.
    Watcher again(Url(config_.seat_code));
    ASSERT_TRUE(Eventually([&] { return session_->seat_delay().has_value(); }));
}

TEST(HostLobby, NamesTheLinksTheCommandsAndTheGuests) {
    const LobbyLinks web{"http://h:1/#s", "http://h:1/#z", true};
    const std::vector<std::string> with_page = LobbyLines(web, true, 2);
    const std::vector<std::string> expected = {
        "DAXO im Netz",
        "",
        "Spieler 2 im Browser:",
        "  http://h:1/#s",
        "Spieler 2 im Terminal:",
        "  daxo --join http://h:1/#s",
        "",
        "Zuschauer im Browser:",
        "  http://h:1/#z",
        "Zuschauer im Terminal:",
        "  daxo --join http://h:1/#z",
        "",
        "Spieler 2: dabei",
        "Zuschauer: 2",
        "",
        "Enter: Spiel starten",
    };
    EXPECT_EQ(with_page, expected);

    // Once measured, the seat's delay stands beside it.
    std::vector<std::string> measured = expected;
    // Index 12 is the seat's line, counting the blank lines from 0. The escape needs no break in
    // the literal because the "g" after it is no hexadecimal digit; a letter from a to f would be
    // read as part of it.
    measured[12] = "Spieler 2: dabei (Verz\x94gerung 23 ms)";
    EXPECT_EQ(LobbyLines(web, true, 2, 23), measured);
    // A delay given for an empty seat is left out, so the caller need not clear it first.
    EXPECT_EQ(LobbyLines(web, false, 2, 23)[12], "Spieler 2: noch nicht da");

    // Without the web page a browser cannot join: only the commands are offered.
    LobbyLinks plain = web;
    // Set on a copy, with the links unchanged, so that the differences below come from this flag
    // alone and from the guests.
    plain.web_page = false;
    const std::vector<std::string> without = LobbyLines(plain, false, 0);
    for (const std::string& line : without)
        EXPECT_EQ(line.find("Browser"), std::string::npos) << line;
    EXPECT_NE(std::find(without.begin(), without.end(), "  daxo --join http://h:1/#s"),
              without.end());
    EXPECT_NE(std::find(without.begin(), without.end(), "Spieler 2: noch nicht da"), without.end());
    for (const std::string& line : without)
        EXPECT_LE(line.size(), 80u) << line;
}

// has_page is passed in as a function, so the order of preference is tried without a folder on the
// disk.
TEST(WebFolder, TheNamedOneThenTheBuildsThenTheInstalledOne) {
    struct Case {
        std::string named;
        std::string program;
        std::vector<std::string> with_page;
        std::string expected;
    };
    // A named folder wins unasked: "mine" is not in with_page and is still the answer. Otherwise
    // the folder beside the program's own is tried, its name with "-web" added: /src/build/daxo
    // leads to /src/build-web. For /usr/games/daxo that one has no page, so the installed folder
    // follows, and with no page there either the result is empty.
    const Case cases[] = {
        {"mine", "/src/build/daxo", {"/src/build-web", kInstalledWebFolder}, "mine"},
        {"", "/src/build/daxo", {"/src/build-web", kInstalledWebFolder}, "/src/build-web"},
        {"", "/src/build/daxo", {kInstalledWebFolder}, kInstalledWebFolder},
        {"", "/usr/games/daxo", {kInstalledWebFolder}, kInstalledWebFolder},
        {"", "/usr/games/daxo", {}, ""},
        {"", "", {kInstalledWebFolder}, kInstalledWebFolder},
    };
    for (const Case& c : cases) {
        const auto has_page = [&](const std::string& folder) {
            return std::find(c.with_page.begin(), c.with_page.end(), folder) != c.with_page.end();
        };
        EXPECT_EQ(WebFolderFor(c.named, c.program, has_page), c.expected) << c.program;
    }
}

// The browser's links stand in the lobby only where the page the host serves can join: a page
// without the viewer would start a game of its own.
TEST(WebFolder, OffersTheBrowserOnlyWithTheViewer) {
    // The random suffix keeps runs at the same time out of each other's folder.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() /
        ("daxo-web-folder-" + std::to_string(std::random_device{}()));
    std::filesystem::create_directories(folder);
    // The stream is a temporary that closes at the end of the statement, so the file is complete
    // before the next check looks for it.
    const auto put = [&](const char* name) { std::ofstream(folder / name) << "x"; };
    EXPECT_FALSE(WebFolderHasViewer(folder.string()));
    put("index.html");
    put("daxo.js");
    put("daxo.wasm");
    EXPECT_FALSE(WebFolderHasViewer(folder.string()));
    put("viewer.js");
    EXPECT_FALSE(WebFolderHasViewer(folder.string()));
    put("viewer.wasm");
    EXPECT_TRUE(WebFolderHasViewer(folder.string()));
    // With both viewer files still there, the missing index.html alone must turn the answer round.
    std::filesystem::remove(folder / "index.html");
    EXPECT_FALSE(WebFolderHasViewer(folder.string()));
    EXPECT_FALSE(WebFolderHasViewer(""));
    // Reached even when a check fails, because the checks above are EXPECTs, which do not leave
    // the test.
    std::filesystem::remove_all(folder);
}

TEST_F(HostingTest, AJoinerTakesTheBlinkPhaseFromEachFullStateOnly) {
    Console con(session_->platform());
    session_->Open();
    con.PrintText("Anpfiff", LineEnd::Yes);
    con.Show();

    // Needed because `follow` is handed to RunJoinedGame() on other threads while this one reads
    // the phases.
    std::mutex mutex;
    std::vector<int> phases;  // under mutex
    const BlinkFollower follow = [&](int phase_ms) {
        const std::lock_guard lock(mutex);
        phases.push_back(phase_ms);
    };
    // Returns a copy made under the lock, so callers can count and loop over it without holding
    // the mutex.
    const auto phases_seen = [&] {
        const std::lock_guard lock(mutex);
        return phases;
    };
    const auto wait_for_phases = [&](std::size_t count) {
        const auto deadline = std::chrono::steady_clock::now() + kPatience;
        while (phases_seen().size() < count && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(5ms);
        // Equality, not "at least": the loop also ends when there are too many, and a phase too
        // many must fail.
        return phases_seen().size() == count;
    };

    // The seat's window is closed; a spectator who comes later gets a full state, and a phase, of
    // his own.
    TypedPlatform first_platform;
    Screen first_screen;
    std::optional<JoinEnd> first_end;
    // RunJoinedGame() returns only when the joined game is over, so it gets a thread. first_end
    // and first_screen belong to that thread until join().
    std::thread first([&] {
        first_end = RunJoinedGame(first_platform, Url(config_.seat_code), first_screen, follow);
    });
    ASSERT_TRUE(wait_for_phases(1));
    // Done after the first phase has come, so the seat surely had its full state before its window
    // closes.
    first_platform.Lose();
    first.join();
    ASSERT_TRUE(first_end.has_value());
    // A lost window ends with status 1, unlike the host's own end, which gives 0 further down.
    EXPECT_EQ(first_end->status, 1);

    TypedPlatform platform;
    Screen screen;
    JoinEnd end;
    std::thread joiner(
        [&] { end = RunJoinedGame(platform, Url(config_.spectator_code), screen, follow); });
    // The count runs over both joiners: one phase from the seat before, one from this spectator.
    ASSERT_TRUE(wait_for_phases(2));
    // A change after the full state brings no phase of its own.
    con.PrintText("Abpfiff", LineEnd::Yes);
    con.Show();
    session_->End();
    joiner.join();
    EXPECT_EQ(end.status, 0);
    EXPECT_TRUE(SameScreen(screen, con.screen()));
    for (const int phase : phases_seen()) {
        EXPECT_GE(phase, 0);
        EXPECT_LT(phase, kBlinkPeriodMs);
    }
    // Checked after join(), when no further phase can come in: the picture with "Abpfiff" has
    // arrived by then and has added none.
    EXPECT_EQ(phases_seen().size(), 2U);
}

TEST(JoinedGame, TheLastLineGoesBelowThePicture) {
    struct Case {
        int last_row_used;  // 0: a blank screen
        bool graphics;
        int row;
        int column;
        bool line_feed;
    };
    // The cursor goes to column 1 of the row after the last one used: 3 gives 4, 24 gives 25. When
    // row 25 itself is used there is none below, so the cursor goes to the end of that row and a
    // line feed is asked for. Graphics do the same at row 30, even with no text on the screen.
    const Case cases[] = {
        {0, false, 1, 1, false},         {3, false, 4, 1, false},       {24, false, 25, 1, false},
        {25, false, 25, kColumns, true}, {0, true, 30, kColumns, true},
    };
    for (const Case& c : cases) {
        Screen screen;
        if (c.graphics)
            screen.EnterGraphics();
        if (c.last_row_used > 0)
            screen.SetCell(c.last_row_used, 40, {'x', 0x07});
        // Starts out visible, so that the check for a hidden cursor below tests the call and not
        // the starting state.
        screen.SetCursor({1, 1, true, CursorShape::Underline});
        EXPECT_EQ(PlaceCursorBelowPicture(screen), c.line_feed) << c.last_row_used;
        EXPECT_EQ(screen.cursor().row, c.row) << c.last_row_used;
        EXPECT_EQ(screen.cursor().column, c.column) << c.last_row_used;
        EXPECT_FALSE(screen.cursor().visible);
    }
    // A coloured blank shows: a bar of background on row 10 is the picture's last row.
    Screen bar;
    bar.SetCell(10, 1, {' ', 0x40});
    PlaceCursorBelowPicture(bar);
    EXPECT_EQ(bar.cursor().row, 11);
}

}  // namespace
