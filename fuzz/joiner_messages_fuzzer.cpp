// Fuzzes what the host does with whatever a joiner sends: the bytes are cut into messages that
// come at moments of their own, taken by a joiner's session (the seat or a spectator) whose keys
// go to a sharing platform over the scripted one, and the game's polls hand them over.
//
// What must hold:
// - A message that decodes comes back the same when encoded and decoded again.
// - A joiner that broke a rule is dropped with a reason, and nothing it sent after counts.
// - Only key values the wire can carry reach the game, never more than the seat may have
//   waiting, and never more than the rate allows; a spectator's reach it not at all.
#include <fuzzer/FuzzedDataProvider.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/network/joiner_session.h"
#include "platform/network/sharing_platform.h"
#include "platform/scripted/scripted_platform.h"

namespace {

[[noreturn]] void Fail(const char* what) {
    std::fprintf(stderr, "host broken: %s\n", what);
    std::abort();
}

// Counts the keys that reached the seat before the sharing platform takes them.
class CountingSeat final : public SeatKeySink {
  public:
    explicit CountingSeat(SharingPlatform& sharing) : sharing_(sharing) {}
    bool SeatKey(const JoinerKey& key, Instant arrived) override {
        if (!SendableKey(key.key))
            Fail("a key the wire cannot carry reached the seat");
        ++offered;
        return sharing_.SeatKey(key, arrived);
    }
    int offered = 0;

  private:
    SharingPlatform& sharing_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    ScriptedPlatform platform;
    platform.KeyAt(std::chrono::hours(24), "x");  // keeps the script going
    MessageQueue queue;
    SharingPlatform sharing(platform, queue);
    CountingSeat seat(sharing);
    const Role role = input.ConsumeBool() ? Role::Seat : Role::Spectator;
    JoinerSession session(role);
    KeyQueue keys;
    std::size_t handed_over = 0;
    bool dropped = false;
    Instant now{0};
    while (input.remaining_bytes() > 0 && !dropped) {
        now += std::chrono::microseconds(input.ConsumeIntegralInRange<int>(0, 100'000));
        const auto length = input.ConsumeIntegralInRange<std::size_t>(0, 160);
        const std::vector<std::uint8_t> message = input.ConsumeBytes<std::uint8_t>(length);
        if (const std::optional<JoinerMessage> decoded = DecodeJoinerMessage(message)) {
            const std::optional<JoinerMessage> again = DecodeJoinerMessage(Encode(*decoded));
            if (!again || !(*again == *decoded))
                Fail("a message changed on its way there and back");
        }
        const JoinerVerdict verdict = session.Take(message, now, seat);
        if (!verdict.keep && verdict.broken_rule == nullptr)
            Fail("a joiner dropped without a reason");
        dropped = !verdict.keep;
        if (platform.Now() < now)
            platform.Advance(now - platform.Now());
        sharing.CollectKeys(keys);
        while (!keys.Empty()) {
            if (!SendableKey(keys.Pop()))
                Fail("a key the wire cannot carry reached the game");
            ++handed_over;
        }
    }
    if (role == Role::Spectator && seat.offered != 0)
        Fail("a spectator's key reached the seat");
    const double seconds = std::chrono::duration<double>(now).count();
    if (seat.offered > KeyRate::kKeysPerSecond * (seconds + 1) + 1)
        Fail("more keys than the rate allows");
    if (handed_over > static_cast<std::size_t>(seat.offered))
        Fail("more keys handed over than came");
    return 0;
}
