/*
 * Plays the game by script in a pseudo-terminal and measures it from outside: a key is sent, the
 * text or screen that answers it is awaited, and times, byte counts and processor use are taken
 * from what arrived meanwhile. The helpers build on each other's end state: PlayIntro leaves the
 * number entry, EnterWinTarget the turn loop, Shoot a screen free of the outcome, and QuitMatch
 * ends the program. A failed wait throws through Require, and RunScenario turns that into a noted
 * problem, so scenarios are meant to run inside it.
 */
#include "scenarios.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <functional>
#include <random>

namespace {

// What the screens show, as the terminal receives it.
constexpr std::string_view kMenuShown = "[2] Spieler gegen Spieler";
constexpr std::string_view kPromptShown = "Wieviel Tore bis zum Sieg";
constexpr std::string_view kScoreLineShown = "Tore:";
constexpr std::array<std::string_view, 3> kOutcomesShown = {"Gehalten !!!", "TOOOOOOR !!!",
                                                            "Daneben !!!"};
// ShowsScoreLine searches this row alone, so the same word elsewhere on the screen does not pass
// for the turn loop.
constexpr int kScoreRow = 3;
constexpr std::string_view kQuitShown = "Wirklich beenden";
constexpr std::string_view kInterruptedShown = "Beliebige Taste";

// The keys, as a terminal sends them.
constexpr std::string_view kEsc = "\x1b";
constexpr std::string_view kEnter = "\r";
constexpr std::string_view kCtrlC = "\x03";
// The cursor sequences begin with the byte of kEsc, so each goes out whole in one Send; a lone
// first byte could be taken for the Esc key.
constexpr std::string_view kCursorUp = "\x1b[A";
constexpr std::string_view kCursorDown = "\x1b[B";

// Thrown by Require and caught by RunScenario. It does not derive from std::exception, so a
// handler for that type would not stop it.
struct ScenarioFailed {
    std::string what;
};

// Goes to stderr, apart from the table on stdout. The format must hold exactly one %s, which takes
// what.
void Progress(const char* format, const std::string& what) {
    std::fprintf(stderr, format, what.c_str());
    std::fflush(stderr);
}

// The moments the frames first..last were shown.
std::vector<Ns> ShownAt(const PtyGame& game, std::size_t first, std::size_t last) {
    std::vector<Ns> moments;
    // Both ends are included, so last must be an existing frame; frames 4 to 7 give four moments
    // and three intervals between them.
    for (std::size_t i = first; i <= last; ++i)
        moments.push_back(game.frames()[i].first_byte_at);
    return moments;
}

struct IdleFigures {
    double cpu_percent = 0;
    double bytes_per_s = 0;
};

// The processor share of the game, and what it writes, while it waits on the screen it shows
// now.
IdleFigures MeasureIdle(PtyGame& game, const Options& options) {
    // Output still on its way from the last key would count as idle work, so measuring starts only
    // after 200 ms of silence.
    Require(game.WaitQuiet(200 * kMs, 5 * kSecond), "the screen does not come to rest");
    const std::size_t bytes_before = game.output_size();
    const Ns cpu_before = game.ProcessorNs();
    const Ns start = Now();
    game.PumpUntil(start + static_cast<Ns>(options.idle_s * 1e9));
    const Ns cpu_after = game.ProcessorNs();
    // Divides by the time that really passed, since pumping may end later than asked. 25 ms of
    // processor time in 5 s is 0.5 %, and 50 bytes in that time are 10 B/s.
    const auto elapsed = static_cast<double>(Now() - start);
    return IdleFigures{
        100.0 * static_cast<double>(cpu_after - cpu_before) / elapsed,
        static_cast<double>(game.output_size() - bytes_before) / (elapsed / 1e9),
    };
}

// Keeps only the processor share. Without idle time it returns at once and does not even wait for
// the screen to rest.
void NoteIdle(Figures& figures, const std::string& screen, PtyGame& game, const Options& options) {
    if (options.idle_s > 0)
        figures.idle_cpu_percent.emplace_back(screen, MeasureIdle(game, options).cpu_percent);
}

// Starts a match from the menu and measures its intro: the frames from the menu key to the
// two-second wait at its end. Leaves the game at the win-target entry.
Samples PlayIntro(PtyGame& game, std::string_view menu_key) {
    Require(game.WaitForText(kMenuShown, 5 * kSecond).has_value(), "no menu");
    Require(game.WaitQuiet(50 * kMs, 2 * kSecond), "the menu does not come to rest");
    // The number of frames so far is the index of the next one. This holds as the intro's first
    // frame only because the menu has come to rest before the key is sent.
    const std::size_t first = game.frames().size();
    game.Send(menu_key);
    const auto prompt = game.WaitForText(kPromptShown, 15 * kSecond);
    Require(prompt.has_value(), "no win-target entry after the intro");
    // The intro's frames end at the wait of two seconds before the screen is cleared.
    std::size_t last = first;
    const auto& frames = game.frames();
    // With frames at 0, 40, 80 and 2080 ms, last stops at the one at 80, because the two-second
    // gap is not below kIntroEndGap. The bound on the prompt keeps the entry's own frame out even
    // if no such gap is found.
    while (last + 1 < *prompt &&
           frames[last + 1].first_byte_at - frames[last].first_byte_at < kIntroEndGap)
        ++last;
    // Asks for at least ten frames, first to first + 9, so a long stall early in the intro fails
    // the scenario instead of yielding a short series.
    Require(last > first + 8, "too few intro frames");
    return StepDeviations(ShownAt(game, first, last), kIntroStepPeriods * kTonePeriodNs, 1);
}

// Byte is content with the first byte of the answer; Frame also waits for the end of the redraw
// before the next key.
enum class Answer { Frame, Byte };

// Key latency over many keys; each key waits until the answer to the one before has arrived
// (the whole frame, where the answer is one) and 3 to 12 ms more, so it meets a program that
// waits for input.
Samples KeyLatencies(PtyGame& game, const std::vector<std::string_view>& keys, int count,
                     Answer answer) {
    // The fixed seed gives the game and the key echo the same sequence of gaps, so their latencies
    // can be compared.
    std::mt19937 random(12345);
    std::uniform_int_distribution<int> gap_us(3000, 12000);
    Samples latencies;
    for (int i = 0; i < count; ++i) {
        game.PumpUntil(Now() + gap_us(random) * 1000);
        // Must be read before the key is sent: with 4000 bytes received so far, byte 4000 is the
        // first of the answer, and its arrival ends the measurement.
        const std::size_t from = game.output_size();
        // The keys are taken in turn: with four keys, the sixth press (i = 5) uses index 1. The
        // list must not be empty.
        const Ns sent = game.Send(keys[static_cast<std::size_t>(i) % keys.size()]);
        Require(game.WaitForOutputBeyond(from, kSecond), "no answer to a key");
        latencies.Add(ToMs(static_cast<double>(game.ArrivalOf(from) - sent)));
        // The rest of a redraw could otherwise arrive after the next from is read and pass for the
        // answer to the next key.
        if (answer == Answer::Frame) {
            Require(game.WaitForFrame(game.FrameAt(from), kSecond),
                    "the frame of an answer does not end");
        }
    }
    return latencies;
}

// The win-target entry idles, then an empty entry; returns once the turn loop has drawn its
// score line.
void EnterWinTarget(PtyGame& game, Figures& figures, const Options& options,
                    const std::string& match) {
    NoteIdle(figures, match + " number entry", game, options);
    game.Send(kEnter);
    Require(game.WaitForScreen(ShowsScoreLine, 5 * kSecond).has_value(),
            "no turn loop after the win-target entry");
}

// Esc, the idle quit dialog, J, and the end of the program.
void QuitMatch(PtyGame& game, Figures& figures, const Options& options, const std::string& match) {
    game.Send(kEsc);
    Require(game.WaitForText(kQuitShown, 5 * kSecond).has_value(), "no quit dialog");
    NoteIdle(figures, match + " quit dialog", game, options);
    // Read before J, while the process still exists; the peak by then covers the whole match.
    figures.peak_memory_kb = std::max(figures.peak_memory_kb, game.PeakMemoryKb());
    game.Send("j");
    Require(game.WaitExit(5 * kSecond) == 0, "the game did not end with status 0 after J");
}

}  // namespace

