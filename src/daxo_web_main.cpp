// daxo.wasm: the game in a web page. The page starts a fresh instance of the program for every
// game, so nothing of one game outlives it; it passes --computer and --level when the computer
// is to play.
#include <random>

#include "console/console.h"
#include "options/program_options.h"
#include "platform/web/web_platform.h"
#include "program/run_program.h"

int main(int argc, char** argv) {
    WebPlatform platform;
    const ParsedOptions parsed = ParseProgramOptions(argc, argv);
    const auto seat = SeatFor(parsed.options, platform, std::random_device{}());
    Console con(seat ? *seat : static_cast<Platform&>(platform));
    const ProgramOutcome outcome = RunProgram(con);
    platform.ShowToTheEnd(con.screen(), con.GraphicsScreenBeforeEnd(), outcome.exit_status,
                          outcome.error);
}
