// The host's end of a shared game: the server that joiners reach, and the sharing platform the
// game runs on, put together.
//
// The game's thread hands every change of the screen to the server as it shows it, and never
// waits for the network; the server's thread keeps the mirror of the screen that late joiners get
// whole, and hands the seat's keys to the sharing platform. Until Open is called the screen is
// the host's alone (a lobby with the codes in it must not reach the spectators), and the seat's
// keys are read and thrown away.
//
// The server measures the seat's round trip; the median of the last few (LatencyEstimate) is the
// seat's delay, which any thread may read. Asked to (FairKeys::On), the sharing platform holds
// the host's own keys back by it, for a fairer duel: the seat sees the screen one way late and its
// keys reach the game one way late, so its answer to what the screen shows comes a whole round
// trip after the host's would.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "console/platform.h"
#include "platform/network/joiner_session.h"
#include "platform/network/latency_estimate.h"
#include "platform/network/message_queue.h"
#include "platform/network/screen_mirror.h"
#include "platform/network/sharing_platform.h"
#include "platform/websocket/host_server.h"

// Whether the host's own keys are held back by the seat's delay.
enum class FairKeys { Off, On };

struct HostSessionCallbacks {
    // Whenever the seat or a spectator comes or goes; on the server's thread.
    std::function<void(const ViewerCounts&)> viewers_changed;
    // One line for the host's log; on the server's thread.
    std::function<void(std::string_view line)> log;
    // Whenever the seat's delay was measured anew; on the server's thread.
    std::function<void(Instant round_trip)> seat_delay_measured;
};

class HostSession final : private MessageSink {
  public:
    // Listens at once; throws HostServerError when it cannot. The game runs on platform().
    HostSession(Platform& inner, HostServerConfig config, HostSessionCallbacks callbacks,
                FairKeys fair_keys = FairKeys::Off);
    // Ends the sharing, if End was not called.
    ~HostSession();
    HostSession(const HostSession&) = delete;
    HostSession& operator=(const HostSession&) = delete;

    Platform& platform() { return sharing_; }
    std::uint16_t Port() const { return server_->Port(); }
    // The address the joiners' links name.
    std::string LinkHost() const { return server_->LinkHost(); }

    // From now on the screen is shared and the seat's keys reach the game.
    void Open() { open_ = true; }

    // The seat's keys thrown away because they came before Open; any thread.
    int keys_before_open() const { return no_seat_.thrown_away; }

    // The seat's delay (its round trip) as last measured; nothing while there is no seat or no
    // answer from it yet. Any thread.
    std::optional<Instant> seat_delay() const;

    // Tells every joiner that the game is over and stops the server. Once; the game's thread.
    void End();

  private:
    // The game's thread: each change and bell of the screen, straight to the server.
    void Put(WireBytes message) override;
    // The server's thread.
    void Seen(std::string_view message);
    std::string FullState();
    void SeatMessage(std::string_view message);
    void ViewersChanged(const ViewerCounts& counts);
    void SeatRoundTrip(Instant round_trip);

    // Where the seat's keys go while the screen is not yet shared: nowhere.
    class NoSeat final : public SeatKeySink {
      public:
        bool SeatKey(const JoinerKey&, Instant) override {
            ++thrown_away;
            return true;
        }
        std::atomic<int> thrown_away{0};
    };

    HostSessionCallbacks callbacks_;
    const FairKeys fair_keys_;
    SharingPlatform sharing_;
    std::atomic<bool> open_{false};
    // On the server's thread only.
    ScreenMirror mirror_;
    JoinerSession seat_{Role::Seat};
    bool seat_broke_rule_ = false;
    bool seat_present_ = false;
    LatencyEstimate seat_latency_;
    // The seat's delay for other threads; negative for none.
    std::atomic<Instant> seat_delay_{Instant{-1}};
    NoSeat no_seat_;
    std::unique_ptr<HostServer> server_;
    bool ended_ = false;
};
