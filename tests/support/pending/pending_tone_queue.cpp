// Stand-in for the tone queue until it is merged (see README.md).
#include "console/tone_queue.h"

__attribute__((weak)) ToneQueue::ToneQueue(Instant origin) : origin_(origin) {}
__attribute__((weak)) void ToneQueue::Clear() {}
