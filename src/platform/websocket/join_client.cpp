/*
 * Joins a host as a WebSocket client and runs the connection on a service thread of its own. The
 * constructor creates the library's context, begins the connection and then starts the thread,
 * whose loop drives every later step through one callback. Once connected, the seat or spectator
 * code goes out first, then the queued messages in order, while received pieces are put together
 * and handed on whole. Other threads touch the connection only through a mutex-guarded outbox and
 * hold request, followed by a wake of the loop. The end is reported at most once, and leaving
 * joins the thread before the context is destroyed.
 */
#include "platform/websocket/join_client.h"

#include <libwebsockets.h>

#include <atomic>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "platform/websocket/ws_service_thread.h"

namespace {

constexpr const char* kProtocol = "daxo";
constexpr const char* kSocketPath = "/ws";

}  // namespace

class JoinClient::Connection {
  public:
    Connection(const JoinUrl& url, JoinCallbacks callbacks, JoinOptions options);
    ~Connection();

    void Send(std::string message);
    void HoldReading(bool hold);
    void Leave();

  private:
    static int Callback(lws* wsi, lws_callback_reasons reason, void* user, void* in,
                        std::size_t len);
    int Handle(lws* wsi, lws_callback_reasons reason, void* in, std::size_t len);
    int Write(lws* wsi);
    void PeerClosed(const void* in, std::size_t len);
    void End(JoinEnd end);
    void Run();

    JoinUrl url_;
    JoinCallbacks callbacks_;
    JoinOptions options_;
    std::string host_;
    std::string address_;
    // The library keeps a pointer to this array, so it has to live as long as the context. The
    // second entry stays zeroed, which marks the end of the list.
    lws_protocols protocols_[2]{};
    lws_context* context_ = nullptr;
    lws* wsi_ = nullptr;

    // Pieces of the message now arriving; empty between messages.
    std::string partial_;
    std::vector<unsigned char> scratch_;
    bool heard_anything_ = false;
    bool code_sent_ = false;
    bool ended_ = false;
    int close_status_ = 0;
    std::string close_reason_;

    std::mutex outbox_mutex_;
    std::deque<std::string> outbox_;
    // -1 means no change is waiting, 0 resume, 1 hold. Only the latest request counts if several
    // come before the loop wakes.
    int hold_wanted_ = -1;  // under the mutex: a change of HoldReading to apply
    std::atomic<bool> leaving_{false};
    std::atomic<bool> done_{false};
    std::thread thread_;
};

// A failure here is told through the ended callback, not thrown, and that callback can run on the
// constructing thread before the owner has its JoinClient.
JoinClient::Connection::Connection(const JoinUrl& url, JoinCallbacks callbacks, JoinOptions options)
    : url_(url), callbacks_(std::move(callbacks)), options_(std::move(options)) {
    protocols_[0].name = kProtocol;
    protocols_[0].callback = &Connection::Callback;
    protocols_[0].rx_buffer_size = 4096;

    lws_context_creation_info info{};
    info.port = CONTEXT_PORT_NO_LISTEN;
    info.protocols = protocols_;
    info.user = this;
    info.connect_timeout_secs = 10;
    if (url_.tls) {
        // The library sets up TLS only when asked, for a client too, despite the option's name.
        info.options |= LWS_SERVER_OPTION_DO_SSL_GLOBAL_INIT;
    }
    context_ = CreateServiceContext(info);
    if (context_ == nullptr) {
        End({1, "cannot start the network"});
        return;
    }
    host_ = url_.address.Text();
    address_ = url_.address.host;

    lws_client_connect_info connect{};
    connect.context = context_;
    connect.address = address_.c_str();
    connect.port = url_.address.port;
    connect.path = kSocketPath;
    connect.host = host_.c_str();
    connect.protocol = kProtocol;
    // The library fills wsi_ as soon as the connection object exists, so callbacks that run before
    // the connect call returns can already find it.
    connect.pwsi = &wsi_;
    if (url_.tls) {
        connect.ssl_connection = LCCSCF_USE_SSL;
        if (options_.allow_self_signed) {
            connect.ssl_connection |= LCCSCF_ALLOW_SELFSIGNED;
        }
    }
    // The connection error callback may already have run inside this call and given a more exact
    // reason, so the general one is used only if nothing was reported.
    if (lws_client_connect_via_info(&connect) == nullptr && !ended_) {
        End({1, "cannot reach " + host_});
    }
    thread_ = StartServiceThread([this] { Run(); });
}

