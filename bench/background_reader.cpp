/*
 * A thread started by the constructor pumps the group until the destructor raises a flag and joins
 * it.
 */
#include "background_reader.h"

#include <algorithm>
#include <chrono>

#include "clock.h"

// thread_ is the last member declared, so group_ and stopping_ are ready before Run reads them.
BackgroundReader::BackgroundReader(PtyGroup& group) : group_(group), thread_([this] { Run(); }) {}

BackgroundReader::~BackgroundReader() {
    stopping_ = true;
    thread_.join();
}

void BackgroundReader::Run() {
    while (!stopping_) {
        // Any member that is still open waits for them all.
        const auto open = std::find_if(group_.members.begin(), group_.members.end(),
                                       [](const PtyGame* game) { return !game->closed(); });
        if (open == group_.members.end())
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        else
            (*open)->PumpUntil(Now() + 50 * kMs);
    }
}
