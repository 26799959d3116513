// The sine table of the point transforms and the two transforms themselves.
#include "parts/point_transforms.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace parts::point_transforms {

// clang-format off
const std::array<int16_t, 1024> SineTable = {
    0, 6, 13, 19, 25, 31, 38, 44, 50, 57, 63, 69,
    75, 82, 88, 94, 100, 107, 113, 119, 125, 132, 138, 144,
    150, 156, 163, 169, 175, 181, 187, 194, 200, 206, 212, 218,
    224, 230, 237, 243, 249, 255, 261, 267, 273, 279, 285, 291,
    297, 303, 309, 315, 321, 327, 333, 339, 345, 351, 357, 363,
    369, 374, 380, 386, 392, 398, 403, 409, 415, 421, 426, 432,
    438, 443, 449, 455, 460, 466, 472, 477, 483, 488, 494, 499,
    505, 510, 516, 521, 526, 532, 537, 543, 548, 553, 558, 564,
    569, 574, 579, 584, 590, 595, 600, 605, 610, 615, 620, 625,
    630, 635, 640, 645, 650, 654, 659, 664, 669, 674, 678, 683,
    688, 692, 697, 702, 706, 711, 715, 720, 724, 729, 733, 737,
    742, 746, 750, 755, 759, 763, 767, 771, 775, 779, 784, 788,
    792, 796, 799, 803, 807, 811, 815, 819, 822, 826, 830, 834,
    837, 841, 844, 848, 851, 855, 858, 862, 865, 868, 872, 875,
    878, 882, 885, 888, 891, 894, 897, 900, 903, 906, 909, 912,
    915, 917, 920, 923, 926, 928, 931, 934, 936, 939, 941, 944,
    946, 948, 951, 953, 955, 958, 960, 962, 964, 966, 968, 970,
    972, 974, 976, 978, 980, 982, 983, 985, 987, 989, 990, 992,
    993, 995, 996, 998, 999, 1000, 1002, 1003, 1004, 1006, 1007, 1008,
    1009, 1010, 1011, 1012, 1013, 1014, 1015, 1016, 1016, 1017, 1018, 1018,
    1019, 1020, 1020, 1021, 1021, 1022, 1022, 1022, 1023, 1023, 1023, 1024,
    1024, 1024, 1024, 1024, 1024, 1024, 1024, 1024, 1024, 1024, 1023, 1023,
    1023, 1022, 1022, 1022, 1021, 1021, 1020, 1020, 1019, 1018, 1018, 1017,
    1016, 1016, 1015, 1014, 1013, 1012, 1011, 1010, 1009, 1008, 1007, 1006,
    1004, 1003, 1002, 1000, 999, 998, 996, 995, 993, 992, 990, 989,
    987, 985, 983, 982, 980, 978, 976, 974, 972, 970, 968, 966,
    964, 962, 960, 958, 955, 953, 951, 948, 946, 944, 941, 939,
    936, 934, 931, 928, 926, 923, 920, 917, 915, 912, 909, 906,
    903, 900, 897, 894, 891, 888, 885, 882, 878, 875, 872, 868,
    865, 862, 858, 855, 851, 848, 844, 841, 837, 834, 830, 826,
    822, 819, 815, 811, 807, 803, 799, 796, 792, 788, 784, 779,
    775, 771, 767, 763, 759, 755, 750, 746, 742, 737, 733, 729,
    724, 720, 715, 711, 706, 702, 697, 692, 688, 683, 678, 674,
    669, 664, 659, 654, 650, 645, 640, 635, 630, 625, 620, 615,
    610, 605, 600, 595, 590, 584, 579, 574, 569, 564, 558, 553,
    548, 543, 537, 532, 526, 521, 516, 510, 505, 499, 494, 488,
    483, 477, 472, 466, 460, 455, 449, 443, 438, 432, 426, 421,
    415, 409, 403, 398, 392, 386, 380, 374, 369, 363, 357, 351,
    345, 339, 333, 327, 321, 315, 309, 303, 297, 291, 285, 279,
    273, 267, 261, 255, 249, 243, 237, 230, 224, 218, 212, 206,
    200, 194, 187, 181, 175, 169, 163, 156, 150, 144, 138, 132,
    125, 119, 113, 107, 100, 94, 88, 82, 75, 69, 63, 57,
    50, 44, 38, 31, 25, 19, 13, 6, 0, -6, -13, -19,
    -25, -31, -38, -44, -50, -57, -63, -69, -75, -82, -88, -94,
    -100, -107, -113, -119, -125, -132, -138, -144, -150, -156, -163, -169,
    -175, -181, -187, -194, -200, -206, -212, -218, -224, -230, -237, -243,
    -249, -255, -261, -267, -273, -279, -285, -291, -297, -303, -309, -315,
    -321, -327, -333, -339, -345, -351, -357, -363, -369, -374, -380, -386,
    -392, -398, -403, -409, -415, -421, -426, -432, -438, -443, -449, -455,
    -460, -466, -472, -477, -483, -488, -494, -499, -505, -510, -516, -521,
    -526, -532, -537, -543, -548, -553, -558, -564, -569, -574, -579, -584,
    -590, -595, -600, -605, -610, -615, -620, -625, -630, -635, -640, -645,
    -650, -654, -659, -664, -669, -674, -678, -683, -688, -692, -697, -702,
    -706, -711, -715, -720, -724, -729, -733, -737, -742, -746, -750, -755,
    -759, -763, -767, -771, -775, -779, -784, -788, -792, -796, -799, -803,
    -807, -811, -815, -819, -822, -826, -830, -834, -837, -841, -844, -848,
    -851, -855, -858, -862, -865, -868, -872, -875, -878, -882, -885, -888,
    -891, -894, -897, -900, -903, -906, -909, -912, -915, -917, -920, -923,
    -926, -928, -931, -934, -936, -939, -941, -944, -946, -948, -951, -953,
    -955, -958, -960, -962, -964, -966, -968, -970, -972, -974, -976, -978,
    -980, -982, -983, -985, -987, -989, -990, -992, -993, -995, -996, -998,
    -999, -1000, -1002, -1003, -1004, -1006, -1007, -1008, -1009, -1010, -1011, -1012,
    -1013, -1014, -1015, -1016, -1016, -1017, -1018, -1018, -1019, -1020, -1020, -1021,
    -1021, -1022, -1022, -1022, -1023, -1023, -1023, -1024, -1024, -1024, -1024, -1024,
    -1024, -1024, -1024, -1024, -1024, -1024, -1023, -1023, -1023, -1022, -1022, -1022,
    -1021, -1021, -1020, -1020, -1019, -1018, -1018, -1017, -1016, -1016, -1015, -1014,
    -1013, -1012, -1011, -1010, -1009, -1008, -1007, -1006, -1004, -1003, -1002, -1000,
    -999, -998, -996, -995, -993, -992, -990, -989, -987, -985, -983, -982,
    -980, -978, -976, -974, -972, -970, -968, -966, -964, -962, -960, -958,
    -955, -953, -951, -948, -946, -944, -941, -939, -936, -934, -931, -928,
    -926, -923, -920, -917, -915, -912, -909, -906, -903, -900, -897, -894,
    -891, -888, -885, -882, -878, -875, -872, -868, -865, -862, -858, -855,
    -851, -848, -844, -841, -837, -834, -830, -826, -822, -819, -815, -811,
    -807, -803, -799, -796, -792, -788, -784, -779, -775, -771, -767, -763,
    -759, -755, -750, -746, -742, -737, -733, -729, -724, -720, -715, -711,
    -706, -702, -697, -692, -688, -683, -678, -674, -669, -664, -659, -654,
    -650, -645, -640, -635, -630, -625, -620, -615, -610, -605, -600, -595,
    -590, -584, -579, -574, -569, -564, -558, -553, -548, -543, -537, -532,
    -526, -521, -516, -510, -505, -499, -494, -488, -483, -477, -472, -466,
    -460, -455, -449, -443, -438, -432, -426, -421, -415, -409, -403, -398,
    -392, -386, -380, -374, -369, -363, -357, -351, -345, -339, -333, -327,
    -321, -315, -309, -303, -297, -291, -285, -279, -273, -267, -261, -255,
    -249, -243, -237, -230, -224, -218, -212, -206, -200, -194, -187, -181,
    -175, -169, -163, -156, -150, -144, -138, -132, -125, -119, -113, -107,
    -100, -94, -88, -82, -75, -69, -63, -57, -50, -44, -38, -31,
    -25, -19, -13, -6,
};
// clang-format on

