// The benchmarks run as root, who may always take a real-time priority; an ordinary user may
// not (unless a real-time limit such as limits.conf's "rtprio" grants one). To measure the game
// as such a user meets it, the rights can be given up.
#pragma once

// Gives up the right to real-time priorities, for this process and what it starts: the
// capability to raise priorities is dropped (from the bounding set too, so an executed program
// does not get it back) and the real-time priority limit set to 0. False when that failed.
bool GiveUpRealTimeRights();
