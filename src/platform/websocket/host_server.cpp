#include "platform/websocket/host_server.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <libwebsockets.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <thread>
#include <utility>
#include <vector>

#include "platform/websocket/ws_service_thread.h"
#include "platform/websocket/ws_static_path.h"

namespace {

// How finely the library keeps its idle timers.
constexpr std::chrono::seconds kValidityTick{1};

constexpr const char* kProtocol = "daxo";
constexpr std::string_view kSocketPath = "/ws";
// A viewer's kernel send buffer is kept small, so that one who does not read is seen to fall
// behind in the server's own backlog rather than in megabytes of socket buffers.
constexpr int kViewerSendBuffer = 16 * 1024;
// How long the viewers are given to hear that the game has ended.
constexpr std::chrono::milliseconds kFarewellPatience{1000};

using Clock = std::chrono::steady_clock;

// A probe of the seat's round trip is a ping whose payload is this mark and the probe's number,
// so that the answers to the library's own pings, and answers to an older probe, are told apart.
// The number is in hex digits: the library checks an answer's payload as UTF-8 text, as this
// server asks of every message, and drops the connection over one that is not.
constexpr std::string_view kProbeMark = "DXrt";

std::string ProbePayload(std::uint32_t number) {
    char digits[9];
    std::snprintf(digits, sizeof digits, "%08x", static_cast<unsigned>(number));
    return std::string(kProbeMark) + digits;
}

std::string PeerName(lws* wsi) {
    char name[64] = "?";
    lws_get_peer_simple(wsi, name, sizeof name);
    return name;
}

std::string Header(lws* wsi, lws_token_indexes token) {
    const int length = lws_hdr_total_length(wsi, token);
    if (length <= 0) {
        return {};
    }
    std::string value(static_cast<std::size_t>(length) + 1, '\0');
    lws_hdr_copy(wsi, value.data(), length + 1, token);
    value.resize(static_cast<std::size_t>(length));
    return value;
}

bool IsWildcard(const std::string& host) {
    return host == "0.0.0.0" || host == "::";
}

bool IsLoopback(const std::string& host) {
    return host == "localhost" || host == "::1" || host.rfind("127.", 0) == 0;
}

// The addresses of this machine's interfaces, for a server listening on all of them.
std::vector<std::string> InterfaceAddresses() {
    std::vector<std::string> found;
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) {
        return found;
    }
    for (const ifaddrs* entry = list; entry != nullptr; entry = entry->ifa_next) {
        if (entry->ifa_addr == nullptr) {
            continue;
        }
        char text[64] = "";
        const int family = entry->ifa_addr->sa_family;
        if (family == AF_INET) {
            const auto* address = reinterpret_cast<const sockaddr_in*>(entry->ifa_addr);
            inet_ntop(AF_INET, &address->sin_addr, text, sizeof text);
        } else if (family == AF_INET6) {
            const auto* address = reinterpret_cast<const sockaddr_in6*>(entry->ifa_addr);
            inet_ntop(AF_INET6, &address->sin6_addr, text, sizeof text);
        }
        if (text[0] != '\0') {
            found.emplace_back(text);
        }
    }
    freeifaddrs(list);
    return found;
}

// The numeric address a listen address names (the library binds to numeric addresses and
// interface names only); empty when the name is not known.
std::string NumericAddress(const std::string& host) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0 || found == nullptr) {
        return {};
    }
    char text[NI_MAXHOST] = "";
    const int failed = getnameinfo(found->ai_addr, found->ai_addrlen, text, sizeof text, nullptr, 0,
                                   NI_NUMERICHOST);
    freeaddrinfo(found);
    return failed == 0 ? text : "";
}

