#include "hostile_clients.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <utility>

namespace {

using Clock = std::chrono::steady_clock;

constexpr auto kPatience = std::chrono::milliseconds(500);  // for any one answer of the host
constexpr auto kByteGap = std::chrono::milliseconds(2);     // of the head sent by the byte
// Slow readers held at once: each of them past the host's second of patience with a reader, and
// together with the other kinds' spectators within the host's eight.
constexpr std::size_t kMostSlowReaders = 3;

// A connection to the host, every wait on it bounded.
class Connection {
  public:
    explicit Connection(int port, int receive_buffer = 0) {
        fd_ = socket(AF_INET, SOCK_STREAM, 0);
        if (fd_ < 0)
            return;
        if (receive_buffer > 0)
            setsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &receive_buffer, sizeof receive_buffer);
        timeval limit{0, static_cast<suseconds_t>(std::chrono::microseconds(kPatience).count())};
        setsockopt(fd_, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<std::uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
            Close();
    }
    ~Connection() { Close(); }
    Connection(Connection&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    Connection& operator=(Connection&& other) noexcept {
        std::swap(fd_, other.fd_);
        return *this;
    }

    bool open() const { return fd_ >= 0; }

    // False once the host no longer takes what is sent.
    bool Send(std::string_view bytes) {
        while (open() && !bytes.empty()) {
            const ssize_t sent = send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
            if (sent <= 0)
                return false;
            bytes.remove_prefix(static_cast<std::size_t>(sent));
        }
        return open();
    }

    // The status line of the host's answer, or empty when none came in time.
    std::string StatusLine() {
        std::string answer;
        while (answer.find("\r\n") == std::string::npos && Receive(answer)) {
        }
        return answer.substr(0, answer.find("\r\n"));
    }

    // Reads whatever comes until the host ends the connection or the patience runs out.
    void AwaitEnd() {
        std::string ignored;
        const auto deadline = Clock::now() + kPatience;
        while (Clock::now() < deadline && Receive(ignored))
            ignored.clear();
    }

    void Close() {
        if (fd_ >= 0)
            close(fd_);
        fd_ = -1;
    }

  private:
    bool Receive(std::string& into) {
        pollfd ready{fd_, POLLIN, 0};
        const int waited = poll(&ready, 1, static_cast<int>(kPatience.count()));
        if (waited <= 0)
            return false;
        char chunk[4096];
        const ssize_t got = recv(fd_, chunk, sizeof chunk, 0);
        if (got <= 0)
            return false;
        into.append(chunk, static_cast<std::size_t>(got));
        return true;
    }

    int fd_ = -1;
};

std::string UpgradeHead(int port, std::string_view origin) {
    std::string head = "GET /ws HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) +
                       "\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                       "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n"
                       "Sec-WebSocket-Version: 13\r\nSec-WebSocket-Protocol: daxo\r\n";
    if (!origin.empty())
        head += "Origin: " + std::string(origin) + "\r\n";
    return head + "\r\n";
}

// One client frame, masked as a client's must be; 1 text, 2 binary.
std::string ClientFrame(std::string_view payload, int opcode) {
    static thread_local std::mt19937 random{std::random_device{}()};
    std::string frame;
    frame += static_cast<char>(0x80 | opcode);
    if (payload.size() < 126) {
        frame += static_cast<char>(0x80 | payload.size());
    } else {
        frame += static_cast<char>(0x80 | 126);
        frame += static_cast<char>(payload.size() >> 8);
        frame += static_cast<char>(payload.size() & 0xFF);
    }
    char mask[4];
    for (char& byte : mask)
        byte = static_cast<char>(random());
    frame.append(mask, 4);
    for (std::size_t i = 0; i < payload.size(); ++i)
        frame += static_cast<char>(payload[i] ^ mask[i % 4]);
    return frame;
}

// A joiner's hello, as the first message after the code: kind 1, "DX", version 1.
std::string Hello() {
    return ClientFrame(std::string("\x01"
                                   "DX\x01",
                                   4),
                       2);
}

// Kind 7 with one key: its time (u32 ms), its form (0: a character) and x, which is no key of the
// match, so what gets through before the drop moves nobody.
std::string OneKey() {
    return ClientFrame(std::string("\x07\0\0\0\0\0x", 7), 2);
}

// Connected, upgraded to a WebSocket and, where a code is given, that code sent.
Connection Upgraded(int port, std::string_view code, int receive_buffer = 0) {
    Connection connection(port, receive_buffer);
    if (connection.Send(UpgradeHead(port, "")) &&
        connection.StatusLine().starts_with("HTTP/1.1 101") && !code.empty()) {
        connection.Send(ClientFrame(code, 1));
    }
    return connection;
}

void Flood(Connection& connection, const std::string& frame, int count) {
    for (int i = 0; i < count && connection.Send(frame); ++i) {
    }
}

}  // namespace

const std::array<AttackKind, kAttackKinds>& AttackKinds() {
    static const std::array<AttackKind, kAttackKinds> kinds = {{
        {Attack::foreign_origin, "foreign origin", "a page from http://evil.example"},
        {Attack::wrong_code, "wrong code", "sent a wrong code"},
        {Attack::oversize_message, "oversize message", "sent a message over 125 bytes"},
        {Attack::spectator_flood, "spectator's flood", "keys a second"},
        {Attack::seat_code, "seat's code, a second seat", "the seat is taken"},
        {Attack::oversize_head, "oversize head (8 kB)", ""},
        {Attack::slow_reader, "slow reader, admitted", ""},
        {Attack::head_by_the_byte, "head by the byte", "a page from http://dribble.example"},
    }};
    return kinds;
}

std::string CodeOfLink(const std::string& link) {
    const std::size_t hash = link.find('#');
    return hash == std::string::npos ? "" : link.substr(hash + 1);
}

int PortOfAddress(const std::string& address) {
    const std::size_t colon = address.rfind(':');
    return colon == std::string::npos ? 0 : std::atoi(address.c_str() + colon + 1);
}

HostileClients::HostileClients(AttackTarget target, double per_second)
    : target_(std::move(target)), per_second_(per_second) {}

HostileClients::~HostileClients() {
    Stop();
}

void HostileClients::Start() {
    Stop();
    stopping_ = false;
    for (const AttackKind& kind : AttackKinds())
        threads_.emplace_back([this, attack = kind.attack] { Run(attack); });
}

void HostileClients::Stop() {
    stopping_ = true;
    for (std::thread& thread : threads_)
        thread.join();
    threads_.clear();
}

int HostileClients::Made(Attack attack) const {
    return made_[static_cast<std::size_t>(attack)];
}

// The kind again and again at its pace, the kinds' first attacks spread over one period; the
// slow readers are held until the clients are stopped.
void HostileClients::Run(Attack attack) {
    const auto index = static_cast<std::size_t>(attack);
    const auto period = std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double>(1.0 / per_second_));
    auto next = Clock::now() + period * static_cast<int>(index) / static_cast<int>(kAttackKinds);
    const auto sleep_until = [&](Clock::time_point moment) {
        while (!stopping_ && Clock::now() < moment)
            std::this_thread::sleep_for(
                std::min<Clock::duration>(moment - Clock::now(), std::chrono::milliseconds(5)));
        return !stopping_;
    };
    const int port = target_.port;
    std::vector<Connection> held;
    while (sleep_until(next)) {
        next += period;
        bool made = true;
        switch (attack) {
            case Attack::foreign_origin: {
                Connection connection(port);
                if (connection.Send(UpgradeHead(port, "http://evil.example")))
                    connection.StatusLine();
                break;
            }
            case Attack::wrong_code: {
                Connection connection = Upgraded(port, std::string(32, '0'));
                connection.AwaitEnd();
                break;
            }
            case Attack::oversize_message: {
                Connection connection = Upgraded(port, target_.spectator_code);
                connection.Send(ClientFrame(std::string(200, 'x'), 2));
                connection.AwaitEnd();
                break;
            }
            case Attack::spectator_flood: {
                Connection connection = Upgraded(port, target_.spectator_code);
                Flood(connection, Hello(), 300);
                connection.AwaitEnd();
                break;
            }
            case Attack::seat_code: {
                Connection connection = Upgraded(port, target_.seat_code);
                connection.Send(Hello());
                Flood(connection, OneKey(), 200);
                connection.AwaitEnd();
                break;
            }
            case Attack::oversize_head: {
                Connection connection(port);
                if (connection.Send("GET / HTTP/1.1\r\nHost: x\r\nX-Long: " +
                                    std::string(8192, 'a') + "\r\n\r\n"))
                    connection.StatusLine();
                break;
            }
            case Attack::slow_reader: {
                // A small receive buffer, so that the host's messages back up at once.
                if (held.size() == kMostSlowReaders)
                    held.erase(held.begin());
                held.push_back(Upgraded(port, target_.spectator_code, 4096));
                held.back().Send(Hello());
                break;
            }
            case Attack::head_by_the_byte: {
                Connection connection(port);
                const std::string head = UpgradeHead(port, "http://dribble.example");
                auto byte_due = Clock::now();
                for (std::size_t i = 0; i < head.size() && connection.open(); ++i) {
                    if (!sleep_until(byte_due) || !connection.Send(head.substr(i, 1)))
                        connection.Close();
                    byte_due += kByteGap;
                }
                // A head cut short by the stop is no attack the host could name.
                made = connection.open();
                if (made)
                    connection.StatusLine();
                next = std::max(next, Clock::now());
                break;
            }
        }
        if (made)
            ++made_[index];
    }
}
