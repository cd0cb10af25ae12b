/*
 * Runs the whole game in one call: the keys are queued and both callbacks set before the console
 * exists, and RunProgram then plays until the game ends or the script runs out. The screen comes
 * from the idle callback or, failing that, from the watch.
 */
#include "screenshot.h"

#include "console/console.h"
#include "platform/scripted/scripted_platform.h"
#include "platform/window/last_screen.h"
#include "program/run_program.h"

std::optional<Screen> ScreenAfterKeys(const std::vector<KeyValue>& keys, std::string& error) {
    ScriptedPlatform platform;
    for (const KeyValue& key : keys)
        platform.KeyWhenIdle(key);
    std::optional<Screen> taken;
    // A copy is kept, because the console is destroyed on leaving the try block.
    platform.WhenIdle([&taken](const Screen& screen) { taken = screen; });
    LastScreenWatch watch;
    platform.OnKeysHandedOver([&watch](const Screen& screen) { watch.KeysHandedOver(screen); });
    try {
        Console con(platform);
        const ProgramOutcome outcome = RunProgram(con);
        // A game that ends before it waits again is pictured as the window keeps its end.
        const Screen* kept = watch.ScreenToKeep(con.screen(), con.GraphicsScreenBeforeEnd());
        if (!taken && outcome.error.empty() && kept)
            taken = *kept;
        if (!taken) {
            error = outcome.error.empty() ? "the game ended before the screen could be taken"
                                          : "the game stopped: " + outcome.error;
        }
    } catch (const ScriptedPlatform::ScriptUsedUp&) {
        // Running out of script is no error once a screen has been taken.
        if (!taken)
            error = "the game stopped waiting for keys before the screen was taken";
    }
    return taken;
}