namespace {

// S and K of one angle: the sine and -1024 x the cosine, as the table gives them.
struct Turn {
  int32_t s;
  int32_t k;
};

// A full turn is 1024 steps. Minus the cosine is the sine a quarter turn back, which is the entry
// 768 further on: angle 0 gives s = SineTable[0] = 0 and k = SineTable[768] = -1024, angle 256
// gives s = 1024 and k = SineTable[0] = 0.
Turn LookUp(int16_t angle) {
  // The mask wraps any 16-bit angle into the table, negative ones too: -1 becomes 65535 and then
  // 1023.
  const uint16_t a = static_cast<uint16_t>(angle) & 1023u;
  return {SineTable[a], SineTable[(a + 768u) & 1023u]};
}

}  // namespace

void TranslatePoints(const Point3* src, Point3* dst, int16_t count, int16_t dx, int16_t dy,
                     int16_t dz) {
  // A count of zero or less leaves dst untouched.
  for (int32_t n = 0; n < count; ++n) {
    // The point is copied before dst[n] is written, so src and dst may be the same array. The sums
    // wrap at 16 bits.
    const Point3 p = src[n];
    dst[n] = {static_cast<int16_t>(p.x + dx), static_cast<int16_t>(p.y + dy),
              static_cast<int16_t>(p.z + dz)};
  }
}