// The origins of pages this host itself serves: its address as the links name it, and the
// loopback names where it listens there. A page from anywhere else (another site, or a name that
// was made to point here) is refused.
std::set<std::string> OwnOrigins(const HostAddress& listen, std::uint16_t port, bool tls) {
    std::vector<std::string> hosts{listen.host};
    if (IsWildcard(listen.host)) {
        hosts = InterfaceAddresses();
    }
    if (IsWildcard(listen.host) || IsLoopback(listen.host)) {
        hosts.insert(hosts.end(), {"localhost", "127.0.0.1", "::1"});
    }
    std::set<std::string> origins;
    for (const std::string& host : hosts) {
        origins.insert((tls ? "https://" : "http://") + HostAddress{host, port}.Text());
    }
    return origins;
}

struct Viewer {
    Viewer(const HostServerConfig& config, Clock::time_point now, std::string peer)
        : rules(config.seat_code, config.spectator_code, config.viewer_limits, now),
          backlog(config.backlog_limits),
          peer(std::move(peer)),
          heard(now) {}

    ViewerRules rules;
    ViewerBacklog backlog;
    std::string peer;
    std::string partial;  // a message whose fragments are still coming
    Clock::time_point heard;
    bool admitted = false;
    bool welcomed = false;  // it has had its welcome, the first message it gets
    // Set: the viewer is closed at its next chance to write, with this code and reason.
    int close_status = 0;
    std::string close_reason;
    bool logged_end = false;
    // The seat's probes: one is written at the next chance when wanted; the last one's number,
    // and when it went out while its answer is still awaited.
    bool probe_wanted = false;
    std::uint32_t probe_number = 0;
    std::optional<Clock::time_point> probe_sent;
};

}  // namespace

class HostServer::Service {
  public:
    Service(HostServerConfig config, HostServerCallbacks callbacks);
    ~Service();

    std::uint16_t Port() const { return port_; }
    std::string LinkHost() const { return LinkHostOf(config_.listen.host, InterfaceAddresses()); }
    void Broadcast(std::string message);
    void Stop();

  private:
    static int Callback(lws* wsi, lws_callback_reasons reason, void* user, void* in,
                        std::size_t len);
    int Handle(lws* wsi, lws_callback_reasons reason, void* in, std::size_t len);

    int ServeFile(lws* wsi, std::string_view path);
    int ConfirmUpgrade(lws* wsi);
    void Establish(lws* wsi);
    int Receive(lws* wsi, Viewer& viewer, std::string_view fragment);
    int Judge(lws* wsi, Viewer& viewer);
    int Write(lws* wsi, Viewer& viewer);
    int WriteProbe(lws* wsi, Viewer& viewer);
    void Answered(lws* wsi, Viewer& viewer, std::string_view payload);
    void ProbeSeat();
    void Closed(lws* wsi);
    void TakeInbox();

    void Drop(lws* wsi, Viewer& viewer, int status, const std::string& why);
    void Log(const std::string& line);
    void ReportCounts();
    void Run();

    HostServerConfig config_;
    HostServerCallbacks callbacks_;
    lws_protocols protocols_[2]{};
    lws_retry_bo_t idle_policy_{};
    lws_context* context_ = nullptr;
    std::uint16_t port_ = 0;
    std::set<std::string> own_origins_;
    std::string web_root_;  // the web folder, resolved

    std::map<lws*, Viewer> viewers_;
    std::size_t waiting_ = 0;
    lws* seat_ = nullptr;
    std::size_t spectators_ = 0;
    std::vector<unsigned char> scratch_;

    std::mutex inbox_mutex_;
    std::vector<ViewerBacklog::Message> inbox_;
    std::atomic<bool> stopping_{false};
    bool farewell_sent_ = false;
    Clock::time_point farewell_deadline_{};
    lws_sorted_usec_list_t farewell_timer_{};
    // The library's timer, first so that its pointer to it is one to the whole.
    struct ProbeTimer {
        lws_sorted_usec_list_t sul{};
        Service* service = nullptr;
    };
    ProbeTimer probe_timer_{{}, this};
    std::thread thread_;
};

