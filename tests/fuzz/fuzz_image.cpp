// Any bytes either are refused by the image loader or decode to exactly the
// size its header reading reported. The loader refuses a PNG whose chunk
// checksums are wrong, which random changes nearly always make them, so each
// input is also tried with its checksums put right: that is what reaches the
// decoder.
#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "engine/assets.h"

namespace {

void check(bool ok, const char* what) {
    if (ok) return;
    std::fprintf(stderr, "fuzz_image: %s\n", what);
    std::abort();
}

std::uint32_t big_endian_32(const unsigned char* p) {
    return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
}

// Rewrites the checksum of every whole chunk after the 8-byte signature.
void fix_checksums(std::vector<unsigned char>& png) {
    for (size_t at = 8; png.size() >= at + 12;) {
        const std::uint32_t length = big_endian_32(&png[at]);
        if (length > png.size() - at - 12) return;
        const unsigned char* type = &png[at + 4];
        const uLong crc = crc32(0, type, static_cast<uInt>(length) + 4);
        for (int i = 0; i < 4; ++i)
            png[at + 8 + length + i] = static_cast<unsigned char>(crc >> (24 - 8 * i));
        at += size_t{length} + 12;
    }
}

void check_image(const unsigned char* data, std::size_t size) {
    const engine::ImageInfo info = engine::Assets::image_from_bytes(data, size);
    int width = -1, height = -1;
    const std::vector<unsigned char> rgba =
        engine::Assets::decode_rgba_bytes(data, size, width, height);
    check(info.ok == (info.width > 0 && info.height > 0),
          "a size that does not go with its verdict");
    if (rgba.empty()) {
        check(width == 0 && height == 0, "a refused image has a size");
        return;
    }
    // The size reading does not decode, so it may pass an image whose pixels are
    // damaged; it never refuses one that decodes.
    check(info.ok, "an image that decodes is refused by the size reading");
    check(width == info.width && height == info.height, "the decoded size is not the header's");
    check(rgba.size() == static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4,
          "the pixels do not fill the image");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    check_image(data, size);
    std::vector<unsigned char> fixed(data, data + size);
    fix_checksums(fixed);
    check_image(fixed.data(), fixed.size());
    return 0;
}