namespace {

// Gives what RotatePoints gives when its other two angles are 0: those two turns then only change
// signs, leaving -x, y and -z, which is where this one starts. With angle 0 the point comes back
// unchanged; with angle 256 the point (100, 5, 0) becomes (0, 5, -100).
Point3 TurnOne(const Point3& p, const Turn& ty) {
  const int32_t x1 = -int32_t{p.x};
  const int32_t y2 = p.y;
  const int32_t z2 = -int32_t{p.z};
  // Both products are summed in 32 bits before the one shift, which takes out the table's scale of
  // 1024. The shift rounds down, not towards zero, so a sum of -1 gives -1. The vector code has to
  // round in the same way to match.
  const int32_t x3 = (x1 * ty.k - z2 * ty.s) >> 10;
  const int32_t z3 = (x1 * ty.s + z2 * ty.k) >> 10;
  return {static_cast<int16_t>(x3), static_cast<int16_t>(y2), static_cast<int16_t>(z3)};
}

}  // namespace

void TurnAboutVerticalAxisPortable(const Point3* src, Point3* dst, int16_t count, int16_t ay) {
  const Turn ty = LookUp(ay);
  for (int32_t n = 0; n < count; ++n) dst[n] = TurnOne(src[n], ty);
}

namespace {

Point3 ViewOne(const Point3& q, const Move& move, const Turn& ty) {
  // The move is cut to 16 bits before the turn, so a coordinate that overflows wraps first and is
  // turned afterwards: 32767 + 1 enters the turn as -32768. ViewEight's additions wrap in the same
  // way.
  return TurnOne({static_cast<int16_t>(q.x + move.dx), static_cast<int16_t>(q.y + move.dy),
                  static_cast<int16_t>(q.z + move.dz)},
                 ty);
}

}  // namespace

void ViewPointsPortable(const Point3* src, Point3* dst, uint16_t count, Move move) {
  // One lookup serves the whole list, as all points share the move's angle.
  const Turn ty = LookUp(move.ay);
  for (uint32_t n = 0; n < count; ++n) dst[n] = ViewOne(src[n], move, ty);
}

