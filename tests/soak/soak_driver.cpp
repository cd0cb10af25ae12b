#include "soak/soak_driver.h"

#include <malloc.h>

#include <gtest/gtest.h>

#include <chrono>

#include "program/main_menu.h"

namespace {
// The heap may vary by a few hundred bytes as the key queue's blocks come and go; a leak of even
// a few bytes a shot would exceed this over the run.
constexpr std::size_t kHeapSlackBytes = 4096;
constexpr double kStartTimeOfDayS = 9 * 60 * 60;
}  // namespace

void SoakChecks::Fail(const std::string& what) {
    if (failures_.size() < kMostFailures)
        failures_.push_back("shot " + std::to_string(shots_) + ": " + what);
}

std::string SoakChecks::At(int row, int column) {
    return " at " + std::to_string(row) + "," + std::to_string(column);
}

SoakFigures PlaySoak(const SoakSetUp& setup, SoakChecks& checks) {
    ScriptedPlatform platform(kStartTimeOfDayS);
    SoakFigures figures;
    std::mt19937 random(setup.seed);
    std::bernoulli_distribution key_arrives(setup.key_chance);
    bool playing = false;
    std::optional<std::size_t> heap_at_baseline;

    platform.OnEveryPoll([&](const Screen& screen) {
        if (!playing || !key_arrives(random))
            return;
        if (std::optional<KeyValue> key = setup.keys(screen, random)) {
            platform.Press(std::move(*key));
            ++figures.keys;
        }
    });
    platform.OnEveryShow([&](const Screen& screen) {
        ++figures.shows;
        checks.See(screen, false);
    });
    platform.OnEveryWait([&](const Screen& screen) {
        checks.See(screen, true);
        if (checks.shots() == setup.memory_baseline_shot && !heap_at_baseline)
            heap_at_baseline = HeapBytesInUse();
    });
    // Typed one by one, each when the game is idle, so that no drain takes them.
    platform.TypeWhenIdle(setup.menu_choice + setup.win_target_entry);
    platform.WhenIdle([&](const Screen&) { playing = true; });
    // The last entry: at rest, once enough was seen.
    const auto enough = [&](const Screen&) {
        return checks.shots() >= setup.shots ||
               checks.failures().size() >= SoakChecks::kMostFailures;
    };
    platform.WhenIdle(enough, [&](const Screen&) { figures.heap_at_end = HeapBytesInUse(); });

    const auto started = std::chrono::steady_clock::now();
    const GameRun run = RunGame(platform, MainMenu);
    figures.real_s =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    figures.virtual_s = run.elapsed_s();

    EXPECT_EQ(run.ending, Ending::ScriptUsedUp);
    for (const std::string& failure : checks.failures())
        ADD_FAILURE() << failure;
    EXPECT_GE(checks.shots(), setup.shots);
    // The heap does not grow with play, where the allocator reports it.
    EXPECT_TRUE(heap_at_baseline.has_value())
        << "no rest after shot " << setup.memory_baseline_shot;
    figures.heap_at_baseline = heap_at_baseline.value_or(0);
    if (figures.heap_at_baseline != 0) {
        EXPECT_LE(figures.heap_at_end, figures.heap_at_baseline + kHeapSlackBytes)
            << "from shot " << setup.memory_baseline_shot << " to shot " << checks.shots();
    }
    return figures;
}

std::size_t HeapBytesInUse() {
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 33))
    return mallinfo2().uordblks;
#else
    return 0;
#endif
}
