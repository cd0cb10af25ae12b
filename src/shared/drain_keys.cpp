/*
 * Reads and drops keys until a poll comes back empty.
 */
#include "shared/drain_keys.h"

#include "console/console.h"

void DrainKeys(Console& con) {
    while (!con.PollKey().empty()) {
    }
}
