// daxo.wasm: the game in a web page. The page starts a fresh instance of the program for every
// game, so nothing of one game outlives it.
#include "console/console.h"
#include "platform/web/web_platform.h"
#include "program/run_program.h"

int main() {
    WebPlatform platform;
    Console con(platform);
    const ProgramOutcome outcome = RunProgram(con);
    platform.ShowToTheEnd(con.screen(), con.GraphicsScreenBeforeEnd(), outcome.exit_status,
                          outcome.error);
}