void ViewSplitPointsPortable(const Point3* points, uint16_t count, Move move, int16_t* x,
                             int16_t* y, int16_t* z) {
  const Turn ty = LookUp(move.ay);
  // Lanes are written in whole groups of eight, so x, y and z each need room for the count rounded
  // up: 13 points fill 16 lanes. A count of 0 writes nothing.
  const uint32_t rounded = (count + 7u) & ~7u;
  for (uint32_t i = 0; i < rounded; ++i) {
    // The padding is a plain zero point, neither moved nor turned, so its depth is 0 whatever the
    // move.
    const Point3 p = i < count ? ViewOne(points[i], move, ty) : Point3{0, 0, 0};
    const uint32_t j = SplitIndex(i);
    x[j] = p.x;
    y[j] = p.y;
    z[j] = p.z;
  }
}

void SplitPointsPortable(const Point3* points, uint16_t count, int16_t* x, int16_t* y, int16_t* z) {
  const uint32_t rounded = (count + 7u) & ~7u;
  // The spare lanes of the last group are set to zero because callers work on whole groups:
  // DrawTree projects the rounded-up number of lanes from arrays it has not initialised itself.
  for (uint32_t i = 0; i < rounded; ++i) {
    const uint32_t j = SplitIndex(i);
    const Point3 p = i < count ? points[i] : Point3{0, 0, 0};
    x[j] = p.x;
    y[j] = p.y;
    z[j] = p.z;
  }
}

// All or nothing: the first loop tests the eight heights without changing them, and only when each
// stays at 1 or more does the second loop lower them. With a drop of 10, one point at y = 10 would
// reach 0, so the whole group keeps its place and the result is false.
bool LowerEightPortable(Point3* points, int16_t drop) {
  for (int i = 0; i < 8; ++i) {
    if (static_cast<int16_t>(points[i].y - drop) <= 0) return false;
  }
  for (int i = 0; i < 8; ++i) points[i].y = static_cast<int16_t>(points[i].y - drop);
  return true;
}

#if defined(__SSE2__)

