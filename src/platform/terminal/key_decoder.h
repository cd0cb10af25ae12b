// From the bytes a terminal sends to the PC key values the game reads.
//
// Terminals send a typed character as its UTF-8 bytes and a key without a character as an escape
// sequence (ESC [ ... or ESC O ...). The decoder turns both into key values: characters become
// their code page 437 byte (characters the code page lacks are dropped), the other keys NUL and
// their PC scan code. Unknown sequences are consumed whole and give nothing, so no stray
// character ever reaches the game.
//
// Bytes come in reads of any size, and a sequence may be split across reads; the decoder holds
// the unfinished part until the rest arrives. The one ambiguity is the Esc key itself, which
// sends a lone ESC byte, the same byte that starts every sequence. What arrives with the ESC
// decides: a sequence byte right after it makes it a sequence, anything else makes it the Esc
// key. Only an ESC that was the last byte read is undecided; the caller then waits a short grace
// time for more and calls Timeout() when none came.
//
// The decoder is pure (no I/O, no clock) and holds a bounded number of bytes.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "console/key_queue.h"

class KeyDecoder {
  public:
    // The longest sequence kept; the rest of a longer one is consumed and ignored.
    static constexpr std::size_t kMaxSequenceBytes = 32;

    // Decodes the bytes of one read, appending every finished key to keys.
    void Feed(std::string_view bytes, std::vector<KeyValue>& keys);

    // True when the last byte read was an ESC that may still start a sequence.
    bool EscapePending() const { return state_ == State::Escape; }

    // The grace time after a lone ESC passed with no further byte: it is the Esc key.
    void Timeout(std::vector<KeyValue>& keys);

  private:
    enum class State {
        Ground,    // between keys
        Escape,    // after ESC
        Csi,       // after ESC [, collecting parameters
        LinuxF,    // after ESC [ [ (the Linux console's F1-F5)
        Ss3,       // after ESC O
        Overlong,  // in a sequence longer than kMaxSequenceBytes, until its final byte
        Utf8,      // inside a multi-byte character
    };

    void FeedByte(unsigned char byte, std::vector<KeyValue>& keys);
    void Ground(unsigned char byte, std::vector<KeyValue>& keys);
    void Escape(unsigned char byte, std::vector<KeyValue>& keys);
    void Csi(unsigned char byte, std::vector<KeyValue>& keys);
    void Utf8(unsigned char byte, std::vector<KeyValue>& keys);
    void StartUtf8(unsigned char byte);

    State state_ = State::Ground;
    std::string sequence_;             // parameter and intermediate bytes of the current sequence
    char32_t code_point_ = 0;          // the character being assembled from UTF-8
    int continuation_bytes_ = 0;       // still expected
    char32_t minimum_code_point_ = 0;  // below it the encoding was overlong
};

// The key of a finished escape sequence: introducer '[' or 'O', the parameter bytes, the final
// byte. Empty for a sequence that is no key the game knows.
KeyValue KeyOfSequence(char introducer, std::string_view parameters, char final_byte);
