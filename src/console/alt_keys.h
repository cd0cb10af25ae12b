// Alt with a character key. On the PC, Alt+letter and Alt+digit have no character: the keyboard
// gives NUL and the scan code of the key. Every front end maps its Alt+key through here, so the
// terminal and the window give the same value.
#pragma once

#include "console/key_queue.h"

// The key value of Alt held with the key whose character is given: NUL and the PC's scan code for
// the letters a-z (either case) and the digits 0-9, and the empty value (no key) for every other
// character, which has no Alt code on the PC.
KeyValue AltKeyOf(unsigned char character);
