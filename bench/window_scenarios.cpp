/*
 * Plays scripted matches in the real window and gathers step deviations, processor times and idle
 * shares into WindowFigures. The pattern throughout is to wait for rest, note the picture count,
 * send a key, and take the pictures up to the next pause as the steps. A failed Require throws,
 * which destroys the WindowGame and with it the program, and RunWindowScenario turns the failure
 * into an entry in problems, so scenarios have to run inside it. WindowIdleFloor comes after the
 * matches, because it needs the window size and the idle entries they leave.
 */
#include "window_scenarios.h"

#include <cstdio>

#include "platform/window/blink_timing.h"
#include "window_game.h"

namespace {

constexpr Ns kSettle = 300 * kMs;
// The outcome of a shot stands for a second, in which nothing moves.
constexpr Ns kAfterFlight = 400 * kMs;

struct ScenarioFailed {
    std::string what;
};

void Require(bool ok, const std::string& what) {
    if (!ok)
        throw ScenarioFailed{what};
}

void Progress(const std::string& what) {
    // Progress goes to stderr, so that it does not mix with the table on stdout.
    std::fprintf(stderr, "%s\n", what.c_str());
    std::fflush(stderr);
}

// The processor share of the program while nobody presses a key, in % of one core.
double IdlePercent(WindowGame& game, double idle_s) {
    // Divides by the time that really passed, not by idle_s: 15 ms of processor time in 5 s is 0.3
    // %. All threads are summed, so several busy ones could exceed 100 %.
    const Ns cpu_before = game.ProcessorNs();
    const Ns start = Now();
    game.PumpUntil(start + static_cast<Ns>(idle_s * 1e9));
    const Ns cpu = game.ProcessorNs() - cpu_before;
    return 100.0 * static_cast<double>(cpu) / static_cast<double>(Now() - start);
}

void NoteIdle(WindowFigures& figures, const std::string& screen, WindowGame& game,
              const RepaintBounds& repaints, const WindowOptions& options) {
    // The 0 holds the floor's place until WindowIdleFloor fills it in, and the last value tells it
    // which of the two floors to use. An idle_s of 0, as in the run under load, adds no entry.
    if (options.idle_s > 0)
        figures.idle.push_back({screen, IdlePercent(game, options.idle_s), 0, !repaints.empty()});
}

void StartGame(WindowGame& game, WindowFigures& figures) {
    Require(game.WaitForWindow(20 * kSecond), "no window");
    figures.window_width = game.width();
    figures.window_height = game.height();
    game.PumpUntil(Now() + kSettle);
}

// The intro after the menu key, up to the two-second wait that ends it; then the win-target
// entry is on the screen.
void PlayIntro(WindowGame& game, const WindowMatch& match, WindowFigures& figures) {
    // Counted before the key is sent, so that the first intro picture is included.
    const std::size_t first = game.pictures().size();
    game.SendKey(match.menu_key);
    const std::size_t end = game.WaitForGapAfter(first, kIntroEndGap, 20 * kSecond);
    // This also catches a timeout, which gives 0. With first = 40, an end of 48 still fails and 49
    // passes.
    Require(end > first + 8, "too few intro pictures");
    figures.intro_step_deviation_ms.Add(
        StepDeviations(game.MomentsOf(first, end, {}), kIntroStepPeriods * kTonePeriodNs, 1));
    // No repaints were given to the wait, so end is the full picture count, and one more picture
    // of whatever kind ends the loop.
    const Ns deadline = Now() + 5 * kSecond;
    while (game.pictures().size() == end && Now() < deadline)
        game.PumpUntil(Now() + 10 * kMs);
    Require(game.pictures().size() > end, "no win-target entry after the intro");
    game.PumpUntil(Now() + kSettle);
}

// One shot: the pictures from the shot key to the outcome's (left out) are the ball steps, but
// for the repaints of blinking cells.
void Shoot(WindowGame& game, const char* key, int step_periods, const RepaintBounds& repaints,
           Samples& deviations, WindowFigures& figures) {
    // Without rest, late pictures of the previous shot would count as steps of this one.
    Require(game.WaitQuiet(100 * kMs, 5 * kSecond, repaints), "the window does not come to rest");
    const std::size_t first = game.pictures().size();
    const Ns cpu_before = game.ProcessorNs();
    const Ns waiting_before = game.WaitingForProcessorNs();
    const Ns sent = Now();
    game.SendKey(key);
    const std::size_t end = game.WaitForGapAfter(first, kAfterFlight, 20 * kSecond, repaints);
    // At least five pictures, the last being the outcome's. With first = 20 and end = 25, the
    // steps are taken from pictures 20 to 23.
    Require(end > first + 4, "too few ball steps");
    figures.flights.flights_ns += game.pictures()[end - 1].shown_at - sent;
    figures.flights.cpu_ns += game.ProcessorNs() - cpu_before;
    figures.flights.waiting_for_cpu_ns += game.WaitingForProcessorNs() - waiting_before;
    deviations.Add(
        StepDeviations(game.MomentsOf(first, end - 1, repaints), step_periods * kTonePeriodNs, 2));
    // Waiting for the clean-up here keeps its pictures out of the next shot.
    Require(game.WaitForGapAfter(end, kSettle, 5 * kSecond, repaints) > 0,
            "no clean-up after a shot");
}

}  // namespace

