#include "deflate.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace make_assets {
namespace {

// Writes bits least significant first, as deflate packs them.
class BitWriter {
public:
    void bits(std::uint32_t value, int count) {
        buffer_ |= value << filled_;
        filled_ += count;
        while (filled_ >= 8) {
            bytes_.push_back(static_cast<unsigned char>(buffer_));
            buffer_ >>= 8;
            filled_ -= 8;
        }
    }
    // Huffman codes are defined most significant bit first.
    void code(std::uint32_t value, int count) {
        std::uint32_t reversed = 0;
        for (int i = 0; i < count; ++i) reversed |= ((value >> i) & 1u) << (count - 1 - i);
        bits(reversed, count);
    }
    void flush() {
        if (filled_ > 0) bits(0, 8 - filled_);
    }
    std::vector<unsigned char>& bytes() { return bytes_; }

private:
    std::vector<unsigned char> bytes_;
    std::uint32_t buffer_ = 0;
    int filled_ = 0;
};

// The fixed Huffman code of RFC 1951, 3.2.6, for literal/length symbol 0 to 287.
void fixed_symbol(BitWriter& out, int symbol) {
    if (symbol < 144)
        out.code(0x30 + symbol, 8);
    else if (symbol < 256)
        out.code(0x190 + (symbol - 144), 9);
    else if (symbol < 280)
        out.code(symbol - 256, 7);
    else
        out.code(0xC0 + (symbol - 280), 8);
}

constexpr int kLengthBase[] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                               31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr int kLengthExtra[] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};

void length_and_distance_1(BitWriter& out, int length) {
    int i = 28;
    while (kLengthBase[i] > length) --i;
    fixed_symbol(out, 257 + i);
    if (kLengthExtra[i] > 0)
        out.bits(static_cast<std::uint32_t>(length - kLengthBase[i]), kLengthExtra[i]);
    out.code(0, 5);  // distance code 0: distance 1, no extra bits
}

std::uint32_t adler32(const unsigned char* data, int len) {
    // 5552 bytes is the most that can be summed before b could overflow 32 bits.
    constexpr int kChunk = 5552;
    std::uint32_t a = 1, b = 0;
    for (int start = 0; start < len; start += kChunk) {
        const int end = len - start < kChunk ? len : start + kChunk;
        for (int i = start; i < end; ++i) {
            a += data[i];
            b += a;
        }
        a %= 65521;
        b %= 65521;
    }
    return (b << 16) | a;
}

}  // namespace

unsigned char* zlib_compress_runs(unsigned char* data, int data_len, int* out_len,
                                  int /*quality*/) {
    BitWriter out;
    out.bits(0x78, 8);  // zlib header: deflate, 32 KiB window
    out.bits(0x01, 8);  // no dictionary, fastest; 0x7801 is a multiple of 31
    out.bits(1, 1);     // the final block
    out.bits(1, 2);     // fixed Huffman codes
    for (int i = 0; i < data_len;) {
        int run = 0;
        if (i > 0)
            while (run < 258 && i + run < data_len && data[i + run] == data[i - 1]) ++run;
        if (run >= 3) {
            length_and_distance_1(out, run);
            i += run;
        } else {
            fixed_symbol(out, data[i]);
            ++i;
        }
    }
    fixed_symbol(out, 256);  // end of block
    out.flush();
    const std::uint32_t check = adler32(data, data_len);
    for (int shift = 24; shift >= 0; shift -= 8) out.bits((check >> shift) & 0xFF, 8);

    std::vector<unsigned char>& bytes = out.bytes();
    auto* result = static_cast<unsigned char*>(std::malloc(bytes.size()));
    if (!result) return nullptr;
    std::memcpy(result, bytes.data(), bytes.size());
    *out_len = static_cast<int>(bytes.size());
    return result;
}

}  // namespace make_assets
