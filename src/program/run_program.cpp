#include "program/run_program.h"

#include "console/console.h"
#include "program/main_menu.h"

namespace {
// The status of the programming-error stop (EX_SOFTWARE): not 0, since that would report a
// failure as a success.
constexpr int kProgramErrorStatus = 70;
// The status of a game that lost its terminal: as one that could not start.
constexpr int kPlatformLostStatus = 1;
}  // namespace

ProgramOutcome RunProgram(Console& con) {
    try {
        MainMenu(con);
    } catch (const ProgramEnd&) {
        con.Show();
        return {};
    } catch (const PlatformLost& lost) {
        return {kPlatformLostStatus, lost.reason};  // nobody left to show the screen to
    } catch (const ProgramError& error) {
        return {kProgramErrorStatus, error.what()};
    }
}
