/*
 * Builds a PNG in memory, then writes it to disk in one go. EncodePng lays the picture out as
 * scanlines, has ZlibCompress deflate them and wraps the result in chunks with their checksums.
 * The compressor looks for repeats just at the distances its caller passes, so the encoder's
 * choice of distances decides how well a picture shrinks. BitWriter appends to the same vector
 * that holds the zlib header, and has to be flushed before whole bytes follow it.
 */
#include "png_writer.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <fstream>

namespace {

// The limits of deflate itself: its symbols express lengths from 3 to 258 and distances up to
// 32768.
constexpr int kMinMatch = 3;
constexpr int kMaxMatch = 258;
constexpr int kMaxDistance = 32768;

// clang-format off
constexpr std::array<int, 29> kLengthBase = {
    3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 15, 17, 19, 23, 27, 31, 35, 43, 51, 59, 67, 83, 99, 115,
    131, 163, 195, 227, 258};
// The raw bits that follow a length symbol, counted up from the base at the same index: base 11
// has one extra bit and so covers 11 and 12.
constexpr std::array<int, 29> kLengthExtraBits = {
    0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr std::array<int, 30> kDistanceBase = {
    1, 2, 3, 4, 5, 7, 9, 13, 17, 25, 33, 49, 65, 97, 129, 193, 257, 385, 513, 769, 1025, 1537,
    2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr std::array<int, 30> kDistanceExtraBits = {
    0, 0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12,
    13, 13};
// clang-format on

// Bits go out least significant first; Huffman codes most significant bit first.
class BitWriter {
  public:
    explicit BitWriter(std::vector<std::uint8_t>& out) : out_(out) {}

    void Bits(std::uint32_t value, int count) {
        for (int i = 0; i < count; ++i)
            Bit((value >> i) & 1);
    }
    void Code(std::uint32_t code, int length) {
        for (int i = length - 1; i >= 0; --i)
            Bit((code >> i) & 1);
    }
    // Pads a part-filled byte with zero bits, and does nothing on a byte boundary. Bit calls it
    // for full bytes too, and relies on current_ being cleared because it only ORs bits in.
    void Flush() {
        if (used_ > 0)
            out_.push_back(current_);
        current_ = 0;
        used_ = 0;
    }

  private:
    void Bit(std::uint32_t bit) {
        current_ = static_cast<std::uint8_t>(current_ | (bit << used_));
        if (++used_ == 8)
            Flush();
    }

    std::vector<std::uint8_t>& out_;
    std::uint8_t current_ = 0;
    int used_ = 0;
};

// The fixed literal/length code of RFC 1951, 3.2.6.
void LiteralOrLength(BitWriter& bits, int symbol) {
    // The code length depends on the range: literal 143 is 0xBF in 8 bits, 144 is 0x190 in 9, and
    // symbol 256 is seven zero bits.
    if (symbol < 144) {
        bits.Code(0x30 + symbol, 8);
    } else if (symbol < 256) {
        bits.Code(0x190 + symbol - 144, 9);
    } else if (symbol < 280) {
        bits.Code(symbol - 256, 7);
    } else {
        bits.Code(0xC0 + symbol - 280, 8);
    }
}

void Match(BitWriter& bits, int length, int distance) {
    // The last base not above the length gives the symbol, and the extra bits carry the rest.
    // Length 20 falls under base 19 at index 12, so symbol 269 goes out, then 1 in two bits.
    // Distance 49 is itself the base at index 11, so code 11 is followed by four zero bits.
    const int l = static_cast<int>(
        std::upper_bound(kLengthBase.begin(), kLengthBase.end(), length) - kLengthBase.begin() - 1);
    LiteralOrLength(bits, 257 + l);
    bits.Bits(static_cast<std::uint32_t>(length - kLengthBase[l]), kLengthExtraBits[l]);
    const int d =
        static_cast<int>(std::upper_bound(kDistanceBase.begin(), kDistanceBase.end(), distance) -
                         kDistanceBase.begin() - 1);
    bits.Code(static_cast<std::uint32_t>(d), 5);
    bits.Bits(static_cast<std::uint32_t>(distance - kDistanceBase[d]), kDistanceExtraBits[d]);
}

std::uint32_t Adler32(std::span<const std::uint8_t> data) {
    std::uint32_t a = 1;
    std::uint32_t b = 0;
    for (std::uint8_t byte : data) {
        // Reducing at each byte keeps both sums below 65521, so neither overflows and each fits
        // its 16-bit half of the result.
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    return (b << 16) | a;
}

std::uint32_t Crc32(std::span<const std::uint8_t> data, std::uint32_t crc = 0) {
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k)
                c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    // Inverting on entry and exit lets an earlier result be passed back in as crc to continue over
    // more data.
    crc = ~crc;
    for (std::uint8_t byte : data)
        crc = table[(crc ^ byte) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

void BigEndian32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back((value >> shift) & 0xFF);
}

void Chunk(std::vector<std::uint8_t>& png, const char type[4], std::span<const std::uint8_t> data) {
    BigEndian32(png, static_cast<std::uint32_t>(data.size()));
    // The checksum covers the type and the data but not the length. The start is kept as an index
    // because the inserts may reallocate the vector.
    const std::size_t type_at = png.size();
    png.insert(png.end(), type, type + 4);
    png.insert(png.end(), data.begin(), data.end());
    BigEndian32(png, Crc32(std::span(png).subspan(type_at)));
}

}  // namespace

std::vector<std::uint8_t> ZlibCompress(std::span<const std::uint8_t> data,
                                       std::span<const int> match_distances) {
    std::vector<std::uint8_t> out = {0x78, 0x01};
    BitWriter bits(out);
    bits.Bits(1, 1);  // the last block
    bits.Bits(1, 2);  // fixed Huffman codes
    const int size = static_cast<int>(data.size());
    for (int i = 0; i < size;) {
        int best_length = 0;
        int best_distance = 0;
        for (int distance : match_distances) {
            // A match cannot reach back before the first byte.
            if (distance > i || distance > kMaxDistance)
                continue;
            const int limit = std::min(kMaxMatch, size - i);
            int length = 0;
            // The match may run on into the bytes it is itself producing. After one white pixel
            // written as three literals, nine more white pixels are a single match of length 27 at
            // distance 3.
            while (length < limit && data[i + length] == data[i + length - distance])
                ++length;
            // On a tie the distance listed first is kept.
            if (length > best_length) {
                best_length = length;
                best_distance = distance;
            }
        }
        if (best_length >= kMinMatch) {
            Match(bits, best_length, best_distance);
            i += best_length;
        } else {
            LiteralOrLength(bits, data[i]);
            ++i;
        }
    }
    // Symbol 256 ends the block. The flush must come before the checksum, which starts on a whole
    // byte.
    LiteralOrLength(bits, 256);
    bits.Flush();
    BigEndian32(out, Adler32(data));
    return out;
}

std::vector<std::uint8_t> EncodePng(const Picture& picture) {
    // One filter byte and three bytes per pixel: a picture 16 pixels wide has a stride of 49.
    const int stride = 1 + picture.width_px * 3;
    std::vector<std::uint8_t> raw;
    raw.reserve(static_cast<std::size_t>(stride) * picture.height_px);
    for (int y = 0; y < picture.height_px; ++y) {
        raw.push_back(0);  // no filter
        for (int x = 0; x < picture.width_px; ++x) {
            const Rgb8 c = picture.at(x, y);
            raw.push_back((c >> 16) & 0xFF);
            raw.push_back((c >> 8) & 0xFF);
            raw.push_back(c & 0xFF);
        }
    }
    // The same colour as the pixel before, or the same bytes as the line above.
    const std::array<int, 2> distances = {3, stride};

    std::vector<std::uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<std::uint8_t> header;
    BigEndian32(header, static_cast<std::uint32_t>(picture.width_px));
    BigEndian32(header, static_cast<std::uint32_t>(picture.height_px));
    header.insert(header.end(), {8, 2, 0, 0, 0});  // 8 bits, RGB, deflate, no filter, no interlace
    Chunk(png, "IHDR", header);
    Chunk(png, "IDAT", ZlibCompress(raw, distances));
    Chunk(png, "IEND", {});
    return png;
}

bool WritePng(const Picture& picture, const std::string& path, std::string& error) {
    const std::vector<std::uint8_t> png = EncodePng(picture);
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    file.close();
    // Checked after the close, so that a failed open, a failed write and a failure to flush the
    // last buffered bytes are all caught here.
    if (!file) {
        error = "cannot write " + path + ": " + std::strerror(errno);
        return false;
    }
    return true;
}
