// The host's server against real clients on loopback: the joiner's own client, and plain sockets
// for what no well-behaved client sends. The server's callbacks stand in for the game's side: the
// full state it hands out names how many broadcast messages it has seen.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/websocket/host_server.h"
#include "platform/websocket/join_client.h"

// What the leak checker of a sanitizer build leaves alone: OpenSSL's global state, which the
// network library sets up for TLS and never frees, and what the library itself loses when a
// context cannot listen (the address in use). Nothing of the game's own code is in these.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libcrypto.so\nleak:libssl.so\nleak:libwebsockets.so\n";
}

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

constexpr auto kPatience = 5s;

// Waits on a condition that other threads make true, for kPatience at most.
class Watched {
  public:
    template <typename Change>
    void Update(Change change) {
        {
            const std::lock_guard lock(mutex_);
            change();
        }
        changed_.notify_all();
    }
    bool WaitFor(const std::function<bool()>& condition,
                 std::chrono::milliseconds patience = kPatience) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, patience, condition);
    }
    std::mutex& Mutex() { return mutex_; }

  private:
    std::mutex mutex_;
    std::condition_variable changed_;
};

// Whether the calling thread holds off the signals the game handles.
bool GameSignalsBlockedHere() {
    sigset_t mask;
    pthread_sigmask(SIG_BLOCK, nullptr, &mask);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGPIPE, SIGWINCH, SIGCONT, SIGTSTP}) {
        if (sigismember(&mask, signal) != 1) {
            return false;
        }
    }
    return true;
}

// The game's side of the host.
struct HostSide {
    Watched watched;
    int seen = 0;
    int full_states = 0;
    std::vector<std::string> seat_messages;
    std::vector<std::string> log;
    ViewerCounts counts;
    std::vector<std::chrono::nanoseconds> round_trips;  // of the seat's probes
    bool signals_blocked = true;  // on the server's thread, at every broadcast seen

    HostServerCallbacks Callbacks() {
        return {
            .broadcast_seen =
                [this](std::string_view) {
                    const bool blocked = GameSignalsBlockedHere();
                    watched.Update([&] {
                        ++seen;
                        signals_blocked = signals_blocked && blocked;
                    });
                },
            // Only the test of the welcome gives one: the others read the full state first.
            .welcome = {},
            .full_state =
                [this] {
                    std::string state;
                    watched.Update([&] {
                        ++full_states;
                        state = "full " + std::to_string(seen);
                    });
                    return state;
                },
            .seat_message =
                [this](std::string_view message) {
                    watched.Update([&] { seat_messages.emplace_back(message); });
                },
            .viewers_changed =
                [this](const ViewerCounts& now) { watched.Update([&] { counts = now; }); },
            .log =
                [this](std::string_view line) { watched.Update([&] { log.emplace_back(line); }); },
            .seat_round_trip =
                [this](std::chrono::nanoseconds round_trip) {
                    watched.Update([&] { round_trips.push_back(round_trip); });
                },
        };
    }
    bool Logged(std::string_view part) {
        return watched.WaitFor([&] {
            return std::any_of(log.begin(), log.end(), [&](const std::string& line) {
                return line.find(part) != std::string::npos;
            });
        });
    }
};

// A joiner, with what it was sent and how it ended.
class Joiner {
  public:
    Joiner(const JoinUrl& url, JoinOptions options = {})
        : client_(std::make_unique<JoinClient>(
              url,
              JoinCallbacks{
                  .message =
                      [this](std::string_view message) {
                          const bool blocked = GameSignalsBlockedHere();
                          watched_.Update([&] {
                              messages_.emplace_back(message);
                              signals_blocked_ = signals_blocked_ && blocked;
                          });
                      },
                  .ended = [this](const JoinEnd& end) { watched_.Update([&] { end_ = end; }); },
              },
              std::move(options))) {}

    JoinClient& Client() { return *client_; }

