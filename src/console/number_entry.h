// The number entry: a prompt, one line typed and edited at the cursor, the number read from it.
// It works on the console through EntryConsole only.
#pragma once

#include <string_view>

#include "console/entry_console.h"

// Prints the prompt and reads a number, asking again after a line that is not one; Ctrl+C ends
// the program after a message and a key.
float RunNumberEntry(EntryConsole& con, std::string_view prompt);