JoinClient::Connection::~Connection() {
    Leave();
}

// The context is woken under the mutex, so that it is never woken while Leave destroys it.
void JoinClient::Connection::Send(std::string message) {
    const std::lock_guard lock(outbox_mutex_);
    outbox_.push_back(std::move(message));
    if (context_ != nullptr) {
        lws_cancel_service(context_);
    }
}

void JoinClient::Connection::HoldReading(bool hold) {
    const std::lock_guard lock(outbox_mutex_);
    hold_wanted_ = hold ? 1 : 0;
    if (context_ != nullptr) {
        lws_cancel_service(context_);
    }
}

// Joins the service thread, so a callback running on that thread must not call it. Messages still
// in the outbox are not waited for. A second call finds no thread and no context and does nothing,
// which lets the destructor follow an explicit Leave.
void JoinClient::Connection::Leave() {
    if (thread_.joinable()) {
        leaving_ = true;
        lws_cancel_service(context_);
        thread_.join();
    }
    // The joiner's own end is no news to it.
    ended_ = true;
    lws_context* context = nullptr;
    {
        const std::lock_guard lock(outbox_mutex_);
        // From here on Send and HoldReading find null and only store their request. The destroy
        // itself runs outside the mutex, because it can call back into Handle, which takes the
        // same lock.
        std::swap(context, context_);
    }
    if (context != nullptr) {
        lws_context_destroy(context);
    }
}

void JoinClient::Connection::Run() {
    while (!done_ && !leaving_) {
        // Sleeps until the network or lws_cancel_service has something for it, so whoever sets
        // leaving_ must also wake the context.
        lws_service(context_, 0);
    }
}

int JoinClient::Connection::Callback(lws* wsi, lws_callback_reasons reason, void* user, void* in,
                                     std::size_t len) {
    auto* connection = static_cast<Connection*>(lws_context_user(lws_get_context(wsi)));
    if (connection == nullptr) {
        return lws_callback_http_dummy(wsi, reason, user, in, len);
    }
    const int result = connection->Handle(wsi, reason, in, len);
    // Zero keeps the connection going and a negative result makes the library close it; both pass
    // through unchanged.
    return result > 0 ? lws_callback_http_dummy(wsi, reason, user, in, len) : result;
}

// 1: the library's own handling.
int JoinClient::Connection::Handle(lws* wsi, lws_callback_reasons reason, void* in,
                                   std::size_t len) {
    switch (reason) {
        case LWS_CALLBACK_CLIENT_CONNECTION_ERROR: {
            const unsigned int status = lws_http_client_http_response(wsi);
            if (status == HTTP_STATUS_FORBIDDEN) {
                End({1, "the host at " + host_ + " refused the connection"});
            } else if (status != 0) {
                End({1,
                     "the host at " + host_ + " answered with status " + std::to_string(status)});
            } else {
                const char* why = static_cast<const char*>(in);
                End({1, "cannot reach " + host_ +
                            (why != nullptr && len > 0 ? ": " + std::string(why, len) : "")});
            }
            done_ = true;
            return 0;
        }
        case LWS_CALLBACK_CLIENT_ESTABLISHED:
            lws_callback_on_writable(wsi);
            return 0;
        case LWS_CALLBACK_CLIENT_RECEIVE:
            heard_anything_ = true;
            partial_.append(static_cast<const char*>(in), len);
            // Both tests are needed: a 10000-byte message in one frame, delivered as 4096, 4096
            // and 1808 bytes, counts as the final fragment each time, but only the last piece
            // leaves nothing remaining.
            if (lws_is_final_fragment(wsi) != 0 && lws_remaining_packet_payload(wsi) == 0) {
                const std::string message = std::exchange(partial_, {});
                if (callbacks_.message) {
                    callbacks_.message(message);
                }
            }
            return 0;
        case LWS_CALLBACK_CLIENT_WRITEABLE:
            return Write(wsi);
        case LWS_CALLBACK_WS_PEER_INITIATED_CLOSE:
            PeerClosed(in, len);
            return 0;
        case LWS_CALLBACK_CLIENT_CLOSED:
            // The status was stored by PeerClosed when the host's close frame came; it is still 0
            // if the connection broke without one.
            if (close_status_ == LWS_CLOSE_STATUS_GOINGAWAY) {
                End({0, "the game has ended"});
            } else if (close_status_ == LWS_CLOSE_STATUS_POLICY_VIOLATION) {
                End({1, "the host refused: " + close_reason_});
            } else if (!heard_anything_) {
                End({1, "the host at " + host_ + " closed the connection"});
            } else {
                End({1, "the connection to the host was lost"});
            }
            wsi_ = nullptr;
            done_ = true;
            return 0;
        case LWS_CALLBACK_EVENT_WAIT_CANCELLED: {
            // A wake can come with no connection to act on. The member is used because the wsi
            // passed with this event is not the joiner's connection.
            if (wsi_ == nullptr) {
                return 0;
            }
            int hold = -1;
            {
                const std::lock_guard lock(outbox_mutex_);
                std::swap(hold, hold_wanted_);
            }
            if (hold >= 0) {
                // The library's flag means reading is enabled, hence the inversion.
                lws_rx_flow_control(wsi_, hold == 1 ? 0 : 1);
            }
            if (leaving_) {
                // Only wakes the loop, which then ends.
                return 0;
            }
            lws_callback_on_writable(wsi_);
            return 0;
        }
        default:
            return 1;
    }
}