    bool WaitForMessages(std::size_t count) {
        return watched_.WaitFor([&] { return messages_.size() >= count; });
    }
    bool WaitForMessage(const std::string& wanted, std::chrono::milliseconds patience = kPatience) {
        return watched_.WaitFor(
            [&] {
                return std::find(messages_.begin(), messages_.end(), wanted) != messages_.end();
            },
            patience);
    }
    std::optional<JoinEnd> WaitForEnd(std::chrono::milliseconds patience = kPatience) {
        watched_.WaitFor([&] { return end_.has_value(); }, patience);
        const std::lock_guard lock(watched_.Mutex());
        return end_;
    }
    // Whether the client's thread held off the game's signals at every message.
    bool SignalsBlocked() {
        const std::lock_guard lock(watched_.Mutex());
        return signals_blocked_;
    }
    std::vector<std::string> Messages() {
        const std::lock_guard lock(watched_.Mutex());
        return messages_;
    }

  private:
    Watched watched_;
    std::vector<std::string> messages_;
    std::optional<JoinEnd> end_;
    bool signals_blocked_ = true;
    std::unique_ptr<JoinClient> client_;
};

// A plain socket to the server, for what no well-behaved client sends.
class RawClient {
  public:
    explicit RawClient(std::uint16_t port) : fd_(socket(AF_INET, SOCK_STREAM, 0)) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        connected_ = connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    }
    ~RawClient() { close(fd_); }
    RawClient(const RawClient&) = delete;
    RawClient& operator=(const RawClient&) = delete;

    void Send(const std::string& bytes) { send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL); }

    // What comes until the server closes, or until nothing has come for `patience`.
    std::string Read(std::chrono::milliseconds patience, bool* closed = nullptr) {
        const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(patience).count();
        timeval wait{static_cast<time_t>(micros / 1000000),
                     static_cast<suseconds_t>(micros % 1000000)};
        setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
        std::string answer;
        char buffer[4096];
        ssize_t got = 0;
        while ((got = recv(fd_, buffer, sizeof buffer, 0)) > 0) {
            answer.append(buffer, static_cast<std::size_t>(got));
        }
        if (closed != nullptr) {
            *closed = got == 0;
        }
        return connected_ ? answer : "(no connection)";
    }

  private:
    int fd_;
    bool connected_ = false;
};

// What a plain socket gets back for the bytes it sends, up to the server's close or a second.
std::string Exchange(std::uint16_t port, const std::string& request) {
    RawClient client(port);
    client.Send(request);
    return client.Read(1s);
}

std::string StatusLine(const std::string& answer) {
    return answer.substr(0, answer.find("\r\n"));
}

std::string Get(std::uint16_t port, const std::string& path) {
    return Exchange(port,
                    "GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n");
}

class HostServerTest : public testing::Test {
  protected:
    void SetUp() override {
        // A folder of its own each time: one left by a run that was killed must not be met.
        std::string folder = (fs::temp_directory_path() / "daxo-host-test-XXXXXX").string();
        ASSERT_NE(mkdtemp(folder.data()), nullptr);
        folder_ = folder;
        fs::create_directories(folder_ / "web");
        std::ofstream(folder_ / "web" / "index.html") << "<p>page</p>";
        std::ofstream(folder_ / "web" / ".secret.html") << "hidden";
        std::ofstream(folder_ / "outside.html") << "outside";
        fs::create_symlink(folder_ / "outside.html", folder_ / "web" / "away.html");
        config_.listen = HostAddress{"127.0.0.1", 0};
        config_.web_folder = (folder_ / "web").string();
        config_.seat_code = NewAccessCode();
        config_.spectator_code = NewAccessCode();
    }
    void TearDown() override {
        server_.reset();
        fs::remove_all(folder_);
    }

    void Start() { server_ = std::make_unique<HostServer>(config_, host_.Callbacks()); }

    JoinUrl Url(const AccessCode& code) const {
        return JoinUrl{false, {"127.0.0.1", server_->Port()}, code};
    }
    JoinUrl SeatUrl() const { return Url(config_.seat_code); }
    JoinUrl SpectatorUrl() const { return Url(config_.spectator_code); }

    bool WaitForCounts(ViewerCounts wanted) {
        return host_.watched.WaitFor([&] { return host_.counts == wanted; });
    }

    fs::path folder_;
    HostServerConfig config_;
    HostSide host_;
    std::unique_ptr<HostServer> server_;
};

