/*
 * Starts threads and library contexts, putting back the signal state that each changes on the way.
 */
#include "platform/websocket/ws_service_thread.h"

#include <signal.h>

#include <utility>

std::thread StartServiceThread(std::function<void()> body) {
    sigset_t all;
    sigset_t before;
    sigfillset(&all);
    // A new thread inherits its creator's mask, so the signals must be blocked before it starts.
    pthread_sigmask(SIG_BLOCK, &all, &before);
    std::thread thread(std::move(body));
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    return thread;
}

lws_context* CreateServiceContext(const lws_context_creation_info& info) {
    lws_set_log_level(0, nullptr);
    struct sigaction pipe_action {};
    sigaction(SIGPIPE, nullptr, &pipe_action);
    lws_context* context = lws_create_context(&info);
    sigaction(SIGPIPE, &pipe_action, nullptr);
    return context;
}
