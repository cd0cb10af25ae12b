// Long play in virtual time: one match played from the menu on the scripted platform with random
// keys, for as long as it takes to see a given number of shots, every screen it shows handed to
// the match's checks.
//
// The menu's choice and the win target are typed first, each key when the game is idle. Then at
// every poll a key arrives with a fixed chance, picked by the match's key source: a turn loop
// gets a key now and then, a ball flight gets the keeper's keys at random steps, and a drain
// always ends. Time stands still while the game computes and jumps to each deadline at once.
//
//     struct ClassicChecks final : SoakChecks { void See(const Screen&, bool at_rest) override; };
//     ClassicChecks checks;
//     const SoakFigures figures = PlaySoak({seed, "1", "99999\r", RandomClassicKey}, checks);
//
// PlaySoak fails the test for every failure the checks noted, for fewer shots than asked, and
// for a heap that grew from the baseline shot to the end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "support/support.h"

// What the match's checks offer the driver: they see every screen and count the shots.
class SoakChecks {
  public:
    virtual ~SoakChecks() = default;
    // Every screen shown, and every screen as it stands when the game waits for a key with
    // nothing to do (at_rest: an idle turn loop, a dialog, the entry).
    virtual void See(const Screen& screen, bool at_rest) = 0;

    int shots() const { return shots_; }
    const std::vector<std::string>& failures() const { return failures_; }
    // The driver stops at rest once this many failures were noted.
    static constexpr std::size_t kMostFailures = 20;

  protected:
    void CountShot() { ++shots_; }
    // Notes what broke, at which shot.
    void Fail(const std::string& what);
    static std::string At(int row, int column);

  private:
    int shots_ = 0;
    std::vector<std::string> failures_;
};

struct SoakSetUp {
    std::uint32_t seed = 0;
    std::string menu_choice;
    std::string win_target_entry;  // with its Enter
    // The key that arrives now, seeing the screen as it stands (drawn, perhaps not yet shown);
    // nothing for none.
    std::function<std::optional<KeyValue>(const Screen&, std::mt19937&)> keys;
    int shots = 10'000;
    double key_chance = 0.3;
    // The heap in use at rest after this shot is the baseline that the end is compared with.
    int memory_baseline_shot = 1'000;
};

struct SoakFigures {
    std::uint64_t keys = 0;   // random keys given
    std::uint64_t shows = 0;  // screens shown
    double virtual_s = 0;
    double real_s = 0;
    std::size_t heap_at_baseline = 0;
    std::size_t heap_at_end = 0;
};

SoakFigures PlaySoak(const SoakSetUp& setup, SoakChecks& checks);

// Bytes of the heap in use now (glibc's count); 0 where the allocator does not report it, as
// under AddressSanitizer.
std::size_t HeapBytesInUse();