TEST_F(HostServerTest, ViewersGetTheFullStateThenEveryBroadcastInOrder) {
    Start();
    Joiner seat(SeatUrl());
    Joiner spectator(SpectatorUrl());
    ASSERT_TRUE(WaitForCounts({true, 1}));
    ASSERT_TRUE(seat.WaitForMessages(1));
    ASSERT_TRUE(spectator.WaitForMessages(1));
    for (const std::string& message :
         std::vector<std::string>{"eins", "zwei", std::string(3000, 'x')}) {
        server_->Broadcast(message);
    }
    ASSERT_TRUE(seat.WaitForMessages(4));
    ASSERT_TRUE(spectator.WaitForMessages(4));
    const std::vector<std::string> expected{"full 0", "eins", "zwei", std::string(3000, 'x')};
    EXPECT_EQ(seat.Messages(), expected);
    EXPECT_EQ(spectator.Messages(), expected);

    // A late joiner's full state already holds what was broadcast before it.
    Joiner late(SpectatorUrl());
    ASSERT_TRUE(late.WaitForMessages(1));
    server_->Broadcast("drei");
    ASSERT_TRUE(late.WaitForMessages(2));
    EXPECT_EQ(late.Messages(), (std::vector<std::string>{"full 3", "drei"}));
}

// Each viewer hears who it is first, once, before its full state; the seat taken again is
// welcomed as the seat again.
TEST_F(HostServerTest, EachViewerIsWelcomedAsWhoItIsBeforeItsFullState) {
    HostServerCallbacks callbacks = host_.Callbacks();
    callbacks.welcome = [](bool seat) { return seat ? "seat" : "spectator"; };
    server_ = std::make_unique<HostServer>(config_, std::move(callbacks));
    auto seat = std::make_unique<Joiner>(SeatUrl());
    Joiner spectator(SpectatorUrl());
    ASSERT_TRUE(WaitForCounts({true, 1}));
    ASSERT_TRUE(seat->WaitForMessages(2));
    ASSERT_TRUE(spectator.WaitForMessages(2));
    server_->Broadcast("eins");
    ASSERT_TRUE(seat->WaitForMessages(3));
    ASSERT_TRUE(spectator.WaitForMessages(3));
    EXPECT_EQ(seat->Messages(), (std::vector<std::string>{"seat", "full 0", "eins"}));
    EXPECT_EQ(spectator.Messages(), (std::vector<std::string>{"spectator", "full 0", "eins"}));

    seat.reset();
    ASSERT_TRUE(WaitForCounts({false, 1}));
    Joiner again(SeatUrl());
    ASSERT_TRUE(again.WaitForMessages(2));
    EXPECT_EQ(again.Messages(), (std::vector<std::string>{"seat", "full 1"}));
}

TEST_F(HostServerTest, OnlyTheSeatsMessagesReachTheGame) {
    Start();
    Joiner seat(SeatUrl());
    Joiner spectator(SpectatorUrl());
    ASSERT_TRUE(WaitForCounts({true, 1}));
    spectator.Client().Send("vom Zuschauer");
    seat.Client().Send("links");
    seat.Client().Send(std::string("\x00\xff", 2));
    ASSERT_TRUE(host_.watched.WaitFor([&] { return host_.seat_messages.size() >= 2; }));
    // The spectator's went first; had it been delivered it would stand before the seat's.
    const std::lock_guard lock(host_.watched.Mutex());
    EXPECT_EQ(host_.seat_messages, (std::vector<std::string>{"links", std::string("\x00\xff", 2)}));
}

