// A loaded machine on demand: one busy process per processor, at the normal priority, for the
// figures that are taken under load. The processes spin without system calls until the load
// is dropped. They run in a session of their own, as a build started in another terminal would.
#pragma once

#include <sys/types.h>

class BusyLoad {
  public:
    // Starts the given number of busy processes (none for 0).
    explicit BusyLoad(int processes);
    // Ends them.
    ~BusyLoad();
    BusyLoad(const BusyLoad&) = delete;
    BusyLoad& operator=(const BusyLoad&) = delete;

  private:
    pid_t leader_ = -1;  // the session's leader, which waits while its busy processes spin
};

// One per processor online.
int ProcessorsOnline();
