// A host for the joining window's end-to-end test: the real game, shared as a host shares it,
// on a platform with no screen or keyboard of its own, so every key comes from the seat. It
// listens on a free loopback port, prints the seat's link and then the spectators' on a line
// each, and ends with status 0 when the game ends.
//
//   join_test_host
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>

#include "console/console.h"
#include "platform/realtime_clock.h"
#include "platform/sharing/host_session.h"
#include "platform/websocket/ws_join_url.h"
#include "program/run_program.h"

namespace {

// Real time, nothing shown, no keyboard: the seat is the only one at the keys.
class QuietPlatform final : public Platform {
  public:
    Instant Now() override { return MonotonicNow(); }
    double LocalTimeOfDaySeconds() override { return LocalTimeOfDayNow(); }
    void SleepUntil(Instant deadline) override { SleepUntilMonotonic(deadline); }
    void WaitForInput(Instant deadline) override {
        std::unique_lock lock(mutex_);
        const Instant left = deadline - MonotonicNow();
        if (left > Instant{0})
            woken_.wait_for(lock, left, [this] { return wake_; });
        wake_ = false;
    }
    void CollectKeys(KeyQueue&) override {}
    void Show(const Screen&) override {}
    void Bell() override {}
    void WakeUp() override {
        {
            std::lock_guard lock(mutex_);
            wake_ = true;
        }
        woken_.notify_one();
    }

  private:
    std::mutex mutex_;
    std::condition_variable woken_;
    bool wake_ = false;  // under mutex_
};

}  // namespace

int main() {
    QuietPlatform quiet;
    HostServerConfig config;
    config.listen = HostAddress{"127.0.0.1", 0};
    config.seat_code = NewAccessCode();
    config.spectator_code = NewAccessCode();
    HostSessionCallbacks callbacks{.viewers_changed = {},
                                   .log =
                                       [](std::string_view line) {
                                           std::fprintf(stderr, "join_test_host: %.*s\n",
                                                        int(line.size()), line.data());
                                       },
                                   .seat_delay_measured = {}};
    try {
        HostSession session(quiet, config, callbacks);
        const HostAddress address{"127.0.0.1", session.Port()};
        std::printf("%s\n%s\n", JoinUrl{false, address, config.seat_code}.Text().c_str(),
                    JoinUrl{false, address, config.spectator_code}.Text().c_str());
        std::fflush(stdout);
        // No lobby: the joiners see the game from its first screen.
        session.Open();
        // As a host ends: the game's last show is the joiners' last screen.
        ProgramOutcome outcome;
        {
            Console con(session.platform());
            outcome = RunProgram(con);
        }
        session.End();
        return outcome.exit_status;
    } catch (const HostServerError& e) {
        std::fprintf(stderr, "join_test_host: %s\n", e.what());
        return 1;
    }
}