// The seat's round trip is measured by the host's own pings, which the joiner's client answers
// by itself, probe after probe (three hundred take 3 s), past the numbers a byte holds; a
// spectator is not probed, and the seat stays and gets its messages as ever.
TEST_F(HostServerTest, TheSeatsRoundTripIsMeasuredByPings) {
    config_.seat_probe_every = 10ms;
    Start();
    Joiner spectator(SpectatorUrl());
    ASSERT_TRUE(WaitForCounts({false, 1}));
    std::this_thread::sleep_for(250ms);
    {
        const std::lock_guard lock(host_.watched.Mutex());
        EXPECT_TRUE(host_.round_trips.empty());
    }
    Joiner seat(SeatUrl());
    ASSERT_TRUE(host_.watched.WaitFor([&] { return host_.round_trips.size() >= 300; }, 15s));
    server_->Broadcast("eins");
    ASSERT_TRUE(seat.WaitForMessages(2));
    EXPECT_EQ(seat.Messages(), (std::vector<std::string>{"full 0", "eins"}));
    const std::lock_guard lock(host_.watched.Mutex());
    for (const std::chrono::nanoseconds round_trip : host_.round_trips) {
        EXPECT_GT(round_trip, 0ns);
        EXPECT_LT(round_trip, 1s) << "on loopback";
    }
}

TEST_F(HostServerTest, WrongCodesAreRefusedAndLogged) {
    Start();
    Joiner wrong(Url(NewAccessCode()));
    const auto end = wrong.WaitForEnd();
    ASSERT_TRUE(end);
    EXPECT_EQ(end->status, 1);
    EXPECT_EQ(end->reason, "the host refused: sent a wrong code");
    EXPECT_TRUE(host_.Logged("sent a wrong code"));
    EXPECT_TRUE(wrong.Messages().empty());
    EXPECT_EQ(host_.full_states, 0);
}

TEST_F(HostServerTest, OneSeatOnlyAndItCanBeTakenAgain) {
    Start();
    auto first = std::make_unique<Joiner>(SeatUrl());
    ASSERT_TRUE(WaitForCounts({true, 0}));
    Joiner second(SeatUrl());
    const auto end = second.WaitForEnd();
    ASSERT_TRUE(end);
    EXPECT_EQ(end->reason, "the host refused: the seat is taken");
    first.reset();
    ASSERT_TRUE(WaitForCounts({false, 0}));
    Joiner again(SeatUrl());
    ASSERT_TRUE(WaitForCounts({true, 0}));
    EXPECT_TRUE(again.WaitForMessage("full 0"));
}

TEST_F(HostServerTest, AtMostEightSpectators) {
    Start();
    std::vector<std::unique_ptr<Joiner>> spectators;
    for (int i = 0; i < 8; ++i) {
        spectators.push_back(std::make_unique<Joiner>(SpectatorUrl()));
    }
    ASSERT_TRUE(WaitForCounts({false, 8}));
    Joiner ninth(SpectatorUrl());
    const auto end = ninth.WaitForEnd();
    ASSERT_TRUE(end);
    EXPECT_EQ(end->reason, "the host refused: no room for more spectators");
    // The seat is not a spectator's place.
    Joiner seat(SeatUrl());
    EXPECT_TRUE(WaitForCounts({true, 8}));
}

// The opening of a WebSocket from a browser's page, as far as the server's answer: 101 or a
// refusal.
std::string UpgradeRequest(std::uint16_t port, const std::string& origin,
                           const std::string& path = "/ws") {
    std::string request = "GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) +
                          "\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                          "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n"
                          "Sec-WebSocket-Version: 13\r\nSec-WebSocket-Protocol: daxo\r\n";
    if (!origin.empty()) {
        request += "Origin: " + origin + "\r\n";
    }
    return request + "\r\n";
}

std::string StatusOf(const std::string& answer) {
    const std::string line = StatusLine(answer);
    return line.substr(std::min(line.size(), line.find(' ') + 1));
}

std::string Upgrade(std::uint16_t port, const std::string& origin,
                    const std::string& path = "/ws") {
    return StatusOf(Exchange(port, UpgradeRequest(port, origin, path)));
}

TEST_F(HostServerTest, OnlyTheHostsOwnPagesMayConnect) {
    Start();
    const std::uint16_t port = server_->Port();
    const std::string own = std::to_string(port);
    for (const std::string& origin : std::vector<std::string>{
             "http://evil.example", "http://evil.example:" + own, "https://127.0.0.1:" + own,
             "http://127.0.0.1:1", "null", "http://127.0.0.1:" + own + ".evil.example"}) {
        EXPECT_EQ(Upgrade(port, origin), "403 Forbidden") << origin;
        EXPECT_TRUE(host_.Logged("a page from " + origin)) << origin;
    }
    for (const std::string& origin :
         std::vector<std::string>{"", "http://127.0.0.1:" + own, "http://localhost:" + own}) {
        EXPECT_EQ(Upgrade(port, origin), "101 Switching Protocols") << origin;
    }
    EXPECT_EQ(Upgrade(port, "", "/elsewhere"), "404 Not Found");
}

