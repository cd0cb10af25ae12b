#include <gtest/gtest.h>

#include <string>

#include "console/key_queue.h"

namespace {

KeyValue Numbered(std::size_t n) {
    return std::to_string(n);
}

TEST(KeyQueue, GivesKeysOldestFirstAndEmptyWhenNoneWaits) {
    KeyQueue queue;
    EXPECT_EQ(queue.Pop(), "");
    queue.Push("a");
    queue.Push(ExtendedKey(ScanCode::kUp));
    queue.Push(CharacterKey(27));
    EXPECT_EQ(queue.Pop(), "a");
    EXPECT_EQ(queue.Pop(), std::string("\0\x48", 2));
    EXPECT_EQ(queue.Pop(), "\x1b");
    EXPECT_TRUE(queue.Empty());
    EXPECT_EQ(queue.Pop(), "");
}

// The queue holds 256 keys. A full queue drops the key that arrives; the keys already waiting
// keep their order.
TEST(KeyQueue, AKeyArrivingWhen256WaitIsDropped) {
    constexpr std::size_t kHeld = 256;
    KeyQueue queue;
    for (std::size_t n = 0; n < kHeld; ++n)
        EXPECT_TRUE(queue.Push(Numbered(n)));
    EXPECT_FALSE(queue.Push("late"));
    EXPECT_EQ(queue.Size(), kHeld);
    for (std::size_t n = 0; n < kHeld; ++n)
        EXPECT_EQ(queue.Pop(), Numbered(n));
    EXPECT_TRUE(queue.Empty());
    // Room again: the next key is taken.
    EXPECT_TRUE(queue.Push("again"));
    EXPECT_EQ(queue.Pop(), "again");
}

}  // namespace
