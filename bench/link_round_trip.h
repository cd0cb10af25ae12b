// The benchmark's slow link (slow_link.sh): two network namespaces of its own, the host's and the
// joiners', joined through a switch and a filter that delays each way. Here: where a host listens
// across it, and the round trip measured over it.
#pragma once

#include <string>

#include "hosted_session.h"
#include "samples.h"

struct SlowLink {
    std::string host_netns;
    std::string join_netns;
    std::string host_address;  // the host's side, without a port
};

// The host listening on its side of the link, its joiners in theirs.
HostPlace LinkPlace(const SlowLink& link);

// The round trips of TCP connections from the joiners' side to a listener of the benchmark's own
// on the host's side (connect() returns once the answer to its SYN came back), in ms; as many as
// could be made of count.
Samples RoundTrips(const SlowLink& link, int count);

// "host NS at ADDRESS, joiners in NS; round trip p50 x ms, p99 y ms (n connections)".
std::string LinkText(const SlowLink& link, const Samples& round_trips);
