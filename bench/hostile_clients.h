// Clients that break the host's rules, again and again while they are let loose, each kind on a
// thread of its own at a bounded pace, over loopback only. They speak raw sockets: what they send
// is what no well-made joiner would (the WebSocket framing here is just enough to say it).
//
//   foreign origin    an upgrade from a page of another site: refused with 403
//   wrong code        admitted to the socket, then a code that is neither: dropped
//   oversize message  a spectator whose second message is 200 bytes: dropped
//   spectator's flood a spectator that sends 300 messages at once: dropped for the key rate
//   seat's code       a second seat, which floods its keys: refused, the seat being taken
//   oversize head     a request head of 8 kB: never answered 200
//   slow reader       a spectator that is admitted and then reads nothing, held for three
//                     periods (or until the clients are stopped)
//   head by the byte  an upgrade whose head comes a byte every 2 ms, from a foreign page
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

enum class Attack {
    foreign_origin,
    wrong_code,
    oversize_message,
    spectator_flood,
    seat_code,
    oversize_head,
    slow_reader,
    head_by_the_byte,
};
inline constexpr std::size_t kAttackKinds = 8;

struct AttackKind {
    Attack attack;
    std::string_view name;
    // What the host's log says of it, or empty where the host has no line for it.
    std::string_view logged_as;
};
const std::array<AttackKind, kAttackKinds>& AttackKinds();

// Where they attack: the host's port on 127.0.0.1 and its two codes.
struct AttackTarget {
    int port = 0;
    std::string seat_code;
    std::string spectator_code;
};

// The part of a link after its '#'; the port of an address ADDRESS:PORT.
std::string CodeOfLink(const std::string& link);
int PortOfAddress(const std::string& address);

class HostileClients {
  public:
    explicit HostileClients(AttackTarget target, double per_second = 2.5);
    ~HostileClients();
    HostileClients(const HostileClients&) = delete;
    HostileClients& operator=(const HostileClients&) = delete;

    // Lets every kind loose, each on a thread of its own.
    void Start();
    // Stops them all and closes every connection they still hold; returns once all have ended.
    void Stop();

    // How many attacks of the kind were made so far.
    int Made(Attack attack) const;

  private:
    void Run(Attack attack);

    AttackTarget target_;
    double per_second_;
    std::atomic<bool> stopping_{false};
    std::array<std::atomic<int>, kAttackKinds> made_{};
    std::vector<std::thread> threads_;
};