HostServer::Service::Service(HostServerConfig config, HostServerCallbacks callbacks)
    : config_(std::move(config)), callbacks_(std::move(callbacks)) {
    if (!config_.web_folder.empty()) {
        if (char* resolved = realpath(config_.web_folder.c_str(), nullptr)) {
            web_root_ = resolved;
            std::free(resolved);
        }
    }
    protocols_[0].name = kProtocol;
    protocols_[0].callback = &Service::Callback;
    protocols_[0].rx_buffer_size = config_.viewer_limits.longest_message + 1;

    idle_policy_.secs_since_valid_ping =
        static_cast<std::uint16_t>(std::max<long>(1, config_.silence_limit.count() / 2));
    idle_policy_.secs_since_valid_hangup =
        static_cast<std::uint16_t>(std::max<long>(1, config_.silence_limit.count()));

    const std::string bound = NumericAddress(config_.listen.host);
    if (bound.empty()) {
        throw HostServerError("cannot listen on " + config_.listen.Text() + ": no such address");
    }
    lws_context_creation_info info{};
    info.port = config_.listen.port;
    info.iface = bound.c_str();
    info.protocols = protocols_;
    info.user = this;
    info.max_http_header_data = static_cast<unsigned short>(config_.longest_head);
    info.max_http_header_pool = static_cast<unsigned short>(config_.most_waiting);
    info.timeout_secs = static_cast<unsigned int>(config_.code_patience.count());
    info.retry_and_idle_policy = &idle_policy_;
    info.options = LWS_SERVER_OPTION_VALIDATE_UTF8;
    if (bound.find(':') == std::string::npos && !IsWildcard(bound)) {
        info.options |= LWS_SERVER_OPTION_DISABLE_IPV6;
    }
    const bool tls = !config_.cert_file.empty();
    if (tls) {
        info.options |= LWS_SERVER_OPTION_DO_SSL_GLOBAL_INIT;
        info.ssl_cert_filepath = config_.cert_file.c_str();
        info.ssl_private_key_filepath = config_.key_file.c_str();
    }
    context_ = CreateServiceContext(info);
    if (context_ == nullptr) {
        throw HostServerError("cannot listen on " + config_.listen.Text() +
                              (tls ? " with that certificate and key" : ""));
    }
    lws_vhost* vhost = lws_get_vhost_by_name(context_, "default");
    const int port = vhost == nullptr ? -1 : lws_get_vhost_listen_port(vhost);
    if (port <= 0) {
        lws_context_destroy(context_);
        throw HostServerError("cannot listen on " + config_.listen.Text());
    }
    port_ = static_cast<std::uint16_t>(port);
    own_origins_ = OwnOrigins(config_.listen, port_, tls);
    thread_ = StartServiceThread([this] { Run(); });
}

HostServer::Service::~Service() {
    Stop();
}

// The context is woken under the mutex, so that it is never woken while Stop destroys it; after
// Stop the messages go nowhere.
void HostServer::Service::Broadcast(std::string message) {
    const std::lock_guard lock(inbox_mutex_);
    if (context_ == nullptr) {
        return;
    }
    inbox_.push_back(std::make_shared<const std::string>(std::move(message)));
    lws_cancel_service(context_);
}

void HostServer::Service::Stop() {
    if (!thread_.joinable()) {
        return;
    }
    stopping_ = true;
    lws_cancel_service(context_);
    thread_.join();
    lws_context* context = nullptr;
    {
        const std::lock_guard lock(inbox_mutex_);
        std::swap(context, context_);
    }
    // Destroying the context closes what is left; nothing may be told of that any more.
    callbacks_ = {};
    lws_context_destroy(context);
}

void HostServer::Service::Run() {
    ProbeSeat();
    while (true) {
        if (stopping_ && (viewers_.empty() || Clock::now() >= farewell_deadline_) &&
            farewell_sent_) {
            break;
        }
        lws_service(context_, 0);
    }
}