namespace {

// Eight points are three vectors of 16-bit lanes, a = x0 y0 z0 x1 y1 z1 x2
// y2, b = z2 x3 ... and c = ... z7. The lanes 0, 3, 6 of a, 1, 4, 7 of b and
// 2, 5 of c hold x: together, one vector with point 3 L mod 8 in lane L. y
// and z come out the same way one and two lanes further on, and are turned
// back into that order.
struct EightPoints {
  // For points 0 to 7 the lanes of each vector hold points 0, 3, 6, 1, 4, 7, 2, 5. The three
  // vectors must share this order, since TurnEight pairs x and z lane by lane.
  __m128i x, y, z;
};

// p in lanes 0, 3, 6, q in lanes 1, 4, 7 and r in lanes 2, 5.
__m128i Pick(__m128i p, __m128i q, __m128i r) {
  // The three masks don't overlap and together cover the eight lanes, so joining the masked
  // vectors with OR takes each lane from exactly one source.
  const __m128i lanes036 = _mm_setr_epi16(-1, 0, 0, -1, 0, 0, -1, 0);
  const __m128i lanes147 = _mm_setr_epi16(0, -1, 0, 0, -1, 0, 0, -1);
  const __m128i lanes25 = _mm_setr_epi16(0, 0, -1, 0, 0, -1, 0, 0);
  return _mm_or_si128(_mm_or_si128(_mm_and_si128(p, lanes036), _mm_and_si128(q, lanes147)),
                      _mm_and_si128(r, lanes25));
}

template <int kLanes>
__m128i TurnLanesDown(__m128i v) {  // lane L takes lane L + kLanes, mod 8
  // The byte shifts fill with zeros, so OR-ing the two parts makes a rotation; a lane is two
  // bytes. The shift counts must be compile-time constants, hence the template parameter.
  return _mm_or_si128(_mm_srli_si128(v, 2 * kLanes), _mm_slli_si128(v, 16 - 2 * kLanes));
}
template <int kLanes>
__m128i TurnLanesUp(__m128i v) {  // lane L takes lane L - kLanes, mod 8
  return _mm_or_si128(_mm_slli_si128(v, 2 * kLanes), _mm_srli_si128(v, 16 - 2 * kLanes));
}

inline __attribute__((always_inline)) EightPoints LoadEight(const Point3* points) {
  const auto* p = reinterpret_cast<const __m128i*>(points);
  // Reads exactly 48 bytes, with no alignment needed. Picking y as (c, a, b) gives points 5, 0, 3,
  // 6, 1, 4, 7, 2; one lane down, that is the order of x. Picking z as (b, c, a) starts with
  // points 2, 5, 0 and needs two lanes.
  const __m128i a = _mm_loadu_si128(p), b = _mm_loadu_si128(p + 1), c = _mm_loadu_si128(p + 2);
  return {Pick(a, b, c), TurnLanesDown<1>(Pick(c, a, b)), TurnLanesDown<2>(Pick(b, c, a))};
}

void StoreEight(Point3* points, const EightPoints& e) {
  // Undoes LoadEight: y and z go back up by the one and two lanes they came down, after which each
  // lane already stands at its place in memory and the three picks only interleave them.
  const __m128i y = TurnLanesUp<1>(e.y), z = TurnLanesUp<2>(e.z);
  auto* p = reinterpret_cast<__m128i*>(points);
  _mm_storeu_si128(p, Pick(e.x, y, z));
  _mm_storeu_si128(p + 1, Pick(z, e.x, y));
  _mm_storeu_si128(p + 2, Pick(y, z, e.x));
}

// The low 16 bits of each 32-bit lane of lo, then of hi.
__m128i Low16(__m128i lo, __m128i hi) {
  // The pack instruction saturates, while the portable code's casts keep the low 16 bits.
  // Extending the sign of the low half first brings each value into range, so nothing saturates:
  // 40000 becomes -25536, where a bare pack would give 32767.
  return _mm_packs_epi32(_mm_srai_epi32(_mm_slli_epi32(lo, 16), 16),
                         _mm_srai_epi32(_mm_slli_epi32(hi, 16), 16));
}

// (x c1 + z c2) >> 10 for each point, cut to 16 bits; pairs holds c1, c2.
__m128i Combine(__m128i x, __m128i z, __m128i pairs) {
  // Interleaving puts each x beside its z, so the multiply-add forms x c1 + z c2 in 32 bits. The
  // low half yields lanes 0 to 3 and the high half lanes 4 to 7, so the lane order is kept.
  const __m128i lo = _mm_srai_epi32(_mm_madd_epi16(_mm_unpacklo_epi16(x, z), pairs), 10);
  const __m128i hi = _mm_srai_epi32(_mm_madd_epi16(_mm_unpackhi_epi16(x, z), pairs), 10);
  return Low16(lo, hi);
}

// x3 = (-x k + z s) >> 10 and z3 = (-x s - z k) >> 10, the negations folded
// into the factors (|s|, |k| <= 1024, so -k and -s fit 16 bits).
struct TurnFactors {
  __m128i forX, forZ;
};

TurnFactors FactorsFor(int16_t ay) {
  const Turn ty = LookUp(ay);
  const auto s = static_cast<int16_t>(ty.s);
  const auto ms = static_cast<int16_t>(-ty.s), mk = static_cast<int16_t>(-ty.k);
  // The pairs follow the x, z interleaving in Combine. Angle 256 has s = 1024 and k = 0, so forX
  // holds (0, 1024) and gives x3 = z, while forZ holds (-1024, 0) and gives z3 = -x.
  return {_mm_setr_epi16(mk, s, mk, s, mk, s, mk, s),
          _mm_setr_epi16(ms, mk, ms, mk, ms, mk, ms, mk)};
}

inline __attribute__((always_inline)) EightPoints TurnEight(const EightPoints& p,
                                                            const TurnFactors& f) {
  // Both results are built from the unturned x and z; y lies along the axis and passes through.
  return {Combine(p.x, p.z, f.forX), p.y, Combine(p.x, p.z, f.forZ)};
}

}  // namespace