TEST_F(HostServerTest, ACodeMustComeSoonAndFewMayWaitForTheirs) {
    config_.code_patience = 1s;
    Start();
    const std::uint16_t port = server_->Port();
    {
        RawClient mute(port);
        mute.Send(UpgradeRequest(port, ""));
        bool closed = false;
        const std::string answer = mute.Read(4s, &closed);
        EXPECT_EQ(StatusOf(answer), "101 Switching Protocols");
        EXPECT_TRUE(closed);
        EXPECT_TRUE(host_.Logged("sent no code"));
    }
    config_.code_patience = 5s;
    server_.reset();
    Start();
    const std::uint16_t again = server_->Port();
    std::vector<std::unique_ptr<RawClient>> waiting;
    for (int i = 0; i < 16; ++i) {
        waiting.push_back(std::make_unique<RawClient>(again));
        waiting.back()->Send(UpgradeRequest(again, ""));
        ASSERT_EQ(StatusOf(waiting.back()->Read(200ms)), "101 Switching Protocols") << i;
    }
    EXPECT_EQ(Upgrade(again, ""), "503 Service Unavailable");
    EXPECT_TRUE(host_.Logged("too many waiting for their code"));
    // One that leaves makes room.
    waiting.pop_back();
    Joiner seat(Url(config_.seat_code));
    EXPECT_TRUE(WaitForCounts({true, 0}));
}

TEST_F(HostServerTest, RuleBreakersAreDroppedAndTheRestGoOn) {
    config_.viewer_limits.messages_per_second = 60;
    Start();
    Joiner spectator(SpectatorUrl());
    {
        Joiner talker(SeatUrl());
        ASSERT_TRUE(WaitForCounts({true, 1}));
        talker.Client().Send(std::string(126, 'k'));
        const auto end = talker.WaitForEnd();
        ASSERT_TRUE(end);
        EXPECT_EQ(end->reason, "the host refused: sent a message over 125 bytes");
    }
    EXPECT_TRUE(host_.Logged("sent a message over 125 bytes"));
    ASSERT_TRUE(WaitForCounts({false, 1}));
    {
        Joiner flooder(SeatUrl());
        ASSERT_TRUE(WaitForCounts({true, 1}));
        for (int i = 0; i < 200; ++i) {
            flooder.Client().Send("k");
        }
        const auto end = flooder.WaitForEnd();
        ASSERT_TRUE(end);
        EXPECT_EQ(end->status, 1);
        // A flooder still sending when the host closes may meet a reset before it reads the
        // close and its reason; the host's log says why all the same.
        EXPECT_TRUE(end->reason == "the host refused: sent more than 60 keys a second" ||
                    end->reason == "the connection to the host was lost")
            << end->reason;
    }
    EXPECT_TRUE(host_.Logged("sent more than 60 keys a second"));
    {
        const std::lock_guard lock(host_.watched.Mutex());
        EXPECT_LE(host_.seat_messages.size(), 60u);
        EXPECT_GE(host_.seat_messages.size(), 50u);
    }
    server_->Broadcast("weiter");
    EXPECT_TRUE(spectator.WaitForMessage("weiter"));
}