// Probes the seat, if there is one, and again after the probe's period; on the server's thread.
void HostServer::Service::ProbeSeat() {
    if (seat_ != nullptr && !stopping_) {
        viewers_.at(seat_).probe_wanted = true;
        lws_callback_on_writable(seat_);
    }
    lws_sul_schedule(
        context_, 0, &probe_timer_.sul,
        [](lws_sorted_usec_list_t* sul) {
            reinterpret_cast<ProbeTimer*>(sul)->service->ProbeSeat();
        },
        std::chrono::duration_cast<std::chrono::microseconds>(config_.seat_probe_every).count());
}

int HostServer::Service::Callback(lws* wsi, lws_callback_reasons reason, void* user, void* in,
                                  std::size_t len) {
    auto* service = static_cast<Service*>(lws_context_user(lws_get_context(wsi)));
    if (service == nullptr) {
        return lws_callback_http_dummy(wsi, reason, user, in, len);
    }
    if (reason == LWS_CALLBACK_FILTER_NETWORK_CONNECTION) {
        const auto* accepted = static_cast<const lws_filter_network_conn_args*>(user);
        setsockopt(accepted->accept_fd, SOL_SOCKET, SO_SNDBUF, &kViewerSendBuffer,
                   sizeof kViewerSendBuffer);
        return 0;
    }
    const int result = service->Handle(wsi, reason, in, len);
    return result == INT_MIN ? lws_callback_http_dummy(wsi, reason, user, in, len) : result;
}

// INT_MIN: the library's own handling.
int HostServer::Service::Handle(lws* wsi, lws_callback_reasons reason, void* in, std::size_t len) {
    switch (reason) {
        case LWS_CALLBACK_HTTP:
            return ServeFile(wsi, std::string_view(static_cast<const char*>(in), len));
        case LWS_CALLBACK_HTTP_CONFIRM_UPGRADE:
            return ConfirmUpgrade(wsi);
        case LWS_CALLBACK_ESTABLISHED:
            Establish(wsi);
            return 0;
        case LWS_CALLBACK_RECEIVE: {
            const auto found = viewers_.find(wsi);
            if (found == viewers_.end()) {
                return -1;
            }
            return Receive(wsi, found->second, std::string_view(static_cast<const char*>(in), len));
        }
        case LWS_CALLBACK_RECEIVE_PONG: {
            const auto found = viewers_.find(wsi);
            if (found != viewers_.end()) {
                found->second.heard = Clock::now();
                Answered(wsi, found->second, std::string_view(static_cast<const char*>(in), len));
            }
            return 0;
        }
        case LWS_CALLBACK_SERVER_WRITEABLE: {
            const auto found = viewers_.find(wsi);
            return found == viewers_.end() ? 0 : Write(wsi, found->second);
        }
        case LWS_CALLBACK_CLOSED:
            Closed(wsi);
            return 0;
        case LWS_CALLBACK_EVENT_WAIT_CANCELLED:
            TakeInbox();
            return 0;
        default:
            return INT_MIN;
    }
}

int HostServer::Service::ServeFile(lws* wsi, std::string_view path) {
    const auto finish = [wsi](unsigned int status) {
        if (lws_return_http_status(wsi, status, nullptr) != 0) {
            return -1;
        }
        return lws_http_transaction_completed(wsi) != 0 ? -1 : 0;
    };
    if (lws_hdr_total_length(wsi, WSI_TOKEN_GET_URI) <= 0) {
        return finish(HTTP_STATUS_METHOD_NOT_ALLOWED);
    }
    const auto relative = StaticFilePath(path);
    const auto type = relative ? StaticContentType(*relative) : std::nullopt;
    if (web_root_.empty() || !relative || !type) {
        return finish(HTTP_STATUS_NOT_FOUND);
    }
    // A link inside the folder may not lead out of it.
    const std::string wanted = web_root_ + "/" + *relative;
    char* resolved = realpath(wanted.c_str(), nullptr);
    const std::string file = resolved == nullptr ? "" : resolved;
    std::free(resolved);
    struct stat status {};
    if (file.rfind(web_root_ + "/", 0) != 0 || stat(file.c_str(), &status) != 0 ||
        !S_ISREG(status.st_mode)) {
        return finish(HTTP_STATUS_NOT_FOUND);
    }
    static constexpr std::string_view kHeaders =
        "x-content-type-options: nosniff\r\ncache-control: no-cache\r\n";
    const std::string content_type(*type);
    const int sent = lws_serve_http_file(wsi, file.c_str(), content_type.c_str(), kHeaders.data(),
                                         static_cast<int>(kHeaders.size()));
    if (sent < 0 || (sent > 0 && lws_http_transaction_completed(wsi) != 0)) {
        return -1;
    }
    return 0;
}

