#include "display/flip_changed.h"

#include <algorithm>
#include <cstring>

#include "display/graphics.h"
#include "platform/pc.h"

#if defined(__SSE2__)
#include <immintrin.h>
#endif

// The flip writes the words of WorkScreen that differ from ShadowScreen into
// video memory and the shadow. In a blend a word that differs takes the
// work's value and an equal one is written back as video memory holds it, so
// no branch is taken per word and scattered changes cost no more than dense
// ones.

namespace display {

namespace {

struct Pages {
  const uint8_t* work;
  uint8_t* shadow;
  uint8_t* video;
};

Pages FlipPages() { return {WorkScreen->data(), ShadowScreen->data(), pc::M().videoMemory.data()}; }

// Every path works in 640-byte blocks, 64000 being a whole number of them. A
// block is compared up to its first difference, 64 bytes at a time (the
// plain path compares it whole); one whose words are all equal is skipped,
// any other is blended whole. Screens change in areas, so a block's branches
// are mostly foreseen, while the blend needs none for its words.
constexpr uint32_t kBlock = 640;
static_assert(ScreenBytes % kBlock == 0);

using BlockDiffers = bool (*)(const uint8_t* work, const uint8_t* shadow);
using BlendBlock = void (*)(const uint8_t* work, uint8_t* shadow, uint8_t* video);

template <BlockDiffers kDiffers, BlendBlock kBlend>
void FlipBlocks(const Pages& p) {
  for (uint32_t block = 0; block < ScreenBytes; block += kBlock) {
    if (kDiffers(p.work + block, p.shadow + block)) {
      kBlend(p.work + block, p.shadow + block, p.video + block);
    }
  }
}

uint32_t LoadWord(const uint8_t* p) {
  uint32_t w;
  std::memcpy(&w, p, 4);
  return w;
}

bool PlainDiffers(const uint8_t* work, const uint8_t* shadow) {
  uint32_t differ = 0;
  for (uint32_t o = 0; o < kBlock; o += 4) differ |= LoadWord(work + o) ^ LoadWord(shadow + o);
  return differ != 0;
}

void PlainBlend(const uint8_t* __restrict work, uint8_t* __restrict shadow,
                uint8_t* __restrict video) {
  for (uint32_t o = 0; o < kBlock; o += 4) {
    const uint32_t w = LoadWord(work + o);
    const uint32_t v = w != LoadWord(shadow + o) ? w : LoadWord(video + o);
    std::memcpy(video + o, &v, 4);
    std::memcpy(shadow + o, &w, 4);
  }
}

#if defined(__SSE2__)

__m128i Load16(const uint8_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
void Store16(uint8_t* p, __m128i v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }

bool Sse2Differs(const uint8_t* work, const uint8_t* shadow) {
  for (uint32_t o = 0; o < kBlock; o += 64) {
    __m128i differ = _mm_xor_si128(Load16(work + o), Load16(shadow + o));
    for (uint32_t k = 16; k < 64; k += 16) {
      differ = _mm_or_si128(differ, _mm_xor_si128(Load16(work + o + k), Load16(shadow + o + k)));
    }
    if (_mm_movemask_epi8(_mm_cmpeq_epi8(differ, _mm_setzero_si128())) != 0xFFFF) return true;
  }
  return false;
}

void Sse2Blend(const uint8_t* work, uint8_t* shadow, uint8_t* video) {
  for (uint32_t o = 0; o < kBlock; o += 16) {
    const __m128i w = Load16(work + o);
    const __m128i equal = _mm_cmpeq_epi32(w, Load16(shadow + o));
    Store16(shadow + o, w);
    Store16(video + o,
            _mm_or_si128(_mm_and_si128(equal, Load16(video + o)), _mm_andnot_si128(equal, w)));
  }
}

#endif

#if defined(__x86_64__) && defined(__GNUC__)
#define PERMAFROST_FLIP_AVX2 1

// 32 bytes a step: half the stores of the SSE2 path.
__attribute__((target("avx2"))) __m256i Load32(const uint8_t* p) {
  return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}

__attribute__((target("avx2"))) void Store32(uint8_t* p, __m256i v) {
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v);
}

__attribute__((target("avx2"))) bool Avx2Differs(const uint8_t* work, const uint8_t* shadow) {
  for (uint32_t o = 0; o < kBlock; o += 64) {
    const __m256i differ =
        _mm256_or_si256(_mm256_xor_si256(Load32(work + o), Load32(shadow + o)),
                        _mm256_xor_si256(Load32(work + o + 32), Load32(shadow + o + 32)));
    if (!_mm256_testz_si256(differ, differ)) return true;
  }
  return false;
}

__attribute__((target("avx2"))) void Avx2Blend(const uint8_t* work, uint8_t* shadow,
                                               uint8_t* video) {
  for (uint32_t o = 0; o < kBlock; o += 32) {
    const __m256i w = Load32(work + o);
    const __m256i equal = _mm256_cmpeq_epi32(w, Load32(shadow + o));
    Store32(shadow + o, w);
    Store32(video + o, _mm256_blendv_epi8(w, Load32(video + o), equal));
  }
}

FlipPath DetectFastest() {
  __builtin_cpu_init();  // static initialisers may run before the library's own
  return __builtin_cpu_supports("avx2") ? FlipPath::kAvx2 : FlipPath::kSse2;
}

#elif defined(__SSE2__)

FlipPath DetectFastest() { return FlipPath::kSse2; }

#else

FlipPath DetectFastest() { return FlipPath::kPlain; }

#endif

const FlipPath kFastest = DetectFastest();

}  // namespace

void FlipChanged() { FlipChangedOn(kFastest); }

bool FlipPathRuns(FlipPath path) { return path <= kFastest; }

void FlipChangedOn(FlipPath path) {
  const Pages pages = FlipPages();
  switch (std::min(path, kFastest)) {
#ifdef PERMAFROST_FLIP_AVX2
    case FlipPath::kAvx2: return FlipBlocks<Avx2Differs, Avx2Blend>(pages);
#else
    case FlipPath::kAvx2:
#endif
#if defined(__SSE2__)
    case FlipPath::kSse2: return FlipBlocks<Sse2Differs, Sse2Blend>(pages);
#else
    case FlipPath::kSse2:
#endif
    case FlipPath::kPlain: break;
  }
  FlipBlocks<PlainDiffers, PlainBlend>(pages);
}

}  // namespace display
