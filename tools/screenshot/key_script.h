// Keys named on a command line, for the screenshot tool and the window's end-to-end test.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "console/key_queue.h"

// The keys of one command-line word: a key name (Enter, Esc, Tab, Backspace, Space, Up, Down,
// Left, Right, Home, End, PageUp, PageDown, Insert, Delete, F1-F12) or else its text, one key per
// character, UTF-8 read as code page 437. Nothing for a character the code page lacks.
std::optional<std::vector<KeyValue>> KeysOfWord(std::string_view word);
