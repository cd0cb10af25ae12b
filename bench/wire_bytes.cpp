// The wire's bytes over whole matches: a classic match and a duel played on the scripted
// platform in virtual time, as the benchmark's other match scripts play them, with the sharing
// platform between the game and the platform. Prints the bytes of a ball step, of a move, of the
// whole match and of the largest full state, each beside its target, and the sharing platform's
// own cost per changed show on this machine beside the wrapped platform's.
//
//     wire_bytes [MOVES [SHOTS]]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/errors.h"
#include "platform/network/screen_mirror.h"
#include "platform/network/sharing_platform.h"
#include "platform/scripted/scripted_platform.h"
#include "program/main_menu.h"
#include "samples.h"

namespace {

using Clock = std::chrono::steady_clock;

enum class Phase { Before, Moves, Shots, After };

struct WireFigures {
    bool ended = false;
    std::size_t match_bytes = 0;
    std::size_t messages = 0;
    std::size_t largest_full_state = 0;
    Samples step_bytes;  // each change while a shot's ball flies
    Samples move_bytes;  // all the changes that answer one move
    Samples show_us;     // the sharing platform's show, when the screen changed
    Samples inner_show_us;
};

// Times the shows of the wrapped platform and of the sharing one, and sorts the messages.
class Measuring final : public Platform {
  public:
    Measuring(ScriptedPlatform& inner, WireFigures& figures, const Phase& phase)
        : inner_(inner), sharing_(timed_inner_, queue_), figures_(figures), phase_(phase) {}

    Instant Now() override { return sharing_.Now(); }
    double LocalTimeOfDaySeconds() override { return sharing_.LocalTimeOfDaySeconds(); }
    void SleepUntil(Instant deadline) override { sharing_.SleepUntil(deadline); }
    void WaitForInput(Instant deadline) override { sharing_.WaitForInput(deadline); }
    void CollectKeys(KeyQueue& queue) override { sharing_.CollectKeys(queue); }
    void Bell() override { sharing_.Bell(); }
    void WakeUp() override { sharing_.WakeUp(); }

    void Show(const Screen& screen) override {
        const bool changed = screen.change_count() != last_count_;
        last_count_ = screen.change_count();
        const auto start = Clock::now();
        sharing_.Show(screen);
        const auto end = Clock::now();
        if (changed) {
            figures_.show_us.Add(std::chrono::duration<double, std::micro>(end - start).count());
            figures_.inner_show_us.Add(timed_inner_.last_us);
        }
        for (const WireBytes& message : queue_.TakeAll())
            Count(message);
        if (changed) {
            const std::size_t full = mirror_.FullState(0).size();
            figures_.largest_full_state = std::max(figures_.largest_full_state, full);
        }
    }

    // The bytes of the moves' answers so far, closed at each new key.
    void KeyHandedOver() {
        if (move_open_)
            figures_.move_bytes.Add(static_cast<double>(move_bytes_));
        move_open_ = phase_ == Phase::Moves;
        move_bytes_ = 0;
    }

  private:
    // The wrapped platform, its show timed.
    struct TimedInner final : Platform {
        explicit TimedInner(ScriptedPlatform& p) : inner(p) {}
        Instant Now() override { return inner.Now(); }
        double LocalTimeOfDaySeconds() override { return inner.LocalTimeOfDaySeconds(); }
        void SleepUntil(Instant deadline) override { inner.SleepUntil(deadline); }
        void WaitForInput(Instant deadline) override { inner.WaitForInput(deadline); }
        void CollectKeys(KeyQueue& queue) override { inner.CollectKeys(queue); }
        void Bell() override { inner.Bell(); }
        void WakeUp() override { inner.WakeUp(); }
        void Show(const Screen& screen) override {
            const auto start = Clock::now();
            inner.Show(screen);
            last_us = std::chrono::duration<double, std::micro>(Clock::now() - start).count();
        }
        ScriptedPlatform& inner;
        double last_us = 0;
    };

