// The ways the program stops: the game's two, and the platform's one. All unwind to main, which
// restores the real screen first.
#pragma once

#include <exception>

// Thrown by EndProgram: the game has ended normally (exit status 0).
struct ProgramEnd {};

// Thrown by a platform that has lost the person at the keyboard: the terminal was closed under
// the game. Whichever operation finds it out throws; the program ends with exit status 1 and
// the reason on one line.
struct PlatformLost {
    const char* reason;  // "the terminal was closed"
};

// A console operation was called with an argument outside its range: a programming error.
class ProgramError : public std::exception {
  public:
    const char* what() const noexcept override { return kMessage; }

    // The console's stop report, in UTF-8 for the host terminal.
    static constexpr const char* kMessage = "Unzul\xC3\xA4ssiger Funktionsaufruf";
};

// Stops the program with the programming-error report.
[[noreturn]] inline void FailCall() {
    throw ProgramError();
}

// Checks an argument range; the console calls it at the top of every operation.
inline void Require(bool condition) {
    if (!condition)
        FailCall();
}
