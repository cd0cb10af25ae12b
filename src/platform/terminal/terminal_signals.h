// The signals of the terminal platform, and the way back to the terminal's own settings that
// every end of the program takes, a signal's or the normal one.
//
// Every signal whose default action ends the program gives the terminal back first and then
// ends the program by that same signal, so that its status stays 128 + n. A stop from outside
// (SIGTSTP, SIGTTIN, SIGTTOU) gives the terminal back while the program is stopped; a continue and
// a resize are noted for the platform, which takes the terminal again and redraws.
#pragma once

#include <signal.h>
#include <termios.h>

#include <chrono>
#include <string_view>

// How long the way back waits for a terminal that takes no output: its reset bytes go out if it
// takes anything at all in that time, and a stalled one cannot keep the program from ending; then
// what it has not read is thrown away and the reset bytes take its place.
inline constexpr std::chrono::milliseconds kWayBackPatience{300};

// Installs the handlers. `original` is what the way back restores; `wake_fd` is written to
// whenever a continue or a resize has been noted.
void InstallSignalHandlers(const termios& original, int wake_fd);

// Puts back the handlers that were there before; for those never installed it does nothing.
void RemoveSignalHandlers();

// From now on the terminal is in raw mode and ours, and the way back has something to restore.
void MarkTerminalTaken();

// The bytes the way back writes to the terminal (the renderer's Finish), prepared after every
// change: a handler cannot build them.
void PrepareWayBack(std::string_view reset_bytes);

// Gives the terminal back, once: the prepared bytes, as far as the terminal takes them within
// kWayBackPatience; the terminal's own settings; and the input the game has not read thrown away,
// so that keys meant for the game never reach the shell. Does nothing if the terminal was not
// taken or is already given back.
void GiveTerminalBack();

// Whether a continue (or a resize) was noted since the last call.
bool TakeContinueNotice();
bool TakeResizeNotice();

// How many stops the program has been through.
int StopsSoFar();

// Writes what the file takes within the patience and gives up on the rest; whether all went out.
// Async-signal-safe.
bool WriteWithin(int fd, std::string_view bytes, std::chrono::milliseconds patience);

// Holds off every signal that the handlers take but SIGTTIN and SIGTTOU, for its lifetime.
class HandledSignalsHeld {
  public:
    HandledSignalsHeld();
    ~HandledSignalsHeld();
    HandledSignalsHeld(const HandledSignalsHeld&) = delete;
    HandledSignalsHeld& operator=(const HandledSignalsHeld&) = delete;

  private:
    sigset_t previous_;
};
