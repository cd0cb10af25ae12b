// The game's two ways to stop. Both unwind to main, which restores the real screen first.
#pragma once

#include <exception>

// Thrown by EndProgram: the game has ended normally (exit status 0).
struct ProgramEnd {};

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
