// The console's screen at a chosen moment of a game on the scripted platform: the keys are
// given one at a time, each when the game waits for a key, and the screen is taken the next
// time the game waits after the last key. A game that ends before that is taken as the window
// keeps it after the end (platform/window/last_screen.h), if it keeps anything.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "console/key_queue.h"
#include "console/screen.h"

// The screen after the keys, or nothing and a reason when the game ends before.
std::optional<Screen> ScreenAfterKeys(const std::vector<KeyValue>& keys, std::string& error);