int HostServer::Service::ConfirmUpgrade(lws* wsi) {
    const auto refuse = [&](unsigned int status, const std::string& why) {
        Log("refused " + PeerName(wsi) + ": " + why);
        lws_return_http_status(wsi, status, nullptr);
        return 1;
    };
    if (stopping_) {
        return refuse(HTTP_STATUS_SERVICE_UNAVAILABLE, "the game is ending");
    }
    const std::string origin = Header(wsi, WSI_TOKEN_ORIGIN);
    if (!origin.empty() && own_origins_.count(origin) == 0) {
        return refuse(HTTP_STATUS_FORBIDDEN, "a page from " + origin);
    }
    if (Header(wsi, WSI_TOKEN_GET_URI) != kSocketPath) {
        return refuse(HTTP_STATUS_NOT_FOUND, "no such place");
    }
    if (waiting_ >= config_.most_waiting) {
        return refuse(HTTP_STATUS_SERVICE_UNAVAILABLE, "too many waiting for their code");
    }
    return 0;
}

void HostServer::Service::Establish(lws* wsi) {
    viewers_.try_emplace(wsi, config_, Clock::now(), PeerName(wsi));
    ++waiting_;
    lws_set_timeout(wsi, PENDING_TIMEOUT_USER_OK, static_cast<int>(config_.code_patience.count()));
}

int HostServer::Service::Receive(lws* wsi, Viewer& viewer, std::string_view fragment) {
    viewer.heard = Clock::now();
    if (viewer.close_status != 0) {
        return 0;
    }
    const std::size_t room = config_.viewer_limits.longest_message + 1 - viewer.partial.size();
    viewer.partial.append(fragment.substr(0, room));
    const bool whole = lws_is_final_fragment(wsi) != 0 && lws_remaining_packet_payload(wsi) == 0;
    if (!whole && viewer.partial.size() <= config_.viewer_limits.longest_message) {
        return 0;
    }
    // A message that is already too long is judged without waiting for its end.
    return Judge(wsi, viewer);
}

int HostServer::Service::Judge(lws* wsi, Viewer& viewer) {
    using Kind = ViewerVerdict::Kind;
    const std::string message = std::exchange(viewer.partial, {});
    const ViewerVerdict verdict = viewer.rules.Take(message, Clock::now());
    switch (verdict.kind) {
        case Kind::admit_seat:
        case Kind::admit_spectator: {
            const bool seat = verdict.kind == Kind::admit_seat;
            --waiting_;
            if (seat && seat_ != nullptr) {
                Drop(wsi, viewer, LWS_CLOSE_STATUS_POLICY_VIOLATION, "the seat is taken");
                return 0;
            }
            if (!seat && spectators_ >= config_.most_spectators) {
                Drop(wsi, viewer, LWS_CLOSE_STATUS_POLICY_VIOLATION, "no room for more spectators");
                return 0;
            }
            viewer.admitted = true;
            if (seat) {
                seat_ = wsi;
                viewer.probe_wanted = true;  // the first round trip at once
            } else {
                ++spectators_;
            }
            lws_set_timeout(wsi, NO_PENDING_TIMEOUT, 0);
            lws_callback_on_writable(wsi);
            ReportCounts();
            return 0;
        }
        case Kind::deliver:
            if (callbacks_.seat_message) {
                callbacks_.seat_message(message);
            }
            return 0;
        case Kind::ignore:
            return 0;
        case Kind::drop:
            if (viewer.rules.Role() == ViewerRole::waiting) {
                --waiting_;
            }
            Drop(wsi, viewer, LWS_CLOSE_STATUS_POLICY_VIOLATION, verdict.reason);
            return 0;
    }
    return 0;
}