TEST_F(HostServerTest, ASlowReaderGetsAFreshFullStateInsteadOfItsBacklog) {
    // Room for a reading viewer that a busy machine holds up for a moment; the one that reads
    // nothing is still 1.5 MB behind.
    config_.backlog_limits.most_bytes = 512 * 1024;
    Start();
    Joiner slow(SpectatorUrl());
    Joiner quick(SpectatorUrl());
    ASSERT_TRUE(slow.WaitForMessages(1));
    ASSERT_TRUE(quick.WaitForMessages(1));
    slow.Client().HoldReading(true);
    constexpr int kMessages = 1500;
    const std::string kilobyte(1024, 'b');
    for (int i = 0; i < kMessages; ++i) {
        server_->Broadcast(kilobyte);
        // At the pace the reading viewer keeps up with, however busy the machine: never more
        // than 64 kB ahead of it.
        if (i % 16 == 0 && i >= 64) {
            ASSERT_TRUE(quick.WaitForMessages(1 + static_cast<std::size_t>(i) - 64));
        }
    }
    server_->Broadcast("last");
    ASSERT_TRUE(quick.WaitForMessage("last"));
    EXPECT_EQ(quick.Messages().size(), kMessages + 2u);
    slow.Client().HoldReading(false);
    // What was broadcast while it lagged is in its fresh full state; what comes after follows.
    // A message broadcast while it still drains is in that full state too, so one is sent until
    // one comes as itself.
    bool after_came = false;
    for (int i = 0; i < 100 && !after_came; ++i) {
        server_->Broadcast("after");
        after_came = slow.WaitForMessage("after", 50ms);
    }
    ASSERT_TRUE(after_came);
    const auto got = slow.Messages();
    const auto fresh = std::find_if(got.begin() + 1, got.end(),
                                    [](const std::string& m) { return m.rfind("full ", 0) == 0; });
    ASSERT_NE(fresh, got.end()) << "no second full state";
    EXPECT_LT(got.size(), kMessages / 2u);
    EXPECT_EQ(got.back(), "after");
    const auto quick_got = quick.Messages();
    EXPECT_EQ(quick_got.front(), "full 0");
    EXPECT_EQ(std::count_if(quick_got.begin(), quick_got.end(),
                            [](const std::string& m) { return m.rfind("full ", 0) == 0; }),
              1);
}

TEST_F(HostServerTest, ASilentViewerIsDroppedAListeningOneIsNot) {
    config_.silence_limit = 2s;
    Start();
    Joiner silent(SpectatorUrl());
    Joiner listening(SpectatorUrl());
    ASSERT_TRUE(silent.WaitForMessages(1));
    ASSERT_TRUE(listening.WaitForMessages(1));
    silent.Client().HoldReading(true);
    ASSERT_TRUE(host_.watched.WaitFor([&] { return host_.counts.spectators == 1; }, 8s));
    EXPECT_TRUE(host_.Logged("silent for 2 s"));
    std::this_thread::sleep_for(3s);
    server_->Broadcast("noch da");
    EXPECT_TRUE(listening.WaitForMessage("noch da"));
    const std::lock_guard lock(host_.watched.Mutex());
    EXPECT_EQ(host_.counts.spectators, 1u);
}

TEST_F(HostServerTest, TheGamesEndReachesEveryJoiner) {
    // Room for all that is sent, so that a reader held up for a moment on a busy machine gets
    // each message as itself rather than a fresh full state.
    config_.backlog_limits.most_bytes = 512 * 1024;
    Start();
    Joiner seat(SeatUrl());
    Joiner spectator(SpectatorUrl());
    // One that reads nothing cannot hear the end; the host ends all the same.
    Joiner stopped(SpectatorUrl());
    ASSERT_TRUE(WaitForCounts({true, 2}));
    ASSERT_TRUE(stopped.WaitForMessages(1));
    stopped.Client().HoldReading(true);
    // At a pace the readers keep up with, so that they get every message as itself.
    for (int i = 0; i < 300; ++i) {
        server_->Broadcast(std::string(1024, 'f'));
        std::this_thread::sleep_for(1ms);
    }
    server_->Broadcast("letztes Bild");
    ASSERT_TRUE(seat.WaitForMessage("letztes Bild"));
    server_->Stop();
    for (Joiner* joiner : {&seat, &spectator}) {
        const auto end = joiner->WaitForEnd();
        ASSERT_TRUE(end);
        EXPECT_EQ(end->status, 0);
        EXPECT_EQ(end->reason, "the game has ended");
    }
}

