// Fuzzes the terminal's key decoder with any byte stream, cut into reads at arbitrary points.
//
// What must hold:
// - Only valid key values come out: one byte that is not NUL, or NUL and a scan code; never an
//   empty value.
// - Where the reads are cut changes nothing: a sequence split across reads is kept for the next
//   one, so the keys are those of the whole stream fed at once.
// - Nothing is held beyond its grace: with the reads spread over time, some as they arrive and
//   some after the game did not look for a while, an unfinished sequence is always to be decided
//   within the longer grace (that of a sequence with its body) from the last look before it, and
//   it is decided at the first look that finds nothing more after that.
// - No byte is held for ever: after the stream and its grace, a control byte is a key of its own.
// - The decoder's memory stays bounded however long the stream runs.
// - No report of the terminal gives a key: the same bytes are read as a script of typed text and
//   terminal reports (mouse in every encoding, focus, paste marks, position, attributes, modes,
//   sizes, strings; with ESC [ and ESC ] or their 8-bit forms), and the keys are those of the
//   text alone, however the reports are cut into reads.
// - A report of parameters and a final byte cut in two, its first part given up after its grace
//   and its tail read in one piece soon after, gives no key either.
#include <fuzzer/FuzzedDataProvider.h>
#include <sanitizer/allocator_interface.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "platform/terminal/key_decoder.h"

namespace {

using std::chrono::milliseconds;

// The stream is fed this many times over, to let an unbounded buffer show.
constexpr int kRepeats = 4;
// What a decoder may hold on the heap: its unfinished sequence, with room to spare.
constexpr long long kMaxHeldBytes = 256;
// Long after every grace.
constexpr Instant kLater = std::chrono::hours(1);
// The longest a sequence may wait for its rest.
constexpr Instant kLongestGrace = std::max(KeyDecoder::kGrace, KeyDecoder::kReportGrace);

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

// Numbers from a small generator: read lengths of 1 to 64 bytes, so that a sequence is cut
// anywhere, and the times between reads.
class Generator {
  public:
    explicit Generator(std::uint32_t seed) : state_(seed | 1) {}
    std::uint32_t Next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return state_;
    }
    std::size_t ReadLength() { return Next() % 64 + 1; }

  private:
    std::uint32_t state_;
};

std::vector<KeyValue> FeedWhole(std::string_view stream) {
    KeyDecoder decoder;
    std::vector<KeyValue> keys;
    for (int repeat = 0; repeat < kRepeats; ++repeat)
        decoder.Feed(stream, keys);
    decoder.NothingWaiting(kLater, keys);
    return keys;
}

// How the reads are spread over time.
enum class Pace {
    AtOnce,     // all within one moment: nothing is given up before the end
    GraceEach,  // the grace passes after every read
    Scattered,  // random gaps; some reads as the bytes arrive, some after a quiet spell
};

// The decoder's heap beyond the collected keys' array: key values are short enough to live
// inside their strings.
void CheckHeld(std::size_t heap_before, const std::vector<KeyValue>& keys) {
    const auto held = static_cast<long long>(__sanitizer_get_current_allocated_bytes()) -
                      static_cast<long long>(heap_before) -
                      static_cast<long long>(keys.capacity() * sizeof(KeyValue));
    if (held > kMaxHeldBytes)
        Fail("the decoder holds more and more memory");
}

// One decoder fed read by read at the pace, with the checks of its timing after every read.
class PacedReads {
  public:
    PacedReads(Pace pace, std::uint32_t seed) : pace_(pace), generator_(seed) {}

    std::size_t NextLength() { return generator_.ReadLength(); }

