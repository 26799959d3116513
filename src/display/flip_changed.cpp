#include "display/flip_changed.h"

#include <algorithm>
#include <cstring>

#include "display/graphics.h"
#include "platform/pc.h"

#if defined(__SSE2__)
#include <immintrin.h>
#endif

// The flip writes the words of WorkScreen that differ from ShadowScreen into
// video memory and the shadow. Each path walks the screen in steps, skips a
// step whose words are all equal after one compare, and otherwise blends it:
// a word that differs takes the work's value, an equal one is written back as
// video memory holds it. So no branch is taken per word, and scattered
// changes cost no more than dense ones.

namespace display {

namespace {

struct Pages {
  const uint8_t* work;
  uint8_t* shadow;
  uint8_t* video;
};

Pages FlipPages() { return {WorkScreen->data(), ShadowScreen->data(), pc::M().videoMemory.data()}; }

// The plain path, in 640-byte blocks: 64000 is a whole number of them.
constexpr uint32_t kPlainBlock = 640;
static_assert(ScreenBytes % kPlainBlock == 0);

uint32_t LoadWord(const uint8_t* p) {
  uint32_t w;
  std::memcpy(&w, p, 4);
  return w;
}

bool BlockDiffers(const uint8_t* __restrict work, const uint8_t* __restrict shadow) {
  uint32_t differ = 0;
  for (uint32_t o = 0; o < kPlainBlock; o += 4) differ |= LoadWord(work + o) ^ LoadWord(shadow + o);
  return differ != 0;
}

void BlendBlock(const uint8_t* __restrict work, uint8_t* __restrict shadow,
                uint8_t* __restrict video) {
  for (uint32_t o = 0; o < kPlainBlock; o += 4) {
    const uint32_t w = LoadWord(work + o);
    const uint32_t v = w != LoadWord(shadow + o) ? w : LoadWord(video + o);
    std::memcpy(video + o, &v, 4);
    std::memcpy(shadow + o, &w, 4);
  }
}

void FlipPlain(const Pages& p) {
  for (uint32_t block = 0; block < ScreenBytes; block += kPlainBlock) {
    if (BlockDiffers(p.work + block, p.shadow + block)) {
      BlendBlock(p.work + block, p.shadow + block, p.video + block);
    }
  }
}

#if defined(__SSE2__)

// 64 bytes a step, as four 16-byte lanes.
__m128i Load16(const uint8_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
void Store16(uint8_t* p, __m128i v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }

void Blend16(uint8_t* shadow, uint8_t* video, __m128i work, __m128i equal) {
  Store16(shadow, work);
  Store16(video, _mm_or_si128(_mm_and_si128(equal, Load16(video)), _mm_andnot_si128(equal, work)));
}

void FlipSse2(const Pages& p) {
  const Pages at = p;  // held in registers: the stores cannot move the pages
  for (uint32_t o = 0; o < ScreenBytes; o += 64) {
    const uint8_t* work = at.work + o;
    uint8_t* shadow = at.shadow + o;
    uint8_t* video = at.video + o;
    const __m128i w0 = Load16(work), w1 = Load16(work + 16);
    const __m128i w2 = Load16(work + 32), w3 = Load16(work + 48);
    const __m128i e0 = _mm_cmpeq_epi32(w0, Load16(shadow));
    const __m128i e1 = _mm_cmpeq_epi32(w1, Load16(shadow + 16));
    const __m128i e2 = _mm_cmpeq_epi32(w2, Load16(shadow + 32));
    const __m128i e3 = _mm_cmpeq_epi32(w3, Load16(shadow + 48));
    const __m128i all = _mm_and_si128(_mm_and_si128(e0, e1), _mm_and_si128(e2, e3));
    if (_mm_movemask_epi8(all) == 0xFFFF) continue;
    Blend16(shadow, video, w0, e0);
    Blend16(shadow + 16, video + 16, w1, e1);
    Blend16(shadow + 32, video + 32, w2, e2);
    Blend16(shadow + 48, video + 48, w3, e3);
  }
}

#endif

#if defined(__x86_64__) && defined(__GNUC__)
#define PERMAFROST_FLIP_AVX2 1

// 64 bytes a step, as two 32-byte lanes: half the stores of the SSE2 path.
__attribute__((target("avx2"))) __m256i Load32(const uint8_t* p) {
  return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}

__attribute__((target("avx2"))) void Blend32(uint8_t* shadow, uint8_t* video, __m256i work,
                                             __m256i equal) {
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(shadow), work);
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(video),
                      _mm256_blendv_epi8(work, Load32(video), equal));
}

__attribute__((target("avx2"))) void FlipAvx2(const Pages& p) {
  const __m256i ones = _mm256_set1_epi32(-1);
  const Pages at = p;  // held in registers: the stores cannot move the pages
  for (uint32_t o = 0; o < ScreenBytes; o += 64) {
    const uint8_t* work = at.work + o;
    uint8_t* shadow = at.shadow + o;
    uint8_t* video = at.video + o;
    const __m256i w0 = Load32(work), w1 = Load32(work + 32);
    const __m256i e0 = _mm256_cmpeq_epi32(w0, Load32(shadow));
    const __m256i e1 = _mm256_cmpeq_epi32(w1, Load32(shadow + 32));
    if (_mm256_testc_si256(_mm256_and_si256(e0, e1), ones)) continue;
    Blend32(shadow, video, w0, e0);
    Blend32(shadow + 32, video + 32, w1, e1);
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
    case FlipPath::kAvx2: return FlipAvx2(pages);
#else
    case FlipPath::kAvx2:
#endif
#if defined(__SSE2__)
    case FlipPath::kSse2: return FlipSse2(pages);
#else
    case FlipPath::kSse2:
#endif
    case FlipPath::kPlain: break;
  }
  FlipPlain(pages);
}

}  // namespace display
