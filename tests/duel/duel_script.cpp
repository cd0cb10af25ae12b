/*
 * Plays a list of steps against the duel from inside the platform calls the game makes: a wait, a
 * poll or a show offers the next step its chance, and a step that fits runs its action and queues
 * its key. Steps go strictly in order, so one that does not fit yet holds back those behind it.
 * Queued keys reach the game at its next poll, while the inner platform keeps the virtual time.
 * The screen must be attached or shown first, since no step is taken without one.
 */
#include "duel/duel_script.h"

#include "console/glyph_recognition.h"
#include "duel/duel_match.h"

namespace duel_scenario {

void DuelScript::Idle(KeyValue key, ScreenTest when) {
    steps_.push_back({Kind::Idle, std::move(when), std::move(key), {}});
}

void DuelScript::Type(std::string_view text) {
    for (char byte : text)
        Idle(KeyValue(1, byte));
}

void DuelScript::AtPoll(ScreenTest when, KeyValue key, ScreenAction action) {
    steps_.push_back({Kind::Poll, std::move(when), std::move(key), std::move(action)});
}

void DuelScript::OnShow(ScreenTest when, KeyValue key, ScreenAction action) {
    steps_.push_back({Kind::Show, std::move(when), std::move(key), std::move(action)});
}

void DuelScript::WhenIdle(ScreenAction action) {
    steps_.push_back({Kind::Idle, {}, {}, std::move(action)});
}

namespace {
// Idle waits without any step taken before the script counts as stuck.
constexpr int kMaxWaitsWithoutStep = 100'000;
}  // namespace

// Goes on until a step does not fit, so several poll steps whose tests pass hand over their keys
// in one poll.
void DuelScript::TakeSteps(Moment moment) {
    while (next_ < steps_.size() && screen_ != nullptr) {
        // At an idle moment, keys given are polled first, and the game must have run a whole
        // idle pass since its last key.
        if (moment == Moment::Idle && (!pending_.empty() || waits_without_key_ == 0)) {
            return;
        }
        const Step& step = steps_[next_];
        // A poll step may also be taken as an idle wait begins; its key then waits for the next
        // poll.
        const bool fits = (step.kind == Kind::Idle && moment == Moment::Idle) ||
                          (step.kind == Kind::Poll && moment != Moment::Show) ||
                          (step.kind == Kind::Show && moment == Moment::Show);
        if (!fits || (step.when && !step.when(*screen_))) {
            return;
        }
        ++next_;
        waits_without_step_ = 0;
        if (step.action) {
            step.action(*screen_);
        }
        if (!step.key.empty()) {
            pending_.push_back(step.key);
        }
    }
}

void DuelScript::WaitForInput(Instant deadline) {
    TakeSteps(Moment::Idle);
    if (!pending_.empty()) {
        time_.SleepUntil(time_.Now());  // the game did wait, if only for no time at all
        return;
    }
    // Counted after the steps were tried: the first wait after a key sees 0 and takes none, the
    // second sees 1 and may.
    ++waits_without_key_;
    if (Done()) {
        time_.WaitForInput(deadline);  // the script is used up: this ends the run
        return;
    }
    // A stuck script ends the run with the same exception as a finished one; Done() tells them
    // apart.
    if (++waits_without_step_ > kMaxWaitsWithoutStep) {
        throw ScriptedPlatform::ScriptUsedUp{};
    }
    time_.SleepUntil(deadline);
}

void DuelScript::CollectKeys(KeyQueue& queue) {
    if (poll_watcher_ && screen_ != nullptr) {
        poll_watcher_(*screen_, Now());
    }
    TakeSteps(Moment::Poll);
    if (!pending_.empty()) {
        waits_without_key_ = 0;
    }
    for (KeyValue& key : pending_) {
        queue.Push(std::move(key));
    }
    pending_.clear();
    time_.CollectKeys(queue);
}

void DuelScript::Show(const Screen& screen) {
    // Set before the steps are tried, so their tests see the screen being shown.
    screen_ = &screen;
    TakeSteps(Moment::Show);
    time_.Show(screen);
}

DuelRun RunDuel(DuelScript& script) {
    DuelRun run;
    Console con(script);
    script.Attach(con.screen());
    try {
        duel::Match(con);
    } catch (const ScriptedPlatform::ScriptUsedUp&) {
        run.end = RunEnd::ScriptUsedUp;
    } catch (const ProgramEnd&) {
        run.end = RunEnd::ProgramEnded;
    }
    // Copied while the console still lives; the script's own pointer into it does not outlast this
    // function.
    run.screen = con.screen();
    run.time = script.Now();
    return run;
}

char CharAt(const Screen& screen, int row, int column) {
    const auto glyph = RecogniseGlyph(screen, row, column);
    return glyph ? static_cast<char>(glyph->character) : '?';
}

int ColourAt(const Screen& screen, int row, int column) {
    const auto glyph = RecogniseGlyph(screen, row, column);
    return glyph ? glyph->attribute : 0;
}

std::string RowText(const Screen& screen, int row) {
    std::string text;
    for (int column = 1; column <= kColumns; ++column)
        text += CharAt(screen, row, column);
    return text;
}

std::string TrimmedRow(const Screen& screen, int row) {
    std::string text = RowText(screen, row);
    // On an all-blank row the search gives npos, which plus 1 wraps to 0, so the whole text is
    // erased.
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

ScreenTest TextAt(int row, int column, std::string text) {
    return [=](const Screen& screen) {
        if (screen.mode() != ScreenMode::Graphics)
            return false;
        for (std::size_t i = 0; i < text.size(); ++i) {
            if (CharAt(screen, row, column + static_cast<int>(i)) != text[i])
                return false;
        }
        return true;
    };
}

// The colour counts too: an 'o' printed in another colour is not taken for the ball.
ScreenTest BallAt(int row, int column) {
    return [=](const Screen& screen) {
        return screen.mode() == ScreenMode::Graphics && CharAt(screen, row, column) == 'o' &&
               ColourAt(screen, row, column) == 7;
    };
}

// The text must be given without trailing blanks, or it never matches; "" matches a blank row.
ScreenTest RowIs(int row, std::string text) {
    return [=](const Screen& screen) {
        return screen.mode() == ScreenMode::Graphics && TrimmedRow(screen, row) == text;
    };
}

}  // namespace duel_scenario
