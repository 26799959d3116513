// CRC-32 with the polynomial and conventions of zlib's crc32 (reflected
// 0xEDB88320, starting value and final XOR 0xFFFFFFFF), in portable C++ so that
// every build, native or WebAssembly, computes the same checksums without zlib.
#pragma once

#include <cstddef>
#include <cstdint>

namespace pc {

// Continues a running checksum `crc` (0 for a fresh one) over `size` bytes,
// as zlib's crc32(crc, data, size) does.
uint32_t Crc32(uint32_t crc, const uint8_t* data, size_t size);

}  // namespace pc