// Sends one message per writable event, as the library expects, and asks for another event while
// more are waiting.
int JoinClient::Connection::Write(lws* wsi) {
    std::string message;
    // The code goes as text, the rest as the binary messages they are.
    auto kind = LWS_WRITE_BINARY;
    // Messages queued before the connection stood wait behind the code, since the host expects it
    // first.
    if (!code_sent_) {
        message = url_.code.Text();
        code_sent_ = true;
        kind = LWS_WRITE_TEXT;
    } else {
        const std::lock_guard lock(outbox_mutex_);
        if (outbox_.empty()) {
            return 0;
        }
        message = std::move(outbox_.front());
        outbox_.pop_front();
    }
    // The library writes the frame header into the LWS_PRE bytes just before the payload, so that
    // room must belong to the buffer.
    scratch_.resize(LWS_PRE + message.size());
    std::copy(message.begin(), message.end(), scratch_.begin() + LWS_PRE);
    if (lws_write(wsi, scratch_.data() + LWS_PRE, message.size(), kind) <
        static_cast<int>(message.size())) {
        return -1;
    }
    const std::lock_guard lock(outbox_mutex_);
    if (!outbox_.empty()) {
        lws_callback_on_writable(wsi);
    }
    return 0;
}

void JoinClient::Connection::PeerClosed(const void* in, std::size_t len) {
    const auto* bytes = static_cast<const unsigned char*>(in);
    if (len >= 2) {
        // The status is big-endian: bytes 3 and 233 give 3 * 256 + 233 = 1001, going away. Text
        // after these two bytes is the reason, which may be empty.
        close_status_ = bytes[0] << 8 | bytes[1];
        close_reason_.assign(reinterpret_cast<const char*>(bytes) + 2, len - 2);
    }
}

void JoinClient::Connection::End(JoinEnd end) {
    if (ended_) {
        return;
    }
    // Set before the callback runs, so an end raised from within it is not reported again.
    ended_ = true;
    if (callbacks_.ended) {
        callbacks_.ended(end);
    }
}

JoinClient::JoinClient(const JoinUrl& url, JoinCallbacks callbacks, JoinOptions options)
    : connection_(std::make_unique<Connection>(url, std::move(callbacks), std::move(options))) {}

// Defined here because unique_ptr needs the complete Connection to delete it.
JoinClient::~JoinClient() = default;

void JoinClient::Send(std::string message) {
    connection_->Send(std::move(message));
}

void JoinClient::HoldReading(bool hold) {
    connection_->HoldReading(hold);
}

void JoinClient::Leave() {
    connection_->Leave();
}
