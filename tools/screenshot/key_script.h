// Keys named on a command line, for the screenshot tool and the window's end-to-end test.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "console/key_queue.h"

// The keys of one command-line word: the name of a key of the PC keyboard (console/pc_keyboard.h:
// Enter, Esc, Tab, Backspace, Space, Up, Down, Left, Right, Home, End, PageUp, PageDown, Insert,
// Delete, F1-F12), which gives what the key gives alone, or else its text, one key per character,
// UTF-8 read as code page 437. Nothing for a character the code page lacks, or malformed UTF-8.
std::optional<std::vector<KeyValue>> KeysOfWord(std::string_view word);