    void Count(const WireBytes& message) {
        if (!mirror_.Take(message)) {
            std::fprintf(stderr, "wire_bytes: the mirror refused a message of the host\n");
            std::exit(1);
        }
        figures_.match_bytes += message.size();
        ++figures_.messages;
        if (phase_ == Phase::Shots)
            figures_.step_bytes.Add(static_cast<double>(message.size()));
        move_bytes_ += message.size();
    }

    ScriptedPlatform& inner_;
    TimedInner timed_inner_{inner_};
    MessageQueue queue_;
    SharingPlatform sharing_;
    ScreenMirror mirror_;
    WireFigures& figures_;
    const Phase& phase_;
    std::uint64_t last_count_ = 0;
    std::size_t move_bytes_ = 0;
    bool move_open_ = false;
};

WireFigures PlayMatch(const std::string& menu_key, const std::vector<KeyValue>& move_keys,
                      const std::vector<KeyValue>& shot_keys, int moves, int shots) {
    ScriptedPlatform platform;
    std::vector<KeyValue> keys = {menu_key, "\r"};
    for (int i = 0; i < moves; ++i)
        keys.push_back(move_keys[static_cast<std::size_t>(i) % move_keys.size()]);
    for (int i = 0; i < shots; ++i)
        keys.push_back(shot_keys[static_cast<std::size_t>(i) % shot_keys.size()]);
    keys.push_back("\x1b");
    keys.push_back("j");
    for (const KeyValue& key : keys)
        platform.KeyWhenIdle(key);

    WireFigures figures;
    Phase phase = Phase::Before;
    Measuring measuring(platform, figures, phase);
    int handed = 0;
    platform.OnKeysHandedOver([&](const Screen&) {
        ++handed;
        phase = handed <= 2                   ? Phase::Before
                : handed <= 2 + moves         ? Phase::Moves
                : handed <= 2 + moves + shots ? Phase::Shots
                                              : Phase::After;
        measuring.KeyHandedOver();
    });
    Console con(measuring);
    try {
        MainMenu(con);
    } catch (const ProgramEnd&) {
        con.Show();
        figures.ended = true;
    } catch (const ScriptedPlatform::ScriptUsedUp&) {
    }
    return figures;
}

void Row(const char* what, double value, const char* unit, const char* target) {
    std::printf("  %-44s %10.1f %-3s  %s\n", what, value, unit, target);
}

void Print(const char* name, const WireFigures& f) {
    std::printf("%s: %zu messages%s\n", name, f.messages, f.ended ? "" : " (did not end!)");
    Row("bytes per ball step, median", f.step_bytes.Median(), "B", "target 8 B");
    Row("bytes per ball step, p90", f.step_bytes.Percentile(0.9), "B", "");
    Row("bytes per move, median", f.move_bytes.Median(), "B", "target 11-12 B");
    Row("bytes per move, p90", f.move_bytes.Percentile(0.9), "B", "");
    Row("bytes of the whole match", static_cast<double>(f.match_bytes), "B", "expected 33-42 kB");
    Row("largest full state", static_cast<double>(f.largest_full_state), "B", "at most 14.5 kB");
    Row("sharing show when changed, median", f.show_us.Median(), "us", "");
    Row("sharing show when changed, p99", f.show_us.Percentile(0.99), "us", "target < 200 us");
    Row("  of which the wrapped show, p99", f.inner_show_us.Percentile(0.99), "us", "");
}

}  // namespace

int main(int argc, char** argv) {
    const int moves = argc > 1 ? std::atoi(argv[1]) : 200;
    const int shots = argc > 2 ? std::atoi(argv[2]) : 6;
    std::printf("The wire over whole matches (%d moves, %d shots; virtual time)\n", moves, shots);
    Print("classic", PlayMatch("1", {"a", "q"}, {" "}, moves, shots));
    Print("duel",
          PlayMatch("2", {"s", "w", ExtendedKey(ScanCode::kDown), ExtendedKey(ScanCode::kUp)},
                    {" ", "\r"}, moves, shots));
    return 0;
}
