/*
 * Plays the keys to a game on a scripted platform and copies the screen at the idle moment that
 * follows them.
 */
#include "screenshot.h"

#include "console/console.h"
#include "platform/scripted/scripted_platform.h"
#include "program/run_program.h"

std::optional<Screen> ScreenAfterKeys(const std::vector<KeyValue>& keys, std::string& error) {
    ScriptedPlatform platform;
    for (const KeyValue& key : keys)
        platform.KeyWhenIdle(key);
    std::optional<Screen> taken;
    platform.WhenIdle([&taken](const Screen& screen) { taken = screen; });
    try {
        Console con(platform);
        const ProgramOutcome outcome = RunProgram(con);
        if (!taken) {
            error = outcome.error.empty() ? "the game ended before the screen could be taken"
                                          : "the game stopped: " + outcome.error;
        }
    } catch (const ScriptedPlatform::ScriptUsedUp&) {
        // With the screen already taken, running out of script is a normal end, so no error is
        // set.
        if (!taken)
            error = "the game stopped waiting for keys before the screen was taken";
    }
    return taken;
}
