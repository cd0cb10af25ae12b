// A joiner's front end at work: the host's screen shown on a platform of the joiner's own, the
// keys typed there sent to the host, the bell rung, until joining ends.
#pragma once

#include <functional>

#include "console/platform.h"
#include "console/screen.h"
#include "platform/sharing/join_session.h"

// Runs until the session ends and gives its end; `screen` is the host's screen as last shown.
// The session's wake-up must wake the platform's waits (Platform::WakeUp). A front end that draws
// the blink itself gets the host's phase, in ms into its period, whenever a full state brings it
// (`follow_blink`), before the screen it came with is shown.
using BlinkFollower = std::function<void(int blink_phase_ms)>;
JoinEnd RunJoiner(Platform& platform, JoinSession& session, Screen& screen,
                  const BlinkFollower& follow_blink = {});