void HostServer::Service::Drop(lws* wsi, Viewer& viewer, int status, const std::string& why) {
    if (status == LWS_CLOSE_STATUS_POLICY_VIOLATION) {
        Log("dropped " + viewer.peer + ": " + why);
        viewer.logged_end = true;
    }
    viewer.close_status = status;
    viewer.close_reason = why;
    // A rule breaker is not read any further; its close goes out at its next chance to write.
    lws_rx_flow_control(wsi, 0);
    lws_callback_on_writable(wsi);
}

int HostServer::Service::Write(lws* wsi, Viewer& viewer) {
    // The game's end is said after what was broadcast before it (the last screen), to a viewer
    // that keeps up; one that falls behind gets no fresh full state any more, only the end.
    const bool farewell_after_backlog = viewer.close_status == LWS_CLOSE_STATUS_GOINGAWAY &&
                                        viewer.admitted && !viewer.backlog.NeedsFullState() &&
                                        !viewer.backlog.Empty();
    if (viewer.close_status != 0 && !farewell_after_backlog) {
        lws_close_reason(wsi, static_cast<lws_close_status>(viewer.close_status),
                         reinterpret_cast<unsigned char*>(viewer.close_reason.data()),
                         viewer.close_reason.size());
        return -1;
    }
    if (!viewer.admitted) {
        return 0;
    }
    if (viewer.probe_wanted) {
        return WriteProbe(wsi, viewer);
    }
    std::string made;  // a message made for this viewer alone
    const std::string* message = nullptr;
    const bool welcoming = !viewer.welcomed && callbacks_.welcome;
    if (welcoming) {
        made = callbacks_.welcome(wsi == seat_);
        message = &made;
    } else if (viewer.backlog.NeedsFullState()) {
        made = callbacks_.full_state ? callbacks_.full_state() : std::string();
        viewer.backlog.FullStateTaken();
        message = &made;
    } else if (!viewer.backlog.Empty()) {
        message = viewer.backlog.Front().get();
    } else {
        return 0;
    }
    scratch_.resize(LWS_PRE + message->size());
    std::copy(message->begin(), message->end(), scratch_.begin() + LWS_PRE);
    const int written =
        lws_write(wsi, scratch_.data() + LWS_PRE, message->size(), LWS_WRITE_BINARY);
    if (written < static_cast<int>(message->size())) {
        return -1;
    }
    if (welcoming) {
        viewer.welcomed = true;
        lws_callback_on_writable(wsi);
    } else if (message != &made) {
        viewer.backlog.PopFront();
    }
    if (!viewer.backlog.Empty() || viewer.close_status != 0) {
        lws_callback_on_writable(wsi);
    }
    return 0;
}

// The probe goes out ahead of the messages waiting, and so measures the link, not the backlog.
int HostServer::Service::WriteProbe(lws* wsi, Viewer& viewer) {
    viewer.probe_wanted = false;
    const std::string payload = ProbePayload(++viewer.probe_number);
    scratch_.resize(LWS_PRE + payload.size());
    std::copy(payload.begin(), payload.end(), scratch_.begin() + LWS_PRE);
    viewer.probe_sent = Clock::now();
    const int written = lws_write(wsi, scratch_.data() + LWS_PRE, payload.size(), LWS_WRITE_PING);
    if (written < static_cast<int>(payload.size())) {
        return -1;
    }
    lws_callback_on_writable(wsi);
    return 0;
}

