// The computer's seat at the keyboard: a platform around the real one that lets the computer
// play beside the person. It passes everything through and adds one player: at every show it
// looks at the picture, and when the console collects keys it adds the key the computer presses
// by then, behind the person's, into the one key queue. A wait for input ends in time for the
// computer's next key. Other seats (a player over the network) wrap a platform the same way, and
// seats can wrap each other.
//
//     ComputerSeat seat(terminal, {.classic_role = ClassicRole::Keeper,
//                                  .skill = SkillOf(ComputerLevel::Medium)}, seed);
//     Console con(seat);
#pragma once

#include <cstdint>

#include "computer/computer_player.h"
#include "computer/sight.h"
#include "console/platform.h"

class ComputerSeat final : public Platform {
  public:
    ComputerSeat(Platform& inner, ComputerPlayer player, std::uint64_t seed)
        : inner_(inner), player_(player), mind_(seed) {}

    Instant Now() override { return inner_.Now(); }
    double LocalTimeOfDaySeconds() override { return inner_.LocalTimeOfDaySeconds(); }
    void SleepUntil(Instant deadline) override { inner_.SleepUntil(deadline); }
    void PaceUntil(Instant deadline) override { inner_.PaceUntil(deadline); }
    void WaitForInput(Instant deadline) override;
    Instant IdleWaitLimit() const override { return inner_.IdleWaitLimit(); }
    void CollectKeys(KeyQueue& queue) override;
    void Show(const Screen& screen) override;
    void Bell() override { inner_.Bell(); }
    void WakeUp() override { inner_.WakeUp(); }

  private:
    Platform& inner_;
    ComputerPlayer player_;
    Mind mind_;
    SightReader reader_;
    Sight sight_;
    std::uint64_t seen_change_ = 0;
    // Whether the computer has decided on what it sees since play last changed.
    bool sight_considered_ = true;
    // Collections of keys so far; a key handed over at one shows its effect in the first
    // picture shown after the next one, when the console has polled it and drawn what it did.
    std::uint64_t collections_ = 0;
    std::uint64_t effect_seen_after_ = 0;
    bool key_unseen_ = false;
};
