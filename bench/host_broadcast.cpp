// The host's server seen from the game's thread: what one Broadcast costs the game with nobody
// watching (the peer the others are set beside), with the seat and eight spectators reading, and
// with one of them no longer reading; and how soon a message reaches a reading spectator on
// loopback.
//
// The messages are the size of a ball step on the wire (8 bytes) and come every millisecond, a
// ball's pace and more; the full state is 14.5 kB, the largest one the wire makes.
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "clock.h"
#include "platform/websocket/host_server.h"
#include "platform/websocket/join_client.h"
#include "samples.h"
#include "table.h"

namespace {

constexpr int kMessages = 5000;
constexpr Ns kEvery = kMs;
constexpr std::size_t kFullState = 14500;

// A reading joiner that notes when each numbered message came.
class TimedJoiner {
  public:
    explicit TimedJoiner(const JoinUrl& url)
        : arrivals_(kMessages, 0),
          client_(url, {.message = [this](std::string_view message) { Arrived(message); },
                        .ended = {}}) {}

    JoinClient& Client() { return client_; }
    bool Started() const { return started_; }
    std::vector<Ns> Arrivals() {
        const std::lock_guard lock(mutex_);
        return arrivals_;
    }

  private:
    void Arrived(std::string_view message) {
        const Ns now = Now();
        started_ = true;
        if (message.size() != 8) {
            return;
        }
        int number = 0;
        std::copy_n(message.data(), sizeof number, reinterpret_cast<char*>(&number));
        const std::lock_guard lock(mutex_);
        if (number >= 0 && number < kMessages) {
            arrivals_[static_cast<std::size_t>(number)] = now;
        }
    }

    std::mutex mutex_;
    std::vector<Ns> arrivals_;
    std::atomic<bool> started_{false};
    JoinClient client_;
};

struct Run {
    Samples call_ns;
    Samples delivery_ns;
};

// viewers: how many join (the first as the seat); held: whether the last one stops reading.
Run Measure(int viewers, bool held) {
    HostServerConfig config;
    config.listen = HostAddress{"127.0.0.1", 0};
    config.seat_code = NewAccessCode();
    config.spectator_code = NewAccessCode();
    HostServerCallbacks callbacks;
    callbacks.full_state = [] { return std::string(kFullState, 's'); };
    HostServer server(config, callbacks);
    std::vector<std::unique_ptr<TimedJoiner>> joiners;
    for (int i = 0; i < viewers; ++i) {
        const AccessCode code = i == 0 ? config.seat_code : config.spectator_code;
        joiners.push_back(
            std::make_unique<TimedJoiner>(JoinUrl{false, {"127.0.0.1", server.Port()}, code}));
    }
    for (const auto& joiner : joiners) {
        while (!joiner->Started()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    if (held) {
        joiners.back()->Client().HoldReading(true);
    }
    Run run;
    std::vector<Ns> sent(kMessages);
    Ns next = Now();
    for (int i = 0; i < kMessages; ++i) {
        std::string message(8, '\0');
        std::copy_n(reinterpret_cast<const char*>(&i), sizeof i, message.data());
        next += kEvery;
        while (Now() < next) {
        }
        sent[static_cast<std::size_t>(i)] = Now();
        server.Broadcast(std::move(message));
        run.call_ns.Add(static_cast<double>(Now() - sent[static_cast<std::size_t>(i)]));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    if (viewers > 0) {
        // The first spectator reads throughout (or the seat, when it is alone).
        const auto arrivals = joiners[viewers > 1 ? 1 : 0]->Arrivals();
        for (int i = 0; i < kMessages; ++i) {
            const Ns came = arrivals[static_cast<std::size_t>(i)];
            if (came != 0) {
                run.delivery_ns.Add(static_cast<double>(came - sent[static_cast<std::size_t>(i)]));
            }
        }
    }
    return run;
}

void Rows(Table& table, const std::string& name, const Run& run) {
    table.Figure(name + ": Broadcast p50", run.call_ns.Median() / 1000, "us", 2,
                 run.call_ns.size());
    table.Figure(name + ": Broadcast p99", run.call_ns.Percentile(0.99) / 1000, "us", 2,
                 run.call_ns.size());
    if (run.delivery_ns.size() > 0) {
        table.Figure(name + ": to a spectator p50", ToMs(run.delivery_ns.Median()), "ms", 3,
                     run.delivery_ns.size());
        table.Figure(name + ": to a spectator p99", ToMs(run.delivery_ns.Percentile(0.99)), "ms", 3,
                     run.delivery_ns.size());
    }
}

}  // namespace

int main() {
    Table table;
    table.Section("The host's server, from the game's thread (loopback)");
    table.Header();
    Rows(table, "nobody watching", Measure(0, false));
    Rows(table, "seat and 8 spectators", Measure(9, false));
    Rows(table, "seat and 8, one not reading", Measure(9, true));
    table.Note("Broadcast is what the game's thread pays per message; a message reaches a reading");
    table.Note("spectator in the time shown, whatever the one that does not read does.");
    table.Tally();
    return 0;
}
