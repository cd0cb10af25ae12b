// Fuzzes the terminal's key decoder with any byte stream, cut into reads at arbitrary points.
//
// What must hold:
// - Only valid key values come out: one byte that is not NUL, or NUL and a scan code; never an
//   empty value.
// - Where the reads are cut changes nothing: a sequence split across reads is kept for the next
//   one, so the keys are those of the whole stream fed at once.
// - No byte is held for ever: after the stream (and the grace time of a lone Esc), a control
//   byte ends whatever was unfinished and comes out as its own key.
// - The decoder's memory stays bounded however long the stream runs.
// Reads are also fed with the Esc grace time passing between them, as on a slow line.
#include <fuzzer/FuzzedDataProvider.h>
#include <sanitizer/allocator_interface.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "platform/terminal/key_decoder.h"

namespace {

// The stream is fed this many times over, to let an unbounded buffer show.
constexpr int kRepeats = 4;
// What a decoder may hold on the heap: its unfinished sequence, with room to spare.
constexpr long long kMaxHeldBytes = 256;

[[noreturn]] void Fail(const char* what) {
    std::fprintf(stderr, "key decoder broken: %s\n", what);
    std::abort();
}

void CheckKeys(const std::vector<KeyValue>& keys) {
    for (const KeyValue& key : keys) {
        if (key.size() == 1 && key[0] != '\0')
            continue;
        if (key.size() == 2 && key[0] == '\0' && key[1] != '\0')
            continue;
        Fail("a key value that is neither a character nor NUL and a scan code");
    }
}

// Read lengths from a small generator, 1 to 64 bytes each, so that a sequence is cut anywhere.
class ReadLengths {
  public:
    explicit ReadLengths(std::uint32_t seed) : state_(seed | 1) {}
    std::size_t Next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return state_ % 64 + 1;
    }

  private:
    std::uint32_t state_;
};

std::vector<KeyValue> FeedWhole(std::string_view stream) {
    KeyDecoder decoder;
    std::vector<KeyValue> keys;
    for (int repeat = 0; repeat < kRepeats; ++repeat)
        decoder.Feed(stream, keys);
    decoder.Timeout(keys);
    return keys;
}

// Feeds the stream read by read; with grace, a pending Esc times out after every read.
std::vector<KeyValue> FeedInReads(std::string_view stream, std::uint32_t seed, bool grace) {
    const std::size_t heap_before = __sanitizer_get_current_allocated_bytes();
    std::vector<KeyValue> all_keys;
    KeyDecoder decoder;
    ReadLengths lengths(seed);
    for (int repeat = 0; repeat < kRepeats; ++repeat) {
        for (std::size_t at = 0; at < stream.size();) {
            const std::size_t length = std::min(lengths.Next(), stream.size() - at);
            {
                std::vector<KeyValue> keys;
                decoder.Feed(stream.substr(at, length), keys);
                if (grace && decoder.EscapePending())
                    decoder.Timeout(keys);
                CheckKeys(keys);
                all_keys.insert(all_keys.end(), keys.begin(), keys.end());
            }
            at += length;
            // Key values are short enough to live inside their strings, so whatever is on the
            // heap beyond the collected keys' array is the decoder's.
            const auto held = static_cast<long long>(__sanitizer_get_current_allocated_bytes()) -
                              static_cast<long long>(heap_before) -
                              static_cast<long long>(all_keys.capacity() * sizeof(KeyValue));
            if (held > kMaxHeldBytes)
                Fail("the decoder holds more and more memory");
        }
    }
    decoder.Timeout(all_keys);
    // A control byte ends any unfinished sequence or character and is a key of its own.
    std::vector<KeyValue> last;
    decoder.Feed("\x01", last);
    if (last.size() != 1 || last[0] != "\x01")
        Fail("bytes are held back for ever");
    return all_keys;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    const auto seed = input.ConsumeIntegral<std::uint32_t>();
    const std::string stream = input.ConsumeRemainingBytesAsString();

    const std::vector<KeyValue> whole = FeedWhole(stream);
    CheckKeys(whole);
    if (FeedInReads(stream, seed, false) != whole)
        Fail("the keys depend on where the reads are cut");
    FeedInReads(stream, seed, true);
    return 0;
}
