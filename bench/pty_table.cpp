/*
 * Prints benchmark figures as a table of measured values beside their targets, and dumps the raw
 * samples as text. PrintFigures fills one Table section by section: the pacing of the quiet run,
 * the pacing under load when there was such a run, then idle cost, latency, output, start-up and
 * memory from the quiet run. The tally and the noted problems follow. WriteSamples works apart
 * from the table and passes on the single values behind its statistics.
 */
#include "pty_table.h"

#include <cmath>
#include <cstdio>

#include "table.h"

namespace {

// An empty value means the idle turn loop was not measured. NaN keeps that apart from a measured
// 0, which is exactly what the row's target asks for.
double OrNan(const std::optional<double>& value) {
    return value.value_or(NAN);
}

// Holds references only: the scripts are static objects and the figures belong to the caller, so
// both outlive the arrays built from them.
struct NamedMatch {
    const MatchScript& script;
    const MatchFigures& figures;
};

// The pacing rows of a run, and what the game's processor did during its ball flights. Under
// load the p99 has no target of its own: the machine's own floor does not meet 0.5 ms there,
// and pace_against_floor sets it beside that floor.
void PacingSection(Table& table, const Figures& f, const std::string& title, bool loaded) {
    table.Section(title);
    const NamedMatch matches[] = {{ClassicScript(), f.classic}, {DuelScript(), f.duel}};
    const auto rows = [&](const std::string& name, const Samples& deviations) {
        if (!loaded) {
            PacingRows(table, name, deviations);
            return;
        }
        table.Row(name + ", median", deviations.Median(), "ms", 3, 0.1, "< 0.1 ms",
                  deviations.size());
        table.Figure(name + ", p99", deviations.Percentile(0.99), "ms", 3, deviations.size());
    };
    for (const auto& [script, match] : matches)
        rows(StepName(script.name + " ball step", script.step_periods), match.step_deviation_ms);
    rows(StepName("intro line step", kIntroStepPeriods), f.intro_step_deviation_ms);
    if (loaded)
        table.Note("the p99 under load is judged beside its floor, by pace_against_floor");
    // WholeMatch adds the shots of both matches to the one f.flights, so these rows stand once per
    // section and not once per match.
    FlightCostRows(table, f.flights);
}

}  // namespace

void PrintFigures(const Figures& f, const Figures* loaded, const std::string& load_text,
                  const Options& options) {
    // Stands where other rows give their sample count, for example "5 s" or "0.5 s". The longest
    // %g output has 13 characters, so with " s" and the terminating zero it just fits in 16.
    char idle_time[16];
    std::snprintf(idle_time, sizeof idle_time, "%g s", options.idle_s);
    const NamedMatch matches[] = {{ClassicScript(), f.classic}, {DuelScript(), f.duel}};
    Table table;
    table.Header();
    PacingSection(table, f, "pacing on the real clock (deviation of step intervals from the ideal)",
                  false);
    if (loaded != nullptr)
        PacingSection(table, *loaded, "pacing under load (" + load_text + ")", true);
    table.Section("idle cost (processor share of one core while waiting for a key)");
    // Rows come in the order the screens were measured; a screen that was not reached has no row
    // here.
    for (const auto& [screen, percent] : f.idle_cpu_percent)
        table.Row(screen, percent, "%", 3, 1.0, "< 1 %", idle_time);
    table.Section("key latency (key written to first byte of the answer)");
    const Samples& floor = f.floor_latency_ms;
    for (const auto& [script, match] : matches) {
        const std::string name = script.name + " move (" + script.move_keys_text + ")";
        const Samples& latency = match.move_latency_ms;
        table.Row(name + ", median", latency.Median(), "ms", 3, 2.0, "< 2 ms", latency.size());
        table.Row(name + ", p99", latency.Percentile(0.99), "ms", 3, 2.0, "< 2 ms", latency.size());
        // This is the difference of two medians, not the median of paired differences: 1.2 ms for
        // the game and 0.5 ms for the floor give 0.7 ms. If either series is empty, its NaN
        // carries through the subtraction.
        table.Figure(script.name + " move, median over the floor's",
                     latency.Median() - floor.Median(), "ms", 3, latency.size());
        table.Row(script.name + " move, p99 over the floor's",
                  latency.Percentile(0.99) - floor.Percentile(0.99), "ms", 3, 0.3, "< 0.3 ms",
                  latency.size());
    }
    table.Figure("floor: one byte answered at once, median", floor.Median(), "ms", 3, floor.size());
    table.Figure("floor: one byte answered at once, p99", floor.Percentile(0.99), "ms", 3,
                 floor.size());
    table.Section("terminal output");
    for (const auto& [script, match] : matches) {
        table.Row(script.name + " turn loop idle", OrNan(match.idle_bytes_per_s), "B/s", 1, 0,
                  "0 B/s", idle_time);
    }
    for (const auto& [script, match] : matches) {
        const Samples& bytes = match.step_bytes;
        table.Row(script.name + " ball step, median", bytes.Median(), "B", 0, 100, "< 100 B",
                  bytes.size());
        // The largest step is held to the same limit as the median, so a single step of 130 B
        // shows up even where the median is 60 B.
        table.Row(script.name + " ball step, largest", bytes.Max(), "B", 0, 100, "< 100 B",
                  bytes.size());
    }
    table.Section("start-up and memory");
    table.Row("start-up to the menu drawn, median", f.startup_ms.Median(), "ms", 2, 20, "< 20 ms",
              f.startup_ms.size());
    table.Row("start-up to the menu drawn, p99", f.startup_ms.Percentile(0.99), "ms", 2, 20,
              "< 20 ms", f.startup_ms.size());
    // The field starts at 0, so 0 means that no scenario got as far as reading it. Otherwise kB
    // become MB by 1024: 10240 gives 10.0. The count is 1 because a single maximum is shown.
    table.Row("peak memory (VmHWM, largest of all runs)",
              f.peak_memory_kb > 0 ? static_cast<double>(f.peak_memory_kb) / 1024.0 : NAN, "MB", 1,
              16, "< 16 MB", 1);
    table.Tally();
    // Each entry names the scenario that ended early and the step that failed, which accounts for
    // series above that are short or empty.
    for (const std::string& problem : f.problems)
        std::printf("problem: %s\n", problem.c_str());
}

// The file stays open and remains the caller's, so several runs can go into one file, told apart
// by their prefixes.
void WriteSamples(const Figures& f, const std::string& prefix, std::FILE* file) {
    const struct {
        const char* name;
        const Samples& samples;
    } series[] = {
        {"classic_step_deviation_ms", f.classic.step_deviation_ms},
        {"duel_step_deviation_ms", f.duel.step_deviation_ms},
        {"classic_step_interval_ms", f.classic.step_interval_ms},
        {"duel_step_interval_ms", f.duel.step_interval_ms},
        {"intro_step_deviation_ms", f.intro_step_deviation_ms},
        {"classic_latency_ms", f.classic.move_latency_ms},
        {"duel_latency_ms", f.duel.move_latency_ms},
        {"floor_latency_ms", f.floor_latency_ms},
        {"classic_step_bytes", f.classic.step_bytes},
        {"duel_step_bytes", f.duel.step_bytes},
        {"startup_ms", f.startup_ms},
    };
    // An empty series writes no line at all. For the series in milliseconds, six decimals keep
    // whole nanoseconds.
    for (const auto& [name, samples] : series) {
        for (const double value : samples.values)
            std::fprintf(file, "%s%s %.6f\n", prefix.c_str(), name, value);
    }
}
