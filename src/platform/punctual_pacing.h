// What the game's pacing asks of the scheduler, and for how long.
//
// The ball, the figures and the intros move on a grid of steps; a step that starts late shows.
// Two hints cost nobody anything and are always asked for: the least timer slack, and a short
// time slice for the ordinary thread (which Linux 6.12 and later take as a hint to let it
// preempt a busy neighbour on waking). Beyond them, where the system grants it, the pacing
// thread takes the lowest real-time priority, but only while a flight or an intro is paced: from
// its pacing sleep on, through the drawing of the next step, until the game does anything else
// (waits for a key, waits a second, reads a flood of keys, ends). It never holds it in the menu,
// the entry or the dialogs.
//
// The real-time priority is not taken:
//   - when DAXO_REALTIME is 0;
//   - when the game was started otherwise than plainly: another policy or priority (chrt), a
//     niceness (nice), or the reset-on-fork flag (chrt -o -R 0, the way to ask for the normal
//     class explicitly, since chrt -o 0 alone leaves nothing a program could tell from a plain
//     start);
//   - when the system refuses it; then no limit is changed either.
// Once taken, the kernel keeps watch: RLIMIT_RTTIME is lowered to 200 ms without a blocking call
// (SIGXCPU). The game gives the priority up for good on that signal, and when its pacing sleeps
// wake late anyway (a real-time budget used up, as in a cgroup with a small one).
#pragma once

#include "console/instant.h"

// Once, from the program's main, before the game starts.
void RequestPunctualPacing();

// A pacing sleep of a flight or an intro: the thread takes the real-time priority where it may
// (EnterPacing) and sleeps to the deadline (NotePacingWake). It keeps the priority after the
// sleep, until LeavePacing().
void PacingSleepUntil(Instant deadline);

// The parts of it, for a platform whose pacing sleep does more than sleep: the priority taken
// where it may be, and a pacing sleep that ended so long after its deadline.
void EnterPacing();
void NotePacingWake(Instant lateness);

// Whatever the game does next is no pacing: the thread goes back to the normal priority if it
// held the real-time one. One system call at most, safe in a signal handler.
void LeavePacing();

// How the pacing stands: for the tests and the benchmarks.
enum class PacingClass { Normal, RealTimeAllowed, RealTimeGivenUp };
PacingClass PacingClassNow();
