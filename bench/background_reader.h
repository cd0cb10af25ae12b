// Terminals read by a thread of their own: what their programs write is taken as it comes, so
// that none of them is held up by a full terminal, while the benchmark's own reader is left to
// the terminals it measures and stamps them no later for the others' output.
#pragma once

#include <atomic>
#include <thread>

#include "pty_game.h"

class BackgroundReader {
  public:
    // From now on until the reader is destroyed, the group and its members are this thread's
    // alone.
    explicit BackgroundReader(PtyGroup& group);
    ~BackgroundReader();
    BackgroundReader(const BackgroundReader&) = delete;
    BackgroundReader& operator=(const BackgroundReader&) = delete;

  private:
    void Run();

    PtyGroup& group_;
    std::atomic<bool> stopping_{false};
    std::thread thread_;
};
