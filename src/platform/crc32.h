// CRC-32 with the polynomial and conventions of zlib's crc32 (reflected
// 0xEDB88320, starting value and final XOR 0xFFFFFFFF). The portable C++
// code is what every build has, native or WebAssembly; an x86-64 build also
// carries a carry-less multiply path, chosen at run time when the processor
// has the instruction. Both give the same checksums.
#pragma once

#include <cstddef>
#include <cstdint>

namespace pc {

// Continues a running checksum `crc` (0 for a fresh one) over `size` bytes,
// as zlib's crc32(crc, data, size) does: the fastest path the machine has.
uint32_t Crc32(uint32_t crc, const uint8_t* data, size_t size);
// The same in portable C++ (slicing by eight).
uint32_t Crc32Portable(uint32_t crc, const uint8_t* data, size_t size);
// True when Crc32 uses the carry-less multiply path on this machine.
bool Crc32HasFastPath();

}  // namespace pc
