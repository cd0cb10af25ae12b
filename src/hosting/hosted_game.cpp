/*
 * Turns the host options into a listening session, shows the lobby and then plays the game on the
 * session's platform. PlanOf either fills the server's configuration or gives an error that ends
 * the run with status 1 before a session exists. The session's callbacks write who has joined, and
 * the seat's delay, into the one LobbyGuests that RunLobby is also given. The order is fixed:
 * lobby, Open, game, after-game hook, End.
 */
#include "hosting/hosted_game.h"

#include <chrono>
#include <exception>
#include <memory>
#include <string>
#include <utility>

#include "hosting/web_folder.h"
#include "platform/sharing/host_lobby.h"
#include "platform/sharing/host_session.h"
#include "platform/websocket/ws_address.h"
#include "platform/websocket/ws_join_url.h"

namespace {

struct HostPlan {
    HostServerConfig config;
    std::string error;  // empty when the options make a plan
};

HostPlan PlanOf(const ProgramOptions& options) {
    HostPlan plan;
    const std::optional<HostAddress> listen = ParseListenAddress(options.host.value_or(""));
    if (!listen) {
        plan.error = "--host takes [ADDRESS][:PORT], not '" + options.host.value_or("") + "'";
        return plan;
    }
    plan.config.listen = *listen;
    plan.config.web_folder = WebFolderFor(options.web_folder);
    plan.config.cert_file = options.cert_file;
    plan.config.key_file = options.key_file;
    plan.config.seat_code = NewAccessCode();
    plan.config.spectator_code = NewAccessCode();
    return plan;
}

LobbyLinks LinksOf(const HostServerConfig& config, const HostSession& session) {
    JoinUrl url{.tls = !config.cert_file.empty(), .address = config.listen, .code = {}};
    // Host and port come from the running session, not from the listen address that was asked for.
    url.address.host = session.LinkHost();
    url.address.port = session.Port();
    LobbyLinks links;
    url.code = config.seat_code;
    links.seat = url.Text();
    url.code = config.spectator_code;
    links.spectators = url.Text();
    // A browser joins from the link where the page the host serves has the viewer.
    links.web_page = WebFolderHasViewer(config.web_folder);
    return links;
}

}  // namespace

ProgramOutcome RunHostedGame(Platform& platform, const ProgramOptions& options, std::uint64_t seed,
                             const HostedGameHooks& hooks) {
    HostPlan plan = PlanOf(options);
    if (!plan.error.empty())
        return {1, plan.error};
    // Copied before the plan's configuration is moved into the session, because LinksOf still
    // needs the codes, folder and certificate.
    const HostServerConfig config = plan.config;
    // Declared before the session so that it outlives the callbacks, which hold references to it.
    LobbyGuests guests;
    std::unique_ptr<HostSession> session;
    try {
        session = std::make_unique<HostSession>(
            platform, std::move(plan.config),
            HostSessionCallbacks{
                .viewers_changed =
                    [&](const ViewerCounts& counts) {
                        guests.seat = counts.seat;
                        guests.spectators = static_cast<int>(counts.spectators);
                        // Without this reset the delay of a player who has left would stay beside
                        // an empty seat.
                        if (!counts.seat)
                            guests.seat_delay_ms = -1;
                        platform.WakeUp();
                    },
                .log = hooks.log,
                .seat_delay_measured =
                    [&](Instant delay) {
                        const int ms = static_cast<int>(
                            std::chrono::round<std::chrono::milliseconds>(delay).count());
                        // The exchange stores the new delay and returns the old one in a single
                        // step, so an unchanged figure wakes nobody.
                        if (guests.seat_delay_ms.exchange(ms) != ms)
                            platform.WakeUp();
                    },
            },
            options.fair ? FairKeys::On : FairKeys::Off);
    } catch (const HostServerError& error) {
        return {1, error.what()};
    }
    const std::unique_ptr<Platform> seat = SeatFor(options, session->platform(), seed);
    Console con(seat ? *seat : session->platform());
    ProgramOutcome outcome;
    try {
        RunLobby(con, LinksOf(config, *session), guests);
    } catch (const PlatformLost& lost) {
        outcome = {1, lost.reason};
    }
    // A platform lost in the lobby skips the game, but the hook and End below still run.
    if (outcome.error.empty()) {
        session->Open();
        outcome = RunProgram(con);
    }
    if (hooks.after_game)
        hooks.after_game(con, outcome);
    session->End();
    return outcome;
}