// The position in this list is the match number used everywhere, also as the index into
// step_deviation_ms. Being static, the list gives references that stay valid.
const std::vector<WindowMatch>& WindowMatches() {
    static const std::vector<WindowMatch> matches = {
        {"classic", "1", {"space"}, kClassicStepPeriods},
        {"duel", "2", {"space", "Return"}, kDuelStepPeriods},
    };
    return matches;
}

void WindowWholeMatch(XDisplay& x, std::size_t match, WindowFigures& figures,
                      const WindowOptions& options) {
    const WindowMatch& script = WindowMatches()[match];
    WindowGame game(x, {options.daxo_window}, options.real_time_rights);
    StartGame(game, figures);
    // The menu is measured with the first match only, and before PlayIntro, whose key leaves it.
    if (match == 0)
        NoteIdle(figures, "menu", game, game.WatchRepaints(kSettle * 2), options);
    PlayIntro(game, script, figures);
    game.SendKey("Return");
    game.PumpUntil(Now() + kSecond);  // the pitch is drawn
    // Learnt only once the pitch stands still, since its drawing would otherwise be taken for
    // repaints. The same bounds then serve all shots of the match.
    const RepaintBounds repaints = game.WatchRepaints(kSettle * 2);
    Require(game.WaitQuiet(kSettle, 10 * kSecond, repaints), "the turn loop does not come to rest");
    NoteIdle(figures, script.name + " turn loop", game, repaints, options);
    Progress("  " + script.name + " shots");
    // Makes room before the entry for this match is used; the samples of earlier matches are kept,
    // and a repeated call changes nothing.
    figures.step_deviation_ms.resize(WindowMatches().size());
    for (int shot = 0; shot < options.shots; ++shot) {
        // The keys take turns: the duel's shots 0, 1 and 2 use space, Return and space.
        const char* key =
            script.shot_keys[static_cast<std::size_t>(shot) % script.shot_keys.size()];
        Shoot(game, key, script.step_periods, repaints, figures.step_deviation_ms[match], figures);
    }
    game.SendKey("Escape");
    game.PumpUntil(Now() + kSettle);
    game.SendKey("j");
    // The window keeps the goodbye until a key, as a terminal keeps it.
    game.PumpUntil(Now() + kSettle);
    game.SendKey("space");
    Require(game.WaitExit(5 * kSecond) == 0, "the game did not end with status 0 after J");
}

void WindowIntroOnly(XDisplay& x, std::size_t match, WindowFigures& figures,
                     const WindowOptions& options) {
    WindowGame game(x, {options.daxo_window}, options.real_time_rights);
    StartGame(game, figures);
    PlayIntro(game, WindowMatches()[match], figures);
    // Closing here skips the match, so an extra set of intro steps costs little more than the
    // intro itself.
    game.Close();
    Require(game.WaitExit(5 * kSecond) == 0, "the game did not end with status 0 when closed");
}

void WindowIdleFloor(XDisplay& x, WindowFigures& figures, const WindowOptions& options) {
    if (options.idle_s <= 0)
        return;
    // Starts the floor program at the size of the game's window, with the blink phase in
    // milliseconds as text: 250,000,000 ns would be passed as 250.000000.
    const auto floor_percent = [&](Ns blink_phase) {
        const double phase_ms = static_cast<double>(blink_phase) / 1e6;
        WindowGame floor(x,
                         {options.sdl_floor, std::to_string(figures.window_width),
                          std::to_string(figures.window_height), std::to_string(phase_ms)},
                         options.real_time_rights);
        StartGame(floor, figures);
        const double percent = IdlePercent(floor, options.idle_s);
        floor.Close();
        Require(floor.WaitExit(5 * kSecond) == 0, "the idle floor did not end when closed");
        return percent;
    };
    // Two runs serve all entries: one that wakes for the blink and one with phase 0 for screens
    // that showed no repaints. If either fails, the exception leaves the floors unset.
    const double blinking = floor_percent(kCharacterBlinkPhase.count());
    const double still = floor_percent(0);
    for (WindowFigures::Idle& idle : figures.idle)
        idle.floor_percent = idle.blinks ? blinking : still;
}

void RunWindowScenario(const std::string& name, WindowFigures& figures,
                       const std::function<void()>& scenario) {
    Progress(name);
    // Only a failed Require is caught. Figures gathered before it stay, and the caller goes on
    // with its next scenario.
    try {
        scenario();
    } catch (const ScenarioFailed& failure) {
        figures.problems.push_back(name + ": " + failure.what);
        Progress("  failed: " + failure.what);
    }
}
