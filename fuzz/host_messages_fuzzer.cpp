// Fuzzes what a joiner does with whatever a host sends: the bytes are cut into messages, each
// decoded and taken by the joiner's mirror, and the mirror's screen rendered for a terminal.
//
// What must hold:
// - A message that decodes comes back the same when encoded and decoded again.
// - The mirror takes every full state, and a change only where it fits; whatever it took, its
//   own full state rebuilds the same screen in a fresh mirror (the late joiner).
// - The playout buffer shows every message in the order it came, none before it came, none
//   later than the longest allowance after it (or after the one before it), and a full state
//   at once.
// - Nothing a host sends makes the terminal renderer write control bytes of the host's choosing:
//   outside the renderer's own CSI sequences there is only UTF-8 text without C0 or C1 controls
//   (line ends aside), and the sequences themselves are well formed.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "console/utf8.h"
#include "platform/network/playout_buffer.h"
#include "platform/network/screen_mirror.h"
#include "platform/terminal/graphics_cells.h"
#include "platform/terminal/renderer.h"

namespace {

[[noreturn]] void Fail(const char* what) {
    std::fprintf(stderr, "joiner broken: %s\n", what);
    std::abort();
}

// ESC [, parameter and intermediate bytes, one final byte; the rest of the frame from after it.
std::string_view SkipSequence(std::string_view frame) {
    if (frame.size() < 2 || frame[1] != '[')
        Fail("an escape that starts no CSI sequence");
    std::size_t i = 2;
    while (i < frame.size() && frame[i] >= 0x20 && frame[i] <= 0x3F)
        ++i;
    if (i == frame.size() || frame[i] < 0x40 || frame[i] > 0x7E)
        Fail("a CSI sequence without its final byte");
    return frame.substr(i + 1);
}

void CheckFrame(std::string_view frame) {
    while (!frame.empty()) {
        const auto first = static_cast<unsigned char>(frame[0]);
        if (first == 0x1B) {
            frame = SkipSequence(frame);
            continue;
        }
        if (first == '\r' || first == '\n') {
            frame.remove_prefix(1);
            continue;
        }
        const std::optional<char32_t> character = TakeUtf8Character(frame);
        if (!character)
            Fail("bytes that are no UTF-8");
        if (*character < 0x20 || (*character >= 0x7F && *character < 0xA0))
            Fail("a control character in the text");
    }
}

void CheckMessage(std::span<const std::uint8_t> bytes, ScreenMirror& mirror, Renderer& renderer) {
    const std::optional<HostMessage> decoded = DecodeHostMessage(bytes);
    if (!decoded) {
        if (mirror.Take(bytes))
            Fail("the mirror took a message that does not decode");
        return;
    }
    const std::optional<HostMessage> again = DecodeHostMessage(Encode(*decoded));
    if (!again || !(*again == *decoded))
        Fail("a message changed on its way there and back");
    const bool full = std::holds_alternative<FullStateMessage>(*decoded);
    if (!mirror.Take(*decoded) && full)
        Fail("a full state was refused");
    ScreenMirror late;
    if (!late.Take(mirror.FullState(0)) || !SameScreen(late.screen(), mirror.screen()))
        Fail("the mirror's full state does not rebuild its screen");
    CheckFrame(renderer.Frame(mirror.screen(), TerminalSize{30, 80}));
}

// The joiner's buffer, fed with each message that decodes at an arrival of the input's choosing.
class PlayoutCheck {
  public:
    void Take(std::span<const std::uint8_t> bytes, Instant arrived) {
        const std::optional<HostMessage> message = DecodeHostMessage(bytes);
        if (!message)
            return;
        const bool full = std::holds_alternative<FullStateMessage>(*message);
        buffer_.Take(*message, arrived);
        if (full) {
            // Due at once, with everything before it.
            while (buffer_.TakeDue(arrived)) {
            }
            if (!buffer_.Empty())
                Fail("a full state waited");
            return;
        }
        const std::optional<Instant> due = buffer_.NextDue();
        if (!due || *due < arrived_before_ ||
            *due > std::max(arrived, last_due_) + PlayoutClock::kLongestAllowance)
            Fail("a message due out of its time");
        // What is due now is shown now; the rest must wait in order.
        Instant last = last_due_;
        while (const std::optional<Instant> next = buffer_.NextDue()) {
            if (*next < last)
                Fail("a message due before the one before it");
            last = *next;
            if (*next > arrived)
                break;
            buffer_.TakeDue(arrived);
        }
        last_due_ = last;
        arrived_before_ = arrived;
    }

  private:
    PlayoutBuffer buffer_;
    Instant arrived_before_{Instant::min()};
    Instant last_due_{Instant::min()};
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    ScreenMirror mirror;
    Renderer renderer(ColourDepth::Ansi16, &PictureOfGraphicsCell, Erasing::InBackgroundColour);
    PlayoutCheck playout;
    Instant arrived{0};
    while (input.remaining_bytes() > 0) {
        const auto length = input.ConsumeIntegralInRange<std::size_t>(0, 4096);
        arrived += std::chrono::microseconds(input.ConsumeIntegralInRange<int>(0, 100'000));
        const std::vector<std::uint8_t> message = input.ConsumeBytes<std::uint8_t>(length);
        CheckMessage(message, mirror, renderer);
        playout.Take(message, arrived);
    }
    return 0;
}
