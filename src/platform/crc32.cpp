#include "platform/crc32.h"

#include <algorithm>
#include <array>

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define PERMAFROST_CRC32_CLMUL 1
#endif

namespace pc {

namespace {

constexpr uint32_t kPolynomial = 0xEDB88320u;  // reflected 0x04C11DB7

using Tables = std::array<std::array<uint32_t, 256>, 8>;

// tables[0] is the classic byte table; tables[k][b] is the CRC of byte b
// followed by k zero bytes, so that eight bytes are folded in one step.
constexpr Tables MakeTables() {
  Tables tables{};
  for (uint32_t b = 0; b < 256; ++b) {
    uint32_t crc = b;
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ ((crc & 1u) ? kPolynomial : 0u);
    tables[0][b] = crc;
  }
  for (size_t k = 1; k < tables.size(); ++k) {
    for (uint32_t b = 0; b < 256; ++b) {
      const uint32_t prev = tables[k - 1][b];
      tables[k][b] = (prev >> 8) ^ tables[0][prev & 0xFFu];
    }
  }
  return tables;
}

constexpr Tables kTables = MakeTables();

uint32_t LoadLittle32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
         static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

// The register form (not inverted) over the bytes, slicing by eight.
uint32_t SliceBy8(uint32_t crc, const uint8_t* data, size_t size) {
  const auto& t = kTables;
  for (; size >= 8; data += 8, size -= 8) {
    const uint32_t lo = LoadLittle32(data) ^ crc;
    const uint32_t hi = LoadLittle32(data + 4);
    crc = t[7][lo & 0xFFu] ^ t[6][(lo >> 8) & 0xFFu] ^ t[5][(lo >> 16) & 0xFFu] ^ t[4][lo >> 24] ^
          t[3][hi & 0xFFu] ^ t[2][(hi >> 8) & 0xFFu] ^ t[1][(hi >> 16) & 0xFFu] ^ t[0][hi >> 24];
  }
  for (; size > 0; ++data, --size) crc = (crc >> 8) ^ t[0][(crc ^ *data) & 0xFFu];
  return crc;
}

#ifdef PERMAFROST_CRC32_CLMUL

// Folding with carry-less multiplies (bit-reflected domain): the running
// remainder of 512 bits (four lanes of 128) is multiplied forward over the
// next 64 bytes, the lanes are then folded into one, the one into 64 bits,
// and a Barrett reduction leaves the 32-bit register. Each constant is
// x^n mod P for the distance that it moves a half lane, shifted one bit for
// the reflection; the last pair is P itself and floor(x^64 / P).
constexpr size_t kBlock = 64;
alignas(16) constexpr uint64_t kFold512[2] = {0x0154442bd4, 0x01c6e41596};
alignas(16) constexpr uint64_t kFold128[2] = {0x01751997d0, 0x00ccaa009e};
alignas(16) constexpr uint64_t kFold64[2] = {0x0163cd6124, 0};
alignas(16) constexpr uint64_t kBarrett[2] = {0x01db710641, 0x01f7011641};

__attribute__((target("pclmul,sse2"))) __m128i Load(const void* p) {
  return _mm_loadu_si128(static_cast<const __m128i*>(p));
}

__attribute__((target("pclmul,sse2"))) __m128i Constants(const uint64_t (&k)[2]) {
  return _mm_load_si128(reinterpret_cast<const __m128i*>(k));
}

// The lane moved forward by the distance of `k`, plus the next 128 bits.
__attribute__((target("pclmul,sse2"))) __m128i Fold(__m128i lane, __m128i k, __m128i next) {
  const __m128i low = _mm_clmulepi64_si128(lane, k, 0x00);
  const __m128i high = _mm_clmulepi64_si128(lane, k, 0x11);
  return _mm_xor_si128(_mm_xor_si128(low, high), next);
}

// The 128 bits reduced to the 32-bit register.
__attribute__((target("pclmul,sse2"))) uint32_t Reduce(__m128i x) {
  const __m128i low32 = _mm_setr_epi32(~0, 0, ~0, 0);
  x = _mm_xor_si128(_mm_srli_si128(x, 8), _mm_clmulepi64_si128(x, Constants(kFold128), 0x10));
  const __m128i upper = _mm_srli_si128(x, 4);
  x = _mm_xor_si128(_mm_clmulepi64_si128(_mm_and_si128(x, low32), Constants(kFold64), 0x00), upper);
  const __m128i barrett = Constants(kBarrett);
  __m128i t = _mm_clmulepi64_si128(_mm_and_si128(x, low32), barrett, 0x10);
  t = _mm_clmulepi64_si128(_mm_and_si128(t, low32), barrett, 0x00);
  return static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_srli_si128(_mm_xor_si128(x, t), 4)));
}

// The register form over `blocks` whole blocks of 64 bytes (at least one).
// The four lanes are separate variables so that they stay in registers and
// their multiplies overlap.
__attribute__((target("pclmul,sse2"))) uint32_t FoldBlocks(uint32_t crc, const uint8_t* data,
                                                           size_t blocks) {
  __m128i a = _mm_xor_si128(Load(data), _mm_cvtsi32_si128(static_cast<int>(crc)));
  __m128i b = Load(data + 16), c = Load(data + 32), d = Load(data + 48);
  const __m128i k512 = Constants(kFold512);
  for (size_t n = 1; n < blocks; ++n) {
    data += kBlock;
    a = Fold(a, k512, Load(data));
    b = Fold(b, k512, Load(data + 16));
    c = Fold(c, k512, Load(data + 32));
    d = Fold(d, k512, Load(data + 48));
  }
  const __m128i k128 = Constants(kFold128);
  return Reduce(Fold(Fold(Fold(a, k128, b), k128, c), k128, d));
}

