// From the bytes a terminal sends to the PC key values the game reads.
//
// Terminals send a typed character as its UTF-8 bytes and a key without a character as an escape
// sequence (ESC [ ... or ESC O ...). The decoder turns both into key values: characters become
// their code page 437 byte (characters the code page lacks are dropped), the other keys what the
// PC's keyboard (console/pc_keyboard.h) gives for the key and the modifiers the sequence names.
// Alt with a key arrives as ESC and the key; it gives what Alt with that key gives on the PC,
// NUL and a scan code or nothing, never the key's character. Unknown sequences and whatever the
// terminal reports of its own (mouse, focus, paste marks, answers to queries) are consumed whole
// and give nothing, so no stray character ever reaches the game.
//
// Bytes come in reads of any size, and a sequence may be split across reads; the decoder holds
// the unfinished part until the rest arrives. The one ambiguity is the Esc key itself, which
// sends a lone ESC byte, the same byte that starts every sequence. A terminal writes a sequence
// in one piece, so when the rest of one was cut off on the way it follows at once; an unfinished
// sequence is given up once kGrace has passed with nothing more: a lone ESC is then the Esc key.
//
// A report can be cut in two on a slow link as well, by more than the grace. A sequence that has
// its parameter bytes (nobody types ESC [ 1 2 ; by hand) waits kReportGrace for its rest; once
// given up, its tail is still looked for: parameter bytes that arrive together and end in a
// final byte, within kTailWindow of the give-up, are dropped as the rest of what was given up
// instead of typed as keys. The 8-bit introducers of a sequence (CSI 0x9B, OSC 0x9D, raw or as
// the UTF-8 of U+009B and U+009D) start one as ESC [ and ESC ] do.
//
// The grace counts from the earliest moment the sequence can have arrived: the last moment the
// terminal was seen with nothing to read. A read right after a poll woke for new bytes thus gives
// a trailing ESC the whole grace, while an ESC that was read after the game had not looked for a
// while (a pause, a timed wait) has had its grace already, and is the Esc key as soon as the
// terminal is found with nothing more. The platform reports both kinds of moments; the decoder
// itself is pure (no I/O, no clock) and holds a bounded number of bytes.
#pragma once

#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "console/key_queue.h"
#include "console/platform.h"

class KeyDecoder {
  public:
    // The longest sequence kept; the rest of a longer one is consumed and ignored.
    static constexpr std::size_t kMaxSequenceBytes = 32;
    // How long an unfinished sequence waits for its rest. It only covers a sequence cut in two
    // on its way; a person cannot type a key after Esc within it.
    static constexpr Instant kGrace = std::chrono::milliseconds(50);
    // How long a sequence that has some of its body waits for the rest.
    static constexpr Instant kReportGrace = std::chrono::milliseconds(500);
    // For how long after a sequence with a body was given up its tail is still expected.
    static constexpr Instant kTailWindow = std::chrono::seconds(1);

    // A poll that watched the terminal woke at `now`: what waits to be read came just now.
    void Watched(Instant now);

    // The terminal had nothing to read at `now`. An unfinished sequence whose grace is over by
    // then is given up, and gives its key (a lone ESC the Esc key) to keys; held bytes that
    // did not end as a tail are typed characters then.
    void NothingWaiting(Instant now, std::vector<KeyValue>& keys);

    // Decodes the bytes of one read, appending every finished key to keys.
    void Feed(std::string_view bytes, std::vector<KeyValue>& keys);

    // True while the bytes read last end inside a sequence, a character or what may be the tail
    // of a sequence given up.
    bool Pending() const { return state_ != State::Ground; }

    // The moment the terminal must be looked at again, at the latest: the deadline, or sooner
    // when an unfinished sequence's grace ends before it.
    Instant LookAgainBy(Instant deadline) const;

  private:
    enum class State {
        Ground,        // between keys
        Escape,        // after ESC (or ESC ESC, with alt_)
        Csi,           // after ESC [, collecting parameters
        LinuxF,        // after ESC [ [ (the Linux console's F1-F5)
        Ss3,           // after ESC O
        Overlong,      // in a sequence longer than kMaxSequenceBytes, until its final byte
        Mouse,         // in the three values of a mouse report after ESC [ M
        String,        // in a report string after ESC ], ESC P or ESC _, until its end
        StringEscape,  // after ESC inside a report string: ESC \ ends it
        Utf8,          // inside a multi-byte character
        Tail,          // in what may be the tail of a sequence given up: parameter bytes so far
    };

    // How a report string is ended besides BEL and ESC \: by the string terminator in the form
    // of its introducer.
    enum class StringForm { SevenBit, Raw, Utf8 };

    void FeedByte(unsigned char byte, std::vector<KeyValue>& keys);
    void Ground(unsigned char byte, std::vector<KeyValue>& keys);
    void Escape(unsigned char byte, std::vector<KeyValue>& keys);
    void AltWith(unsigned char byte, std::vector<KeyValue>& keys);
    void Csi(unsigned char byte, std::vector<KeyValue>& keys);
    void FinalByte(unsigned char byte, std::vector<KeyValue>& keys);
    void Mouse(unsigned char byte, std::vector<KeyValue>& keys);
    void String(unsigned char byte, std::vector<KeyValue>& keys);
    void Utf8(unsigned char byte, std::vector<KeyValue>& keys);
    void Tail(unsigned char byte, std::vector<KeyValue>& keys);
    bool StartUtf8(unsigned char byte);
    bool StartEightBit(char32_t control, StringForm form);
    bool StartTail(unsigned char byte);
    void ReleaseTail(std::vector<KeyValue>& keys);
    void EnterSequence(State state, char introducer);
    Instant Grace() const;
    void GiveUp(Instant now, std::vector<KeyValue>& keys);

    State state_ = State::Ground;
    bool alt_ = false;         // an ESC came before the sequence or character: Alt
    char introducer_ = 0;      // '[', 'O', ']', 'P' or '_'
    bool body_ = false;        // some byte came after the introducer
    std::string sequence_;     // parameter and intermediate bytes of the current sequence
    int mouse_values_ = 0;     // values of a mouse report still to come
    bool mouse_lead_ = false;  // the last mouse value byte may start a UTF-8 pair
    StringForm string_form_ = StringForm::SevenBit;
    bool string_c2_ = false;        // the last byte of a report string was 0xC2
    std::string character_;         // the UTF-8 bytes of the character being read
    int character_length_ = 0;      // how many bytes it has
    Instant quiet_until_{};         // the last moment the terminal was seen with nothing new
    Instant pending_since_{};       // the earliest arrival of the unfinished sequence
    bool tail_expected_ = false;    // a sequence with a body was given up; its tail may follow
    bool tail_after_body_ = false;  // it had parameters: it was the terminal's, not typed
    Instant given_up_at_{};         // when it was
};