// The throw leaves the scenario at once and destroys its local PtyGame, so no later step plays on
// a screen that did not come.
void Require(bool ok, const std::string& what) {
    if (!ok)
        throw ScenarioFailed{what};
}

bool ShowsOutcome(const TerminalModel& shown) {
    return std::any_of(kOutcomesShown.begin(), kOutcomesShown.end(),
                       [&](std::string_view text) { return shown.Shows(text); });
}

bool ShowsScoreLine(const TerminalModel& shown) {
    return shown.Row(kScoreRow).find(kScoreLineShown) != std::string::npos;
}

Flight Shoot(PtyGame& game, std::string_view key, int step_periods) {
    Require(game.WaitQuiet(100 * kMs, 5 * kSecond), "the screen does not come to rest");
    const std::size_t first = game.frames().size();
    // Both counters are running totals, read before the key and again after the outcome; the
    // differences cover the whole flight, including the work on its first step.
    const Ns waiting_before = game.WaitingForProcessorNs();
    const Ns cpu_before = game.ProcessorNs();
    const Ns started = game.Send(key);
    const auto outcome = game.WaitForScreen(ShowsOutcome, 20 * kSecond);
    Require(outcome.has_value(), "no outcome of a shot");
    const std::size_t outcome_frame = *outcome;
    // Leaves at least four ball frames: with first = 100 the outcome may come at 104 at the
    // earliest, after frames 100 to 103.
    Require(outcome_frame > first + 3, "too few ball steps");
    Flight flight;
    flight.first_frame = first;
    flight.outcome_frame = outcome_frame;
    flight.started = started;
    // Taken along with the counters below rather than from the outcome frame's arrival, so that
    // time and processor use cover nearly the same span.
    flight.duration = Now() - started;
    flight.cpu_ns = game.ProcessorNs() - cpu_before;
    flight.waiting_for_cpu_ns = game.WaitingForProcessorNs() - waiting_before;
    // The outcome frame shows the message and is no ball step, so the range ends one frame before
    // it.
    const std::vector<Ns> steps = ShownAt(game, first, outcome_frame - 1);
    flight.deviations_ms = StepDeviations(steps, step_periods * kTonePeriodNs, 2);
    flight.intervals_ms = StepIntervals(steps, 2);
    for (std::size_t i = first; i < outcome_frame; ++i)
        flight.step_bytes.Add(static_cast<double>(game.frames()[i].bytes()));
    // If the old message still stood, the next shot would find its outcome at once and see too few
    // ball steps.
    Require(game.WaitForScreen(std::not_fn(ShowsOutcome), 5 * kSecond).has_value(),
            "no clean-up after a shot");
    return flight;
}