uint32_t Clmul(uint32_t crc, const uint8_t* data, size_t size) {
  const size_t blocks = size / kBlock;
  if (blocks > 0) crc = FoldBlocks(crc, data, blocks);
  return SliceBy8(crc, data + blocks * kBlock, size - blocks * kBlock);
}

// The wide path: the same folding on 256-bit registers, each holding two
// lanes, four registers over blocks of 128 bytes (the lanes move forward by
// 1024 bits); the eight lanes are then folded into one as above.
constexpr size_t kWideBlock = 128;
alignas(32) constexpr uint64_t kFold1024[4] = {0x01e88ef372, 0x014a7fe880, 0x01e88ef372,
                                               0x014a7fe880};

__attribute__((target("vpclmulqdq,avx2,pclmul"))) __m256i LoadWide(const uint8_t* p) {
  return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}

__attribute__((target("vpclmulqdq,avx2,pclmul"))) __m256i FoldWide(__m256i lanes, __m256i k,
                                                                   __m256i next) {
  const __m256i low = _mm256_clmulepi64_epi128(lanes, k, 0x00);
  const __m256i high = _mm256_clmulepi64_epi128(lanes, k, 0x11);
  return _mm256_xor_si256(_mm256_xor_si256(low, high), next);
}

// Both lanes of the register folded, in order, onto `x`.
__attribute__((target("vpclmulqdq,avx2,pclmul"))) __m128i FoldIn(__m128i x, __m128i k,
                                                                 __m256i lanes) {
  x = Fold(x, k, _mm256_castsi256_si128(lanes));
  return Fold(x, k, _mm256_extracti128_si256(lanes, 1));
}

// The register form over `blocks` whole blocks of 128 bytes (at least one).
__attribute__((target("vpclmulqdq,avx2,pclmul"))) uint32_t FoldWideBlocks(uint32_t crc,
                                                                          const uint8_t* data,
                                                                          size_t blocks) {
  __m256i a = _mm256_xor_si256(LoadWide(data),
                               _mm256_setr_epi32(static_cast<int>(crc), 0, 0, 0, 0, 0, 0, 0));
  __m256i b = LoadWide(data + 32), c = LoadWide(data + 64), d = LoadWide(data + 96);
  const __m256i k1024 = _mm256_load_si256(reinterpret_cast<const __m256i*>(kFold1024));
  for (size_t n = 1; n < blocks; ++n) {
    data += kWideBlock;
    a = FoldWide(a, k1024, LoadWide(data));
    b = FoldWide(b, k1024, LoadWide(data + 32));
    c = FoldWide(c, k1024, LoadWide(data + 64));
    d = FoldWide(d, k1024, LoadWide(data + 96));
  }
  const __m128i k128 = Constants(kFold128);
  __m128i x = Fold(_mm256_castsi256_si128(a), k128, _mm256_extracti128_si256(a, 1));
  x = FoldIn(FoldIn(FoldIn(x, k128, b), k128, c), k128, d);
  return Reduce(x);
}

uint32_t WideClmul(uint32_t crc, const uint8_t* data, size_t size) {
  const size_t blocks = size / kWideBlock;
  if (blocks > 0) crc = FoldWideBlocks(crc, data, blocks);
  return Clmul(crc, data + blocks * kWideBlock, size - blocks * kWideBlock);
}

Crc32Path DetectFastest() {
  __builtin_cpu_init();  // static initialisers may run before the library's own
  if (!__builtin_cpu_supports("pclmul") || !__builtin_cpu_supports("sse2")) {
    return Crc32Path::kPortable;
  }
  const bool wide = __builtin_cpu_supports("vpclmulqdq") && __builtin_cpu_supports("avx2");
  return wide ? Crc32Path::kWideClmul : Crc32Path::kClmul;
}

#else

Crc32Path DetectFastest() { return Crc32Path::kPortable; }

#endif

const Crc32Path kFastest = DetectFastest();

}  // namespace

uint32_t Crc32Portable(uint32_t crc, const uint8_t* data, size_t size) {
  return ~SliceBy8(~crc, data, size);
}

uint32_t Crc32(uint32_t crc, const uint8_t* data, size_t size) {
  return Crc32On(kFastest, crc, data, size);
}

bool Crc32Runs(Crc32Path path) { return path <= kFastest; }

uint32_t Crc32On(Crc32Path path, uint32_t crc, const uint8_t* data, size_t size) {
  switch (std::min(path, kFastest)) {
#ifdef PERMAFROST_CRC32_CLMUL
    case Crc32Path::kWideClmul: return ~WideClmul(~crc, data, size);
    case Crc32Path::kClmul: return ~Clmul(~crc, data, size);
#else
    case Crc32Path::kWideClmul:
    case Crc32Path::kClmul:
#endif
    case Crc32Path::kPortable: break;
  }
  return Crc32Portable(crc, data, size);
}

}  // namespace pc