    void Read(std::string_view bytes, std::vector<KeyValue>& keys) {
        if (pace_ == Pace::Scattered) {
            now_ += milliseconds(generator_.Next() % 120);
            if (generator_.Next() % 2 == 0)
                Look(/*watched=*/true, keys);  // a poll woke for these bytes
        }
        decoder_.Feed(bytes, keys);
        if (pace_ == Pace::Scattered && decoder_.Pending() &&
            decoder_.LookAgainBy(kLater) > last_look_ + kLongestGrace) {
            Fail("an unfinished sequence waits beyond the grace from the last look");
        }
        if (pace_ == Pace::GraceEach) {
            now_ += kLongestGrace;
            Look(/*watched=*/false, keys);
            if (decoder_.Pending())
                Fail("something unfinished is held past its grace");
        } else if (pace_ == Pace::Scattered) {
            now_ += milliseconds(generator_.Next() % 60);
            Look(/*watched=*/false, keys);
            if (decoder_.Pending() && decoder_.LookAgainBy(kLater) <= now_)
                Fail("a sequence whose grace is over is still unfinished");
        }
    }

    // The end of the stream: the grace passes, then a control byte must be a key of its own.
    void Finish(std::vector<KeyValue>& keys) {
        decoder_.NothingWaiting(now_ + kLater, keys);
        std::vector<KeyValue> last;
        decoder_.Feed("\x01", last);
        if (last.size() != 1 || last[0] != "\x01")
            Fail("bytes are held back for ever");
    }

  private:
    void Look(bool watched, std::vector<KeyValue>& keys) {
        if (watched)
            decoder_.Watched(now_);
        else
            decoder_.NothingWaiting(now_, keys);
        last_look_ = now_;
    }

    Pace pace_;
    Generator generator_;
    KeyDecoder decoder_;
    Instant now_{};
    Instant last_look_{};
};

std::vector<KeyValue> FeedInReads(std::string_view stream, std::uint32_t seed, Pace pace) {
    const std::size_t heap_before = __sanitizer_get_current_allocated_bytes();
    std::vector<KeyValue> all_keys;
    PacedReads reads(pace, seed);
    for (int repeat = 0; repeat < kRepeats; ++repeat) {
        for (std::size_t at = 0; at < stream.size();) {
            const std::size_t length = std::min(reads.NextLength(), stream.size() - at);
            {
                std::vector<KeyValue> keys;
                reads.Read(stream.substr(at, length), keys);
                CheckKeys(keys);
                all_keys.insert(all_keys.end(), keys.begin(), keys.end());
            }
            at += length;
            CheckHeld(heap_before, all_keys);
        }
    }
    reads.Finish(all_keys);
    return all_keys;
}

// --- Typed text and terminal reports.

std::string Number(FuzzedDataProvider& input, unsigned limit) {
    return std::to_string(input.ConsumeIntegralInRange<unsigned>(0, limit));
}

void AppendUtf8(std::string& out, unsigned value) {
    if (value < 0x80) {
        out += static_cast<char>(value);
    } else {
        out += static_cast<char>(0xC0 | (value >> 6));
        out += static_cast<char>(0x80 | (value & 0x3F));
    }
}

// The text of a report string: anything but the bytes that end one (the 8-bit string
// terminator included).
std::string StringText(FuzzedDataProvider& input) {
    std::string text = input.ConsumeRandomLengthString(48);
    for (char& c : text) {
        if (c == '\x07' || c == '\x18' || c == '\x1a' || c == '\x1b' || c == '\x9c')
            c = '.';
    }
    return text;
}

std::string NumberList(FuzzedDataProvider& input) {
    std::string list = Number(input, 9999);
    const int more = input.ConsumeIntegralInRange(0, 4);
    for (int i = 0; i < more; ++i)
        list += ";" + Number(input, 9999);
    return list;
}

struct Report {
    std::string bytes;
    bool may_end_open;  // the raw mouse form may end in a byte that could begin a UTF-8 pair
    bool parameters_only = false;  // after its introducer: parameter bytes, then one final byte
};

// A report of parameters and a final byte after ESC [.
Report ParameterReport(std::string bytes) {
    return {std::move(bytes), false, true};
}

