#include "link_round_trip.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sched.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>

#include "clock.h"

namespace {

// The port of the host's side that the round trips are measured on; the game's is 7600.
constexpr int kProbePort = 7601;

// Moves the calling thread, and what it opens from now on, into the named namespace.
bool EnterNetns(const std::string& name) {
    const int netns = open(("/run/netns/" + name).c_str(), O_RDONLY | O_CLOEXEC);
    if (netns < 0)
        return false;
    const bool entered = setns(netns, CLONE_NEWNET) == 0;
    close(netns);
    return entered;
}

sockaddr_in ProbeAddress(const SlowLink& link) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(kProbePort);
    inet_pton(AF_INET, link.host_address.c_str(), &address.sin_addr);
    return address;
}

// Accepts and closes connections until none has come for two seconds.
void Listen(const SlowLink& link, std::atomic<bool>& listening) {
    const int server = EnterNetns(link.host_netns) ? socket(AF_INET, SOCK_STREAM, 0) : -1;
    const sockaddr_in address = ProbeAddress(link);
    const int yes = 1;
    setsockopt(server, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    const bool ready =
        server >= 0 &&
        bind(server, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
        listen(server, 16) == 0;
    listening = true;
    while (ready) {
        pollfd waiting{server, POLLIN, 0};
        if (poll(&waiting, 1, 2000) <= 0)
            break;
        const int connection = accept(server, nullptr, nullptr);
        if (connection >= 0)
            close(connection);
    }
    if (server >= 0)
        close(server);
}

void Connect(const SlowLink& link, int count, Samples& round_trips) {
    if (!EnterNetns(link.join_netns))
        return;
    const sockaddr_in address = ProbeAddress(link);
    for (int i = 0; i < count; ++i) {
        const int client = socket(AF_INET, SOCK_STREAM, 0);
        const Ns started = Now();
        if (connect(client, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0)
            round_trips.Add(ToMs(static_cast<double>(Now() - started)));
        close(client);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

}  // namespace

HostPlace LinkPlace(const SlowLink& link) {
    return HostPlace{link.host_address + ":7600", link.host_netns, link.join_netns};
}

Samples RoundTrips(const SlowLink& link, int count) {
    Samples round_trips;
    std::atomic<bool> listening{false};
    std::thread listener([&] { Listen(link, listening); });
    while (!listening)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    std::thread connector([&] { Connect(link, count, round_trips); });
    connector.join();
    listener.join();
    return round_trips;
}

std::string LinkText(const SlowLink& link, const Samples& round_trips) {
    char text[256];
    std::snprintf(text, sizeof text,
                  "host in namespace %s at %s, joiners in %s; round trip p50 %.2f ms, p99 %.2f ms "
                  "(%zu TCP connections)",
                  link.host_netns.c_str(), link.host_address.c_str(), link.join_netns.c_str(),
                  round_trips.Median(), round_trips.Percentile(0.99), round_trips.size());
    return text;
}