// Built on the first call and kept until the program ends, so references to it stay valid; its key
// views point to literals.
const MatchScript& ClassicScript() {
    static const MatchScript script{"classic", "1",   {"a", "q"},
                                    "a / q",   {" "}, kClassicStepPeriods};
    return script;
}

// The two shot keys alternate, so six shots are three with the space bar and three with Enter.
const MatchScript& DuelScript() {
    static const MatchScript script{"duel",
                                    "2",
                                    {"s", "w", kCursorDown, kCursorUp},
                                    "s / w / cursor down / up",
                                    {" ", kEnter},
                                    kDuelStepPeriods};
    return script;
}

void StartUps(Figures& figures, const Options& options) {
    for (int run = 0; run < options.startups; ++run) {
        PtyGame game(options.daxo);
        const auto menu = game.WaitForText(kMenuShown, 5 * kSecond);
        Require(menu.has_value(), "no menu");
        // end is one past the frame's last byte, so the time runs from the program's start to the
        // arrival of the last byte of the frame with the menu text.
        const Ns drawn_at = game.ArrivalOf(game.frames()[*menu].end - 1);
        figures.startup_ms.Add(ToMs(static_cast<double>(drawn_at - game.started_at())));
        figures.peak_memory_kb = std::max(figures.peak_memory_kb, game.PeakMemoryKb());
        game.Send(kEsc);
        Require(game.WaitExit(5 * kSecond) == 0, "the game did not end with status 0 after Esc");
    }
}

void MenuIdle(Figures& figures, const Options& options) {
    PtyGame game(options.daxo);
    Require(game.WaitForText(kMenuShown, 5 * kSecond).has_value(), "no menu");
    NoteIdle(figures, "menu", game, options);
    game.Send(kEsc);
    Require(game.WaitExit(5 * kSecond) == 0, "the game did not end with status 0 after Esc");
}