Report SevenBitReportFrom(FuzzedDataProvider& input) {
    const std::string st = "\x1b\\";
    switch (input.ConsumeIntegralInRange(0, 12)) {
        case 0: {  // mouse, raw bytes 32 + value
            std::string bytes = "\x1b[M";
            for (int i = 0; i < 3; ++i)
                bytes += static_cast<char>(input.ConsumeIntegralInRange(32, 255));
            return {bytes, true};
        }
        case 1: {  // mouse, values in UTF-8
            std::string bytes = "\x1b[M";
            for (int i = 0; i < 3; ++i)
                AppendUtf8(bytes, input.ConsumeIntegralInRange(32u, 2047u));
            return {bytes, false};
        }
        case 2:  // mouse, SGR
            return ParameterReport("\x1b[<" + Number(input, 255) + ";" + Number(input, 9999) + ";" +
                                   Number(input, 9999) + (input.ConsumeBool() ? "M" : "m"));
        case 3:  // mouse, urxvt
            return ParameterReport("\x1b[" +
                                   std::to_string(32 + input.ConsumeIntegralInRange(0, 223)) + ";" +
                                   Number(input, 9999) + ";" + Number(input, 9999) + "M");
        case 4:
            return {input.ConsumeBool() ? "\x1b[I" : "\x1b[O", false};  // focus
        case 5:
            return ParameterReport(input.ConsumeBool() ? "\x1b[200~" : "\x1b[201~");  // paste
        case 6:  // the cursor position
            return ParameterReport(input.ConsumeBool()
                                       ? "\x1b[" + Number(input, 9999) + ";" + Number(input, 9999) +
                                             "R"
                                       : "\x1b[?" + Number(input, 9999) + ";" +
                                             Number(input, 9999) + ";" + Number(input, 9) + "R");
        case 7: {  // device attributes and status
            const int form = input.ConsumeIntegralInRange(0, 2);
            if (form == 0)
                return ParameterReport("\x1b[?" + NumberList(input) + "c");
            if (form == 1)
                return ParameterReport("\x1b[>" + NumberList(input) + "c");
            return ParameterReport("\x1b[" + Number(input, 9) + "n");
        }
        case 8:  // a mode's setting
            return {std::string(input.ConsumeBool() ? "\x1b[?" : "\x1b[") + Number(input, 9999) +
                        ";" + Number(input, 4) + "$y",
                    false};
        case 9:  // sizes
            return ParameterReport("\x1b[" + Number(input, 9) + ";" + Number(input, 9999) + ";" +
                                   Number(input, 9999) + "t");
        case 10:  // operating system command: colours, title, clipboard
            return {"\x1b]" + Number(input, 999) + ";" + StringText(input) +
                        (input.ConsumeBool() ? std::string("\x07") : st),
                    false};
        case 11:  // device control string: version, capabilities, settings
            return {"\x1bP" + StringText(input) + st, false};
        default:  // application program command
            return {"\x1b_" + StringText(input) + st, false};
    }
}

// Some terminals send their reports with the 8-bit introducers, raw or as UTF-8 characters,
// and end the strings with the 8-bit string terminator in the same form.
Report ReportFrom(FuzzedDataProvider& input) {
    Report report = SevenBitReportFrom(input);
    const int form = input.ConsumeIntegralInRange(0, 2);  // 7-bit, raw, UTF-8
    if (form == 0 || report.bytes.size() < 2)
        return report;
    const std::string_view raw = report.bytes[1] == '[' ? "\x9b" : "\x9d";
    if (report.bytes[1] != '[' && report.bytes[1] != ']')
        return report;
    const std::string introducer = form == 1 ? std::string(raw) : "\xc2" + std::string(raw);
    const bool osc = report.bytes[1] == ']';
    report.bytes.replace(0, 2, introducer);
    if (osc && report.bytes.ends_with("\x1b\\") && input.ConsumeBool())
        report.bytes.replace(report.bytes.size() - 2, 2, form == 1 ? "\x9c" : "\xc2\x9c");
    return report;
}

