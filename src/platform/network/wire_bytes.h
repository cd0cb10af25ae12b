// The byte level of the wire: little-endian numbers and short varints written to a growing
// buffer, and read back from a message with every length checked. A reader that runs past the
// end, or meets a varint longer than the wire allows, fails for good: every later read gives 0,
// and the decoder above it looks once, at the end, whether the whole message was sound.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

class WireWriter {
  public:
    explicit WireWriter(std::vector<std::uint8_t>& out) : out_(out) {}

    void U8(std::uint8_t v) { out_.push_back(v); }
    void U16(std::uint16_t v) {
        U8(static_cast<std::uint8_t>(v));
        U8(static_cast<std::uint8_t>(v >> 8));
    }
    void U32(std::uint32_t v) {
        U16(static_cast<std::uint16_t>(v));
        U16(static_cast<std::uint16_t>(v >> 16));
    }
    // Seven bits a byte, low ones first; the top bit says another byte follows. The wire's
    // varints count cells, so two bytes (up to 16383) always suffice.
    void Varint(unsigned v) {
        while (v >= 0x80) {
            U8(static_cast<std::uint8_t>(v | 0x80));
            v >>= 7;
        }
        U8(static_cast<std::uint8_t>(v));
    }
    void Bytes(std::span<const std::uint8_t> bytes) {
        out_.insert(out_.end(), bytes.begin(), bytes.end());
    }

  private:
    std::vector<std::uint8_t>& out_;
};

class WireReader {
  public:
    static constexpr int kLongestVarint = 2;

    explicit WireReader(std::span<const std::uint8_t> message) : rest_(message) {}

    std::uint8_t U8() {
        if (!Have(1))
            return 0;
        const std::uint8_t v = rest_[0];
        rest_ = rest_.subspan(1);
        return v;
    }
    std::uint16_t U16() {
        const std::uint16_t low = U8();
        return static_cast<std::uint16_t>(low | (U8() << 8));
    }
    std::uint32_t U32() {
        const std::uint32_t low = U16();
        return low | (std::uint32_t{U16()} << 16);
    }
    unsigned Varint() {
        unsigned v = 0;
        for (int i = 0; i < kLongestVarint; ++i) {
            const std::uint8_t byte = U8();
            v |= unsigned{byte & 0x7Fu} << (7 * i);
            if ((byte & 0x80) == 0)
                return v;
        }
        Fail();
        return 0;
    }
    // The next count bytes, or an empty span (and the reader failed) when fewer are left.
    std::span<const std::uint8_t> Bytes(std::size_t count) {
        if (!Have(count))
            return {};
        const auto bytes = rest_.first(count);
        rest_ = rest_.subspan(count);
        return bytes;
    }

    void Fail() {
        failed_ = true;
        rest_ = {};
    }
    bool failed() const { return failed_; }
    bool AtEnd() const { return rest_.empty(); }
    // Every byte read, none missing and none left over.
    bool Finished() const { return !failed_ && rest_.empty(); }

  private:
    bool Have(std::size_t count) {
        if (rest_.size() >= count)
            return true;
        Fail();
        return false;
    }

    std::span<const std::uint8_t> rest_;
    bool failed_ = false;
};
