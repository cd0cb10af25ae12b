#include "duel/duel_match.h"

#include "console/console.h"

void DuelMatch(Console& con) { con.EndProgram(); }
