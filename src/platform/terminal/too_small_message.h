// What a terminal too small for the screen shows instead: four short sentences, wrapped to the
// terminal's width. Each sentence starts a line of its own where the rows allow it; where they do
// not, the sentences run on as one paragraph. A size ("80 x 25") is never broken over two lines.
#pragma once

#include <string>
#include <vector>

#include "platform/terminal/renderer.h"

// The lines of the message for a screen of needed_rows x 80 in a terminal of the given size,
// each at most size.columns characters wide. There may be more lines than rows: the caller shows
// what fits.
std::vector<std::string> TooSmallMessage(int needed_rows, TerminalSize size);