void WholeMatch(const MatchScript& script, MatchFigures& match, Figures& figures,
                const Options& options) {
    PtyGame game(options.daxo);
    figures.intro_step_deviation_ms.Add(PlayIntro(game, script.menu_key));
    EnterWinTarget(game, figures, options, script.name);
    // Measures directly instead of through NoteIdle, because the output rate is wanted here too.
    // Without idle time the rate stays empty.
    if (options.idle_s > 0) {
        const IdleFigures idle = MeasureIdle(game, options);
        figures.idle_cpu_percent.emplace_back(script.name + " turn loop", idle.cpu_percent);
        match.idle_bytes_per_s = idle.bytes_per_s;
    }
    if (options.moves > 0) {
        Progress("  %s key latency\n", script.name);
        // Replaces the series, while the shots below add to theirs; a second call for the same
        // match would keep only its own latencies.
        match.move_latency_ms = KeyLatencies(game, script.move_keys, options.moves, Answer::Frame);
    }
    Progress("  %s shots\n", script.name);
    for (int shot = 0; shot < options.shots; ++shot) {
        const std::string_view key =
            script.shot_keys[static_cast<std::size_t>(shot) % script.shot_keys.size()];
        const Flight flight = Shoot(game, key, script.step_periods);
        match.step_deviation_ms.Add(flight.deviations_ms);
        match.step_interval_ms.Add(flight.intervals_ms);
        match.step_bytes.Add(flight.step_bytes);
        // The sums run over all shots of both matches, so longer flights weigh more in any share
        // taken from them.
        figures.flights.flights_ns += flight.duration;
        figures.flights.cpu_ns += flight.cpu_ns;
        figures.flights.waiting_for_cpu_ns += flight.waiting_for_cpu_ns;
    }
    QuitMatch(game, figures, options, script.name);
}

void ReachTurnLoop(PtyGame& game, const MatchScript& script) {
    Figures unused;
    Options no_idle;
    // Zero idle time makes EnterWinTarget pass the number entry without measuring, and its figures
    // go into a throwaway object. The checks of the intro still apply and can throw.
    no_idle.idle_s = 0;
    PlayIntro(game, script.menu_key);
    EnterWinTarget(game, unused, no_idle, script.name);
}

void IntroOnly(const MatchScript& script, Figures& figures, const Options& options) {
    PtyGame game(options.daxo);
    figures.intro_step_deviation_ms.Add(PlayIntro(game, script.menu_key));
    figures.peak_memory_kb = std::max(figures.peak_memory_kb, game.PeakMemoryKb());
    // The program answers Ctrl+C with a message and waits for a key, so the x below is needed
    // before it ends.
    game.Send(kCtrlC);
    Require(game.WaitForText(kInterruptedShown, 5 * kSecond).has_value(),
            "no message after Ctrl+C in the number entry");
    game.Send("x");
    Require(game.WaitExit(5 * kSecond) == 0, "the game did not end with status 0 after Ctrl+C");
}

void KeyFloor(Figures& figures, const Options& options) {
    // The echo gets the game's setting for real-time rights, so floor and game run under the same
    // conditions.
    PtyGame echo(PtyProgram{options.key_echo, {}, "", options.daxo.real_time_rights});
    // Waiting for the first output keeps the echo's own start-up out of the first latency.
    Require(echo.WaitForOutputBeyond(0, 5 * kSecond), "the key echo does not start");
    figures.floor_latency_ms =
        KeyLatencies(echo, ClassicScript().move_keys, options.moves, Answer::Byte);
    echo.Send(kEsc);
    Require(echo.WaitExit(5 * kSecond) == 0, "the key echo did not end with status 0 after Esc");
}

// Only a failed Require is caught; any other exception passes on to the caller. A note reads, for
// example, "duel: no quit dialog", and the caller can go on with the next scenario.
void RunScenario(const std::string& name, Figures& figures, const std::function<void()>& scenario) {
    Progress("%s\n", name);
    try {
        scenario();
    } catch (const ScenarioFailed& failure) {
        figures.problems.push_back(name + ": " + failure.what);
        Progress("  failed: %s\n", failure.what);
    }
}
