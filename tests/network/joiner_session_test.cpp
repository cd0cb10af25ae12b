// The host's rules for a joiner's messages: hello first and once, keys within the rate, a
// spectator's keys passed over, anything else a reason to drop the joiner.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/network/joiner_session.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using std::chrono::milliseconds;

// Stands in for the seat. It writes a key down before it says whether there was room, so `keys`
// holds refused ones too: with room for 2, "abcd" is recorded whole, while "c" and "d" are
// answered with false.
class SeatRecord final : public SeatKeySink {
  public:
    bool SeatKey(const JoinerKey& key, Instant) override {
        keys += key.key;
        return keys.size() <= room;
    }
    std::string keys;
    // More than the 60 keys that the longest case below lets through, so a full seat plays no part
    // unless a test lowers it.
    std::size_t room = 100;
};

Bytes Hello() {
    return Encode(JoinerMessage{HelloMessage{}});
}

// Packs the characters into a single message, one key for each and with a spacing of 0. Keys("ab")
// is thus one message that counts as two keys.
Bytes Keys(const std::string& characters) {
    KeysMessage message;
    for (const char c : characters)
        message.keys.push_back({std::string(1, c), 0});
    return Encode(JoinerMessage{message});
}

struct Step {
    Bytes message;
    int at_ms;
    const char* broken_rule;  // null: the joiner stays
};

// The steps go to one session in their order, so what a step may do depends on those before it.
struct SessionCase {
    const char* name;
    Role role;
    std::vector<Step> steps;
    std::string seat_keys;  // what reached the seat
};

TEST(JoinerSession, KeepsTheRules) {
    // In the floods three messages bring 48 keys and the fourth would make 64. The limit is
    // reached after 12 of its 16, and the seat keeps those 12, up to "l", although the message
    // drops the joiner. Mind the brackets: Bytes{7, 0} is two bytes, while Bytes(126, 7) is 126
    // bytes of value 7, one over the limit.
    const std::vector<SessionCase> cases = {
        {"the seat says hello and plays",
         Role::Seat,
         {{Hello(), 0, nullptr}, {Keys("ab"), 10, nullptr}, {Keys("c"), 20, nullptr}},
         "abc"},
        {"a spectator's keys change nothing",
         Role::Spectator,
         {{Hello(), 0, nullptr}, {Keys("ab"), 10, nullptr}},
         ""},
        {"keys before the hello", Role::Seat, {{Keys("a"), 0, "keys before the hello"}}, ""},
        {"a second hello", Role::Seat, {{Hello(), 0, nullptr}, {Hello(), 5, "a second hello"}}, ""},
        {"bytes of no message",
         Role::Seat,
         {{Hello(), 0, nullptr}, {Bytes{7, 0}, 5, "a message that is not of the wire"}},
         ""},
        {"no bytes at all", Role::Seat, {{Bytes{}, 0, "a message that is not of the wire"}}, ""},
        {"a hello of the wire's first version",
         Role::Seat,
         {{Bytes{1, 'D', 'X', 1}, 0,
           "a hello of another version of the wire (another release of the game)"}},
         ""},
        {"a host's role of another version",
         Role::Seat,
         {{Bytes{2, 1, 0}, 0, "a message that is not of the wire"}},
         ""},
        {"a host's message",
         Role::Spectator,
         {{Encode(HostMessage{BellMessage{}}), 0, "a message that is not of the wire"}},
         ""},
        {"a message too long",
         Role::Seat,
         {{Hello(), 0, nullptr}, {Bytes(126, 7), 5, "a message longer than 125 bytes"}},
         ""},
        {"a flood of keys",
         Role::Seat,
         {{Hello(), 0, nullptr},
          {Keys("abcdefghijklmnop"), 1, nullptr},
          {Keys("abcdefghijklmnop"), 2, nullptr},
          {Keys("abcdefghijklmnop"), 3, nullptr},
          {Keys("abcdefghijklmnop"), 4, "keys faster than 60 a second"}},
         std::string("abcdefghijklmnop") + "abcdefghijklmnop" + "abcdefghijklmnop" +
             "abcdefghijkl"},
        {"a spectator's flood breaks the rule too",
         Role::Spectator,
         {{Hello(), 0, nullptr},
          {Keys("abcdefghijklmnop"), 1, nullptr},
          {Keys("abcdefghijklmnop"), 2, nullptr},
          {Keys("abcdefghijklmnop"), 3, nullptr},
          {Keys("abcdefghijklmnop"), 4, "keys faster than 60 a second"}},
         ""},
    };
    for (const SessionCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new session and a new seat for each case, so neither the hello nor the rate carries
        // over.
        JoinerSession session(c.role);
        SeatRecord seat;
        for (const Step& step : c.steps) {
            const JoinerVerdict verdict =
                session.Take(step.message, milliseconds(step.at_ms), seat);
            EXPECT_EQ(verdict.keep, step.broken_rule == nullptr);
            // Null is turned into an empty text on both sides: a std::string cannot be made from a
            // null pointer, and comparing the pointers would not compare the words.
            EXPECT_EQ(std::string(verdict.broken_rule ? verdict.broken_rule : ""),
                      std::string(step.broken_rule ? step.broken_rule : ""));
        }
        EXPECT_EQ(seat.keys, c.seat_keys);
    }
}

// Keys the seat has no room for are counted and dropped; the joiner stays.
TEST(JoinerSession, CountsTheKeysThatFoundNoRoom) {
    JoinerSession seat_session(Role::Seat);
    SeatRecord seat;
    seat.room = 2;
    ASSERT_TRUE(seat_session.Take(Hello(), milliseconds(0), seat).keep);
    EXPECT_TRUE(seat_session.Take(Keys("abcd"), milliseconds(1), seat).keep);
    // "a" and "b" fit, "c" and "d" do not. A full seat is no fault of the joiner's, hence the
    // verdict above.
    EXPECT_EQ(seat_session.dropped_keys(), 2);

    JoinerSession watcher(Role::Spectator);
    // Given the same seat as the session before, so that the last check can show that nothing of
    // the spectator's was added.
    ASSERT_TRUE(watcher.Take(Hello(), milliseconds(0), seat).keep);
    EXPECT_TRUE(watcher.Take(Keys("xyz"), milliseconds(1), seat).keep);
    EXPECT_EQ(watcher.ignored_keys(), 3);
    // Four characters in spite of the room for two, because SeatRecord notes a key before refusing
    // it. What matters is that "xyz" is missing.
    EXPECT_EQ(seat.keys, "abcd");
}

}  // namespace