// Feeds a report in reads as it arrives, well within the grace. Nothing may come of it.
void FeedReport(KeyDecoder& decoder, const Report& report, Generator& generator, Instant& now) {
    std::vector<KeyValue> keys;
    for (std::size_t at = 0; at < report.bytes.size();) {
        const std::size_t length = std::min(generator.ReadLength(), report.bytes.size() - at);
        now += std::chrono::microseconds(10);
        decoder.Watched(now);
        decoder.Feed(std::string_view(report.bytes).substr(at, length), keys);
        at += length;
    }
    if (decoder.Pending() && !report.may_end_open)
        Fail("a report is not consumed whole");
    now += kLater;
    decoder.NothingWaiting(now, keys);
    if (!keys.empty())
        Fail("a byte of a terminal report became a key");
}

// Feeds a report cut in two after its introducer: the first part, given up once its grace is
// over, then the rest in one piece within the window for its tail. Nothing may come of it.
void FeedCutReport(KeyDecoder& decoder, const Report& report, std::size_t cut, Instant& now) {
    std::vector<KeyValue> keys;
    now += std::chrono::microseconds(10);
    decoder.Watched(now);
    decoder.Feed(std::string_view(report.bytes).substr(0, cut), keys);
    now += kLongestGrace;
    decoder.NothingWaiting(now, keys);
    now += KeyDecoder::kTailWindow / 2;
    decoder.Watched(now);
    decoder.Feed(std::string_view(report.bytes).substr(cut), keys);
    now += kLater;
    decoder.NothingWaiting(now, keys);
    if (!keys.empty())
        Fail("the tail of a report cut in two became a key");
}

void CheckReports(const std::uint8_t* data, std::size_t size, std::uint32_t seed) {
    FuzzedDataProvider input(data, size);
    KeyDecoder with_reports;
    KeyDecoder text_only;
    std::vector<KeyValue> keys_with;
    std::vector<KeyValue> keys_without;
    Generator generator(seed);
    Instant now{};
    while (input.remaining_bytes() > 0) {
        if (input.ConsumeBool()) {
            const std::string text = input.ConsumeRandomLengthString(32);
            now += std::chrono::microseconds(10);
            for (KeyDecoder* decoder : {&with_reports, &text_only})
                decoder->Watched(now);
            with_reports.Feed(text, keys_with);
            text_only.Feed(text, keys_without);
            continue;
        }
        // Whatever the text left unfinished is decided before the report comes.
        now += kLater;
        with_reports.NothingWaiting(now, keys_with);
        text_only.NothingWaiting(now, keys_without);
        const Report report = ReportFrom(input);
        // After ESC [, 9B or C2 9B, and before the final byte.
        const std::size_t body = report.bytes.find_first_of("[\x9b") + 1;
        if (report.parameters_only && input.ConsumeBool()) {
            const std::size_t cut = input.ConsumeIntegralInRange(body, report.bytes.size() - 1);
            FeedCutReport(with_reports, report, cut, now);
        } else {
            FeedReport(with_reports, report, generator, now);
        }
    }
    now += kLater;
    with_reports.NothingWaiting(now, keys_with);
    text_only.NothingWaiting(now, keys_without);
    if (keys_with != keys_without)
        Fail("reports change the keys of the text around them");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    const auto seed = input.ConsumeIntegral<std::uint32_t>();
    const std::string stream = input.ConsumeRemainingBytesAsString();

    const std::vector<KeyValue> whole = FeedWhole(stream);
    CheckKeys(whole);
    if (FeedInReads(stream, seed, Pace::AtOnce) != whole)
        Fail("the keys depend on where the reads are cut");
    FeedInReads(stream, seed, Pace::GraceEach);
    FeedInReads(stream, seed, Pace::Scattered);
    CheckReports(data, size, seed);
    return 0;
}
