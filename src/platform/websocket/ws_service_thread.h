// What the host's server and the joiner's client share about running the network library: a
// thread of their own that takes none of the game's signals, and a library context made without
// touching the game's signal dispositions.
#pragma once

#include <libwebsockets.h>

#include <functional>
#include <thread>

// Starts `body` on a new thread with every signal blocked from its first instruction, so the
// game's handlers run only on the game's thread. A write to a viewer that has gone raises its
// SIGPIPE on the writing thread; blocked there, it only makes the write fail.
std::thread StartServiceThread(std::function<void()> body);

// lws_create_context, with the library's own log silenced (it would write over the game's
// screen) and SIGPIPE's disposition put back as it was: the library sets it to ignored for the
// whole process, and the game's end on a closed pipe must stay what it is.
lws_context* CreateServiceContext(const lws_context_creation_info& info);
