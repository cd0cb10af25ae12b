// Another's game shown here (--join URL): the host's screen on this machine's platform, this
// keyboard's keys sent to the host, until the host ends the game or the link fails.
#pragma once

#include "console/platform.h"
#include "console/screen.h"
#include "platform/sharing/join_loop.h"
#include "platform/websocket/join_client.h"
#include "platform/websocket/ws_join_url.h"

// How joining ended (status 0 when the host ended the game, 1 when it could not be reached, was
// refused or lost); `screen` is left as the host's screen last shown. A platform that loses its
// person ends it too, with status 1 and the platform's reason.
// A front end that draws the blink itself follows the host's phase with `follow_blink`.
JoinEnd RunJoinedGame(Platform& platform, const JoinUrl& url, Screen& screen,
                      const BlinkFollower& follow_blink = {});

// Where the joiner's one line about the end goes once the terminal is given back: the cursor is
// put below the last row that shows anything (the host's hidden cursor is not sent, so the
// joiner cannot know where the host's stands). True when even the last row shows something, so
// that the line needs a line feed of its own first.
bool PlaceCursorBelowPicture(Screen& screen);
