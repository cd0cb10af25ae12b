#include "classic/classic_match.h"

#include "console/console.h"

void ClassicMatch(Console& con) { con.EndProgram(); }