void HostServer::Service::Answered(lws* wsi, Viewer& viewer, std::string_view payload) {
    if (wsi != seat_ || !viewer.probe_sent || payload != ProbePayload(viewer.probe_number)) {
        return;
    }
    const auto round_trip = Clock::now() - *viewer.probe_sent;
    viewer.probe_sent.reset();
    if (callbacks_.seat_round_trip) {
        callbacks_.seat_round_trip(round_trip);
    }
}

void HostServer::Service::Closed(lws* wsi) {
    const auto found = viewers_.find(wsi);
    if (found == viewers_.end()) {
        return;
    }
    Viewer& viewer = found->second;
    const auto silent = Clock::now() - viewer.heard;
    if (!viewer.logged_end && !stopping_) {
        if (viewer.rules.Role() == ViewerRole::waiting) {
            Log("dropped " + viewer.peer + ": sent no code");
        } else if (silent + kValidityTick >= config_.silence_limit) {
            // The library hangs up a viewer silent for the limit by a timer of whole seconds,
            // which may come a little before our own count of the silence reaches it.
            Log("dropped " + viewer.peer + ": silent for " +
                std::to_string(config_.silence_limit.count()) + " s");
        }
    }
    if (viewer.rules.Role() == ViewerRole::waiting && viewer.close_status == 0) {
        --waiting_;
    }
    const bool counted = viewer.admitted;
    if (wsi == seat_) {
        seat_ = nullptr;
    } else if (counted) {
        --spectators_;
    }
    viewers_.erase(found);
    if (counted) {
        ReportCounts();
    }
}

void HostServer::Service::TakeInbox() {
    std::vector<ViewerBacklog::Message> messages;
    {
        const std::lock_guard lock(inbox_mutex_);
        messages.swap(inbox_);
    }
    const auto now = Clock::now();
    for (const auto& message : messages) {
        if (callbacks_.broadcast_seen) {
            callbacks_.broadcast_seen(*message);
        }
        for (auto& [wsi, viewer] : viewers_) {
            if (viewer.admitted) {
                viewer.backlog.Add(message, now);
            }
        }
    }
    if (stopping_ && !farewell_sent_) {
        farewell_sent_ = true;
        farewell_deadline_ = now + kFarewellPatience;
        // Only wakes the loop, which then sees the deadline passed.
        lws_sul_schedule(
            context_, 0, &farewell_timer_, [](lws_sorted_usec_list_t*) {},
            std::chrono::duration_cast<std::chrono::microseconds>(kFarewellPatience).count());
        for (auto& [wsi, viewer] : viewers_) {
            if (viewer.close_status == 0) {
                viewer.close_status = LWS_CLOSE_STATUS_GOINGAWAY;
                viewer.close_reason = "the game has ended";
            }
        }
    }
    for (auto& [wsi, viewer] : viewers_) {
        if (viewer.admitted || viewer.close_status != 0) {
            lws_callback_on_writable(wsi);
        }
    }
}

void HostServer::Service::Log(const std::string& line) {
    if (callbacks_.log) {
        callbacks_.log(line);
    }
}

void HostServer::Service::ReportCounts() {
    if (callbacks_.viewers_changed) {
        callbacks_.viewers_changed({seat_ != nullptr, spectators_});
    }
}

HostServer::HostServer(HostServerConfig config, HostServerCallbacks callbacks)
    : service_(std::make_unique<Service>(std::move(config), std::move(callbacks))) {}

HostServer::~HostServer() = default;

std::uint16_t HostServer::Port() const {
    return service_->Port();
}

std::string HostServer::LinkHost() const {
    return service_->LinkHost();
}

void HostServer::Broadcast(std::string message) {
    service_->Broadcast(std::move(message));
}

void HostServer::Stop() {
    service_->Stop();
}
