/*
 * Looks and presses in turn around the inner platform. Show turns a changed picture into a sight,
 * CollectKeys asks NextKey for a key from it, and WaitForInput shortens the wait to the next
 * moment a key may fall due. While a pressed key is unseen, no further key is decided.
 */
#include "computer/computer_seat.h"

#include <algorithm>

void ComputerSeat::WaitForInput(Instant deadline) {
    const Instant now = inner_.Now();
    if (!key_unseen_ && !sight_considered_) {
        // A new picture: the computer's reaction to it starts now, at the next collection, not
        // after a wait for the person's keys.
        inner_.WaitForInput(now);
        return;
    }
    const auto next = key_unseen_ ? std::nullopt : NextMoment(sight_, mind_, now);
    if (next)
        deadline = std::min(deadline, *next);
    inner_.WaitForInput(deadline);
}

void ComputerSeat::CollectKeys(KeyQueue& queue) {
    inner_.CollectKeys(queue);
    ++collections_;
    if (key_unseen_)
        return;
    KeyValue key = NextKey(player_, sight_, inner_.Now(), mind_);
    sight_considered_ = true;
    if (key.empty())
        return;
    queue.Push(std::move(key));
    key_unseen_ = true;
    // A key pushed at collection 5 is released by the first show after collection 6.
    effect_seen_after_ = collections_ + 1;
}

void ComputerSeat::Show(const Screen& screen) {
    inner_.Show(screen);
    // Comes before the return for an unchanged picture, so a key that altered nothing still frees
    // the next one.
    if (key_unseen_ && collections_ >= effect_seen_after_)
        key_unseen_ = false;
    if (screen.change_count() == seen_change_)
        return;
    seen_change_ = screen.change_count();
    const Sight sight = reader_.Read(screen);
    if (sight != sight_ && sight.scene != Scene::Other)
        sight_considered_ = false;
    sight_ = sight;
}