// The game's last screen and its end go out together: what was broadcast before Stop reaches a
// viewer that reads, before the end does.
TEST_F(HostServerTest, WhatCameBeforeTheEndIsHeardBeforeIt) {
    Start();
    Joiner seat(SeatUrl());
    Joiner spectator(SpectatorUrl());
    ASSERT_TRUE(WaitForCounts({true, 1}));
    ASSERT_TRUE(seat.WaitForMessages(1));
    ASSERT_TRUE(spectator.WaitForMessages(1));
    server_->Broadcast("vorletztes Bild");
    server_->Broadcast("letztes Bild");
    server_->Stop();
    for (Joiner* joiner : {&seat, &spectator}) {
        const auto end = joiner->WaitForEnd();
        ASSERT_TRUE(end);
        EXPECT_EQ(end->status, 0);
        const std::vector<std::string> messages = joiner->Messages();
        ASSERT_GE(messages.size(), 2u);
        EXPECT_EQ(messages[messages.size() - 2], "vorletztes Bild");
        EXPECT_EQ(messages.back(), "letztes Bild");
    }
}

TEST_F(HostServerTest, AHostThatIsNotThereIsReportedInOneLine) {
    Start();
    const JoinUrl url = SeatUrl();
    server_.reset();
    Joiner joiner(url);
    const auto end = joiner.WaitForEnd();
    ASSERT_TRUE(end);
    EXPECT_EQ(end->status, 1);
    EXPECT_EQ(end->reason.rfind("cannot reach 127.0.0.1:" + std::to_string(url.address.port), 0),
              0u)
        << end->reason;
    EXPECT_EQ(end->reason.find('\n'), std::string::npos);
}

TEST_F(HostServerTest, ServesThePagesFilesAndNothingElse) {
    Start();
    const std::uint16_t port = server_->Port();
    const std::string page = Get(port, "/");
    EXPECT_EQ(StatusLine(page), "HTTP/1.1 200 OK");
    EXPECT_NE(page.find("<p>page</p>"), std::string::npos);
    EXPECT_NE(page.find("text/html"), std::string::npos);
    for (const std::string& path :
         std::vector<std::string>{"/.secret.html", "/away.html", "/../outside.html",
                                  "/%2e%2e/outside.html", "/nothing.html", "/ws"}) {
        const std::string answer = Get(port, path);
        EXPECT_EQ(answer.find("outside"), std::string::npos) << path;
        EXPECT_EQ(answer.find("hidden"), std::string::npos) << path;
        EXPECT_NE(StatusLine(answer).find(" 40"), std::string::npos)
            << path << ": " << StatusLine(answer);
    }
}

TEST_F(HostServerTest, AnOversizeRequestHeadGetsNothing) {
    Start();
    const std::string big =
        "GET / HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Filler: " + std::string(5000, 'a') +
        "\r\nConnection: close\r\n\r\n";
    EXPECT_EQ(Exchange(server_->Port(), big).find("<p>page</p>"), std::string::npos);
    const std::string fitting =
        "GET / HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Filler: " + std::string(3000, 'a') +
        "\r\nConnection: close\r\n\r\n";
    EXPECT_NE(Exchange(server_->Port(), fitting).find("<p>page</p>"), std::string::npos);
}

TEST_F(HostServerTest, ADepartedViewerEndsNothingAndTheGamesSignalsStayItsOwn) {
    struct sigaction before {};
    struct sigaction default_pipe {};
    default_pipe.sa_handler = SIG_DFL;
    sigaction(SIGPIPE, &default_pipe, &before);
    Start();
    struct sigaction now {};
    sigaction(SIGPIPE, nullptr, &now);
    EXPECT_EQ(now.sa_handler, SIG_DFL);
    {
        Joiner gone(SpectatorUrl());
        ASSERT_TRUE(gone.WaitForMessages(1));
        gone.Client().HoldReading(true);
        for (int i = 0; i < 200; ++i) {
            server_->Broadcast(std::string(1024, 'p'));
        }
    }
    // Writing on to the closed connection would have ended this test by SIGPIPE.
    for (int i = 0; i < 200; ++i) {
        server_->Broadcast(std::string(1024, 'p'));
    }
    Joiner next(SpectatorUrl());
    EXPECT_TRUE(next.WaitForMessages(1));
    sigaction(SIGPIPE, &before, nullptr);
    // Neither the server's thread nor the client's takes a signal meant for the game.
    EXPECT_FALSE(GameSignalsBlockedHere()) << "the test's own thread takes them";
    const std::lock_guard lock(host_.watched.Mutex());
    EXPECT_GT(host_.seen, 0);
    EXPECT_TRUE(host_.signals_blocked);
    EXPECT_TRUE(next.SignalsBlocked());
}

