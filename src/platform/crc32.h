// CRC-32 with the polynomial and conventions of zlib's crc32 (reflected
// 0xEDB88320, starting value and final XOR 0xFFFFFFFF). The portable C++
// code is what every build has, native or WebAssembly; an x86-64 build also
// carries carry-less multiply paths on 128-bit and on 256-bit registers,
// the fastest that the processor has chosen at run time. All give the same
// checksums.
#pragma once

#include <cstddef>
#include <cstdint>

namespace pc {

// The ways of computing it, slowest first.
enum class Crc32Path : uint8_t {
  kPortable,   // slicing by eight, in portable C++
  kClmul,      // PCLMULQDQ on 128-bit registers
  kWideClmul,  // VPCLMULQDQ on 256-bit registers (AVX2)
};

// Continues a running checksum `crc` (0 for a fresh one) over `size` bytes,
// as zlib's crc32(crc, data, size) does: the fastest path the machine has.
uint32_t Crc32(uint32_t crc, const uint8_t* data, size_t size);
// The same in portable C++.
uint32_t Crc32Portable(uint32_t crc, const uint8_t* data, size_t size);
// True when this machine (and this build) runs the path.
bool Crc32Runs(Crc32Path path);
// The same on the given path; one that the machine does not run falls back
// to the fastest it does.
uint32_t Crc32On(Crc32Path path, uint32_t crc, const uint8_t* data, size_t size);

}  // namespace pc
