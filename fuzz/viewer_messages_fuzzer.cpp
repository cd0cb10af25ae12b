// Fuzzes what the host makes of a viewer's messages and of the texts it is handed: a viewer's
// message sequence against the rules, a request path against the files it may name, a link and
// a listen address against their readers.
//
// An input is a run of records: a length byte (the message's length, up to 255), a time byte (how
// many milliseconds after the one before it came), and the message's bytes; the whole input is
// also read as a path, a link and an address. What must hold:
// - Nothing is delivered before the seat's code, nothing ever for a spectator, nothing after a
//   drop, and a message over the limit is never delivered.
// - Over any stretch of the sequence the seat gets no more messages than one second's allowance
//   and the rate over the stretch's length.
// - A path names a file only inside the folder: no part empty, none starting with '.', only
//   plain characters.
// - A link read back from its own text is the same link; an address likewise.
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "platform/websocket/ws_access_code.h"
#include "platform/websocket/ws_address.h"
#include "platform/websocket/ws_join_url.h"
#include "platform/websocket/ws_static_path.h"
#include "platform/websocket/ws_viewer_rules.h"

namespace {

using Clock = std::chrono::steady_clock;
using Kind = ViewerVerdict::Kind;

void Check(bool holds) {
    if (!holds) {
        std::abort();
    }
}

// The seat's code is all zero bits, the spectators' all ones: a fuzzer finds "0000..." quickly.
const AccessCode kSeat = ParseAccessCode("00000000000000000000000000000000").value();
const AccessCode kSpectators = ParseAccessCode("ffffffffffffffffffffffffffffffff").value();

void CheckRules(std::string_view input) {
    const ViewerLimits limits{};
    const Clock::time_point start{};
    ViewerRules rules(kSeat, kSpectators, limits, start);
    Clock::time_point now = start;
    std::vector<Clock::time_point> delivered;
    bool admitted_as_seat = false;
    bool dropped = false;
    while (input.size() >= 2 && !dropped) {
        const std::size_t length = static_cast<unsigned char>(input[0]);
        now += std::chrono::milliseconds(static_cast<unsigned char>(input[1]));
        input.remove_prefix(2);
        const std::string_view message = input.substr(0, length);
        input.remove_prefix(message.size());
        const ViewerVerdict verdict = rules.Take(message, now);
        switch (verdict.kind) {
            case Kind::admit_seat:
                Check(delivered.empty() && !admitted_as_seat && SameCode(kSeat, message));
                admitted_as_seat = true;
                break;
            case Kind::admit_spectator:
                Check(!admitted_as_seat && SameCode(kSpectators, message));
                break;
            case Kind::deliver:
                Check(admitted_as_seat && message.size() <= limits.longest_message);
                delivered.push_back(now);
                break;
            case Kind::ignore:
                Check(rules.Role() == ViewerRole::spectator);
                break;
            case Kind::drop:
                Check(!verdict.reason.empty());
                dropped = true;
                break;
        }
    }
    // Every stretch from one delivery to a later one.
    for (std::size_t first = 0; first < delivered.size(); ++first) {
        for (std::size_t last = first; last < delivered.size(); ++last) {
            const double seconds =
                std::chrono::duration<double>(delivered[last] - delivered[first]).count();
            const double allowed = limits.messages_per_second * (1 + seconds);
            Check(static_cast<double>(last - first + 1) <= allowed + 1e-6);
        }
    }
}

void CheckPath(std::string_view input) {
    const auto file = StaticFilePath(input);
    if (!file) {
        return;
    }
    Check(!file->empty() && file->front() != '/');
    std::size_t start = 0;
    while (start <= file->size()) {
        const std::size_t end = std::min(file->find('/', start), file->size());
        const std::string_view part = std::string_view(*file).substr(start, end - start);
        Check(!part.empty() && part.front() != '.');
        for (const char c : part) {
            Check((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                  c == '-' || c == '_' || c == '.');
        }
        start = end + 1;
    }
}

void CheckTexts(std::string_view input) {
    if (const auto url = ParseJoinUrl(input)) {
        const auto again = ParseJoinUrl(url->Text());
        Check(again && again->tls == url->tls && again->address.host == url->address.host &&
              again->address.port == url->address.port && again->code.bits == url->code.bits);
    }
    if (const auto address = ParseListenAddress(input)) {
        const auto again = ParseListenAddress(address->Text());
        Check(again && again->host == address->host && again->port == address->port);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    CheckRules(input);
    CheckPath(input);
    CheckTexts(input);
    return 0;
}