TEST_F(HostServerTest, TheHostSpeaksTlsWithACertificateAndKey) {
    const fs::path cert = folder_ / "cert.pem";
    const fs::path key = folder_ / "key.pem";
    const std::string make =
        "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=127.0.0.1"
        " -addext subjectAltName=IP:127.0.0.1 -keyout " +
        key.string() + " -out " + cert.string() + " >/dev/null 2>&1";
    if (std::system(make.c_str()) != 0) {
        GTEST_SKIP() << "openssl cannot make a certificate here";
    }
    config_.cert_file = cert.string();
    config_.key_file = key.string();
    Start();
    JoinUrl url = SpectatorUrl();
    url.tls = true;
    Joiner secure(url, {.allow_self_signed = true});
    EXPECT_TRUE(secure.WaitForMessage("full 0"));
    server_->Broadcast("geheim");
    EXPECT_TRUE(secure.WaitForMessage("geheim"));
    // Without TLS there is no way in; nor for a joiner that trusts only known certificates.
    Joiner plain(SpectatorUrl());
    ASSERT_TRUE(plain.WaitForEnd());
    EXPECT_EQ(plain.WaitForEnd()->status, 1);
    Joiner wary(url);
    ASSERT_TRUE(wary.WaitForEnd());
    EXPECT_EQ(wary.WaitForEnd()->status, 1);
    EXPECT_TRUE(wary.Messages().empty());
}

TEST_F(HostServerTest, AWrongCertificateIsOneLine) {
    config_.cert_file = (folder_ / "missing.pem").string();
    config_.key_file = (folder_ / "missing.key").string();
    try {
        Start();
        FAIL() << "a server started without its certificate";
    } catch (const HostServerError& error) {
        EXPECT_EQ(std::string(error.what()).find('\n'), std::string::npos);
        EXPECT_NE(std::string(error.what()).find("certificate"), std::string::npos) << error.what();
    }
}

TEST_F(HostServerTest, ListensOnANamedAddress) {
    config_.listen.host = "localhost";
    Start();
    Joiner joiner(JoinUrl{false, {"localhost", server_->Port()}, config_.spectator_code});
    EXPECT_TRUE(joiner.WaitForMessage("full 0"));
    config_.listen = HostAddress{"nosuchhost.invalid", 0};
    try {
        HostServer unknown(config_, {});
        FAIL() << "listened on an unknown name";
    } catch (const HostServerError& error) {
        EXPECT_EQ(std::string(error.what()),
                  "cannot listen on nosuchhost.invalid:0: no such address");
    }
}

TEST_F(HostServerTest, ListensAndJoinsOverIpv6Loopback) {
    config_.listen.host = "::1";
    try {
        Start();
    } catch (const HostServerError&) {
        GTEST_SKIP() << "no IPv6 loopback here";
    }
    Joiner joiner(JoinUrl{false, {"::1", server_->Port()}, config_.seat_code});
    EXPECT_TRUE(joiner.WaitForMessage("full 0"));
    // The server listens on ::1 alone: its port on IPv4's loopback takes nobody.
    RawClient elsewhere(server_->Port());
    EXPECT_EQ(elsewhere.Read(100ms), "(no connection)");
}

TEST_F(HostServerTest, AnAddressInUseIsOneLine) {
    Start();
    config_.listen.port = server_->Port();
    try {
        HostServer second(config_, {});
        FAIL() << "a second server listened on the same port";
    } catch (const HostServerError& error) {
        EXPECT_EQ(std::string(error.what()),
                  "cannot listen on 127.0.0.1:" + std::to_string(server_->Port()));
    }
}

}  // namespace