void TurnAboutVerticalAxis(const Point3* src, Point3* dst, int16_t count, int16_t ay) {
  const TurnFactors f = FactorsFor(ay);
  int32_t n = 0;
  // Eight points are loaded in full before any is stored, so turning an array in place works here
  // as well.
  for (; n + 8 <= count; n += 8) StoreEight(dst + n, TurnEight(LoadEight(src + n), f));
  // The portable loop takes the last points, seven at most: a count of 20 does 16 in vectors and 4
  // here. Both paths must agree to the bit, or a point's result would depend on its place in the
  // list.
  TurnAboutVerticalAxisPortable(src + n, dst + n, static_cast<int16_t>(count - n), ay);
}

namespace {

inline __attribute__((always_inline)) EightPoints ViewEight(const Point3* points, const Move& move,
                                                            const TurnFactors& f) {
  const EightPoints p = LoadEight(points);
  // These additions wrap and must not saturate, or points near the 16-bit limits would differ from
  // ViewOne's.
  return TurnEight(
      {_mm_add_epi16(p.x, _mm_set1_epi16(move.dx)), _mm_add_epi16(p.y, _mm_set1_epi16(move.dy)),
       _mm_add_epi16(p.z, _mm_set1_epi16(move.dz))},
      f);
}

}  // namespace

void ViewPoints(const Point3* src, Point3* dst, uint16_t count, Move move) {
  const TurnFactors f = FactorsFor(move.ay);
  uint32_t n = 0;
  for (; n + 8 <= count; n += 8) StoreEight(dst + n, ViewEight(src + n, move, f));
  // The remainder starts at a multiple of eight and goes through the same move, including its own
  // angle lookup.
  ViewPointsPortable(src + n, dst + n, static_cast<uint16_t>(count - n), move);
}

void ViewSplitPoints(const Point3* points, uint16_t count, Move move, int16_t* x, int16_t* y,
                     int16_t* z) {
  const TurnFactors f = FactorsFor(move.ay);
  uint32_t n = 0;
  for (; n + 8 <= count; n += 8) {
    const EightPoints q = ViewEight(points + n, move, f);
    // The lanes are stored as they stand, without the reordering StoreEight does: within a group,
    // lane L holds point 3 L mod 8. Readers must go through SplitIndex to find a given point.
    _mm_storeu_si128(reinterpret_cast<__m128i*>(x + n), q.x);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(y + n), q.y);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(z + n), q.z);
  }
  // The tail counts its points from 0 again, which is right because n is a multiple of eight and
  // the lane order is the same in each group. It also zeroes the unused lanes of a last, partial
  // group.
  ViewSplitPointsPortable(points + n, static_cast<uint16_t>(count - n), move, x + n, y + n, z + n);
}

// The y lanes of the three vectors: 1, 4, 7 of the first, 2, 5 of the
// second, 0, 3, 6 of the third.
bool LowerEight(Point3* points, int16_t drop) {
  auto* p = reinterpret_cast<__m128i*>(points);
  const __m128i d = _mm_set1_epi16(drop), zero = _mm_setzero_si128(), one = _mm_set1_epi16(1);
  // The drop is placed in the y lanes only and zero in the others, so x and z are written back
  // unchanged.
  const __m128i a = _mm_sub_epi16(_mm_loadu_si128(p), Pick(zero, d, zero));
  const __m128i b = _mm_sub_epi16(_mm_loadu_si128(p + 1), Pick(zero, zero, d));
  const __m128i c = _mm_sub_epi16(_mm_loadu_si128(p + 2), Pick(d, zero, zero));
  // The comparison 1 > y is true for y <= 0, the portable test. Pick gathers just the y lanes, so
  // an x or z of zero or less can't stop the group.
  const __m128i low =
      Pick(_mm_cmpgt_epi16(one, c), _mm_cmpgt_epi16(one, a), _mm_cmpgt_epi16(one, b));
  // The test comes before the first store, so a group that is refused stays exactly as it was.
  if (_mm_movemask_epi8(low) != 0) return false;
  _mm_storeu_si128(p, a);
  _mm_storeu_si128(p + 1, b);
  _mm_storeu_si128(p + 2, c);
  return true;
}

