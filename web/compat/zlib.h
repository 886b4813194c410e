// The WebAssembly build has no prebuilt zlib to link, and the engine uses one
// thing of it: the CRC-32 that checks each chunk of a PNG file. This is that
// function, with zlib's name, types and results (crc32(0, nullptr, 0) is the
// starting value, and a running value can be continued).
#pragma once

#include <array>
#include <cstdint>

using uLong = unsigned long;
using uInt = unsigned int;
using Bytef = unsigned char;

/// The CRC-32 (the PNG and zip one) of `length` bytes, continuing from `crc`.
inline uLong crc32(uLong crc, const Bytef* bytes, uInt length) {
    static constexpr auto kTable = [] {
        std::array<std::uint32_t, 256> table{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            table[n] = c;
        }
        return table;
    }();
    if (!bytes) return 0;
    std::uint32_t c = static_cast<std::uint32_t>(crc) ^ 0xFFFFFFFFu;
    for (uInt i = 0; i < length; ++i) c = kTable[(c ^ bytes[i]) & 0xFFu] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}
