// Fuzzes the host's server with whatever a client might send: each input is the whole of what one
// connection sends over loopback, a request head and, after an upgrade, WebSocket frames. The
// library parses it; the server's own handling (the upgrade's checks, the code, the rules, the
// files) answers it. What must hold, besides the sanitizers' checks:
// - No message reaches the game's side unless a seat has been admitted.
// - The server keeps serving: after every input a fresh request for the page is answered.
//
// The server is started once, on a free port, with a web folder holding one page; its seat code
// is all zero digits so that the fuzzer can find it.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "platform/websocket/host_server.h"

namespace {

std::unique_ptr<HostServer> server;
std::atomic<bool> seat_admitted{false};

void Check(bool holds) {
    if (!holds) {
        std::abort();
    }
}

int Connect(int patience_ms) {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(server->Port());
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    Check(connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0);
    timeval patience{patience_ms / 1000, patience_ms % 1000 * 1000};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &patience, sizeof patience);
    return fd;
}

// Sends the bytes and reads the answer until the server closes. The fuzzer's input is followed by
// the end of the connection, so that the server need not wait for more; the page's request is
// left open, since a server may hang up on a client that has gone before it answers.
std::string Exchange(const std::uint8_t* data, std::size_t size, bool then_end) {
    // Only the page's answer is read in full; the input's is read as long as it flows.
    const int fd = Connect(then_end ? 20 : 2000);
    send(fd, data, size, MSG_NOSIGNAL);
    if (then_end) {
        shutdown(fd, SHUT_WR);
    }
    std::string answer;
    char buffer[4096];
    ssize_t got = 0;
    while ((got = recv(fd, buffer, sizeof buffer, 0)) > 0) {
        answer.append(buffer, static_cast<std::size_t>(got));
    }
    close(fd);
    return answer;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const auto folder =
        std::filesystem::temp_directory_path() / ("daxo-host-fuzz-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "index.html") << "<p>page</p>";
    HostServerConfig config;
    config.listen = HostAddress{"127.0.0.1", 0};
    config.web_folder = folder.string();
    config.seat_code = ParseAccessCode("00000000000000000000000000000000").value();
    config.spectator_code = NewAccessCode();
    config.code_patience = std::chrono::seconds(1);
    HostServerCallbacks callbacks;
    callbacks.full_state = [] { return std::string("full"); };
    callbacks.seat_message = [](std::string_view) { Check(seat_admitted); };
    callbacks.viewers_changed = [](const ViewerCounts& counts) { seat_admitted = counts.seat; };
    server = std::make_unique<HostServer>(config, callbacks);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Exchange(data, size, true);
    static const std::string kPage =
        "GET / HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";
    const std::string answer =
        Exchange(reinterpret_cast<const std::uint8_t*>(kPage.data()), kPage.size(), false);
    Check(answer.find("<p>page</p>") != std::string::npos);
    return 0;
}