void SplitPoints(const Point3* points, uint16_t count, int16_t* x, int16_t* y, int16_t* z) {
  uint32_t n = 0;
  for (; n + 8 <= count; n += 8) {
    const EightPoints p = LoadEight(points + n);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(x + n), p.x);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(y + n), p.y);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(z + n), p.z);
  }
  // Call this even when few points are left: with 3 remaining it fills a whole group, 3 points and
  // 5 zero ones.
  SplitPointsPortable(points + n, static_cast<uint16_t>(count - n), x + n, y + n, z + n);
}

#else

// Without SSE2 the five public names forward to the portable versions, which use the same lane
// order and the same padding.
void TurnAboutVerticalAxis(const Point3* src, Point3* dst, int16_t count, int16_t ay) {
  TurnAboutVerticalAxisPortable(src, dst, count, ay);
}

void SplitPoints(const Point3* points, uint16_t count, int16_t* x, int16_t* y, int16_t* z) {
  SplitPointsPortable(points, count, x, y, z);
}

bool LowerEight(Point3* points, int16_t drop) { return LowerEightPortable(points, drop); }

void ViewPoints(const Point3* src, Point3* dst, uint16_t count, Move move) {
  ViewPointsPortable(src, dst, count, move);
}

void ViewSplitPoints(const Point3* points, uint16_t count, Move move, int16_t* x, int16_t* y,
                     int16_t* z) {
  ViewSplitPointsPortable(points, count, move, x, y, z);
}

#endif

// Lowers each group of eight on its own and lists the ones that could not go down; those keep
// their old heights. The points array must hold 8 x groups points.
uint16_t LowerGroups(Point3* points, uint16_t groups, int16_t drop, uint16_t* stopped) {
  uint16_t n = 0;
  for (uint16_t g = 0; g < groups; ++g) {
    // The index is written each time and kept only when n moves on, which avoids a branch. If
    // groups 1 and 3 of four stop, slot 0 takes 0 and then 1, slot 1 takes 2 and then 3, and the
    // result is 2. As n never exceeds g, stopped needs room for up to groups entries, and those
    // from n on mean nothing.
    stopped[n] = g;
    n = static_cast<uint16_t>(n + !LowerEight(points + 8u * g, drop));
  }
  return n;
}

void RotatePoints(const Point3* src, Point3* dst, int16_t count, int16_t ax, int16_t ay,
                  int16_t az) {
  const Turn tx = LookUp(ax);
  const Turn ty = LookUp(ay);
  const Turn tz = LookUp(az);
  // True only when ax and az are whole turns. A half turn also has s = 0, but its k is +1024, so
  // it takes the full path.
  if (tx.s == 0 && tx.k == -1024 && tz.s == 0 && tz.k == -1024) {
    TurnAboutVerticalAxis(src, dst, count, ay);
    return;
  }
  for (int32_t n = 0; n < count; ++n) {
    // All three coordinates are read before dst[n] is written, so the list may be turned in place.
    const int32_t x = src[n].x;
    const int32_t y = src[n].y;
    const int32_t z = src[n].z;
    // The turns go about z, then x, then y, and another order would give another picture. As k is
    // minus the cosine, a turn by 0 flips the signs of the two coordinates it works on; each
    // coordinate takes part in two turns, so the flips cancel.
    const int32_t x1 = (x * tz.k - y * tz.s) >> 10;
    const int32_t y1 = (x * tz.s + y * tz.k) >> 10;
    const int32_t y2 = (y1 * tx.k - z * tx.s) >> 10;
    const int32_t z2 = (y1 * tx.s + z * tx.k) >> 10;
    const int32_t x3 = (x1 * ty.k - z2 * ty.s) >> 10;
    const int32_t z3 = (x1 * ty.s + z2 * ty.k) >> 10;
    // Values between the turns stay in 32 bits, though each turn has rounded down once; only the
    // final result is cut to 16 bits.
    dst[n] = {static_cast<int16_t>(x3), static_cast<int16_t>(y2), static_cast<int16_t>(z3)};
  }
}

}  // namespace parts::point_transforms
