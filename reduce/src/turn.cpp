// Per-row overscan levels and the turn of the CCD image into the reduced image.
#include <reduce/reduce.h>

#include <pgc/byteorder.h>

#ifdef __SSE2__
#include <emmintrin.h>
#include <xmmintrin.h>
#endif

namespace reduce {

namespace {

// Big-endian value as stored in the CCD file.
struct Raw16 {
  std::uint16_t v;
};

inline float value(std::int16_t v) { return static_cast<float>(32768 + v); }
inline float value(float v) { return v; }
// 32768 + the signed value is the unsigned value with its top bit flipped.
inline float value(Raw16 r) {
  return static_cast<float>(static_cast<std::uint16_t>(pgc::reversed(r.v) ^ 0x8000u));
}

template <class T>
void medians(const T* img, float* xd1, float* xd2) {
  float d1[20], d2[20];
  for (int r = 0; r < kCcdRows; ++r) {
    const T* row = img + static_cast<std::size_t>(r) * kCcdCols;
    for (int j = 0; j < 20; ++j) {
      d1[j] = value(row[kCcdData + j]);
      d2[j] = value(row[kCcdData + 20 + j]);
    }
    xd1[r] = static_cast<float>(xmedian(d1, 20));
    xd2[r] = static_cast<float>(xmedian(d2, 20));
  }
}

constexpr int kTile = 32;
static_assert(kCcdRows % kTile == 0 && kCcdData % kTile == 0 && kAmpData % kTile == 0);

#ifdef __SSE2__
// Reverses the bytes of each of the four floats.
inline __m128 bswap32(__m128 a) { return (__m128)pgc::reversed((pgc::U32x4)a); }
#endif

// A tile is first converted row by row (contiguous, vectorised) into a small
// block in cache, then written out turned (big-endian when Swap); both image
// sides stay in cache.
template <bool Swap = false, class T>
void turn_tiles(const T* img, const float* lev1, const float* lev2, float* c, int row0, int nrows) {
  alignas(64) float t[kTile][kTile];
  // Stored rows row0 .. row0 + nrows - 1 hold CCD columns s1 - 1 down to s0.
  const int s0 = kCcdData - row0 - nrows, s1 = kCcdData - row0;
  for (int sb = s0; sb < s1; sb += kTile) {
    const float* lev = sb < kAmpData ? lev1 : lev2;
    for (int r0 = 0; r0 < kCcdRows; r0 += kTile) {
      for (int i = 0; i < kTile; ++i) {
        const T* row = img + static_cast<std::size_t>(r0 + i) * kCcdCols + sb;
        // Rows lie 8 KB apart, too far for the hardware to see the pattern.
        if (r0 + kTile < kCcdRows) {
          __builtin_prefetch(row + kTile * kCcdCols);
          __builtin_prefetch(row + kTile * kCcdCols + kTile - 1);
        }
        float l = lev[r0 + i];
        for (int j = 0; j < kTile; ++j) t[i][j] = value(row[j]) - l;
      }
      // Output row of CCD column sb + j, relative to the band.
      auto out_row = [&](int j) {
        return c + static_cast<std::size_t>(kCcdData - 1 - (sb + j) - row0) * kRedCols + r0;
      };
#ifdef __SSE2__
      for (int j = 0; j < kTile; j += 4) {
        float* o = out_row(j);
        for (int i = 0; i < kTile; i += 4) {
          __m128 a0 = _mm_load_ps(&t[i][j]), a1 = _mm_load_ps(&t[i + 1][j]);
          __m128 a2 = _mm_load_ps(&t[i + 2][j]), a3 = _mm_load_ps(&t[i + 3][j]);
          _MM_TRANSPOSE4_PS(a0, a1, a2, a3);
          if constexpr (Swap) {
            a0 = bswap32(a0);
            a1 = bswap32(a1);
            a2 = bswap32(a2);
            a3 = bswap32(a3);
          }
          _mm_storeu_ps(o + i, a0);
          _mm_storeu_ps(o - kRedCols + i, a1);
          _mm_storeu_ps(o - 2 * kRedCols + i, a2);
          _mm_storeu_ps(o - 3 * kRedCols + i, a3);
        }
      }
#else
      for (int j = 0; j < kTile; ++j) {
        float* o = out_row(j);
        for (int i = 0; i < kTile; ++i) o[i] = Swap ? pgc::reversed(t[i][j]) : t[i][j];
      }
#endif
    }
  }
}

bool band_ok(int row0, int nrows) {
  return row0 >= 0 && nrows > 0 && row0 + nrows <= kRedRows && row0 % kTile == 0 &&
         nrows % kTile == 0;
}

}  // namespace

void overscan_medians(const std::int16_t* b, float* xd1, float* xd2) { medians(b, xd1, xd2); }
void overscan_medians(const float* a, float* xd1, float* xd2) { medians(a, xd1, xd2); }
void overscan_medians_raw(const std::uint16_t* raw, float* xd1, float* xd2) {
  medians(reinterpret_cast<const Raw16*>(raw), xd1, xd2);
}

bool turn(const std::int16_t* b, const float* lev1, const float* lev2, float* c, int row0,
          int nrows) {
  if (!band_ok(row0, nrows)) return false;
  turn_tiles(b, lev1, lev2, c, row0, nrows);
  return true;
}
bool turn(const float* a, const float* lev1, const float* lev2, float* c, int row0, int nrows) {
  if (!band_ok(row0, nrows)) return false;
  turn_tiles(a, lev1, lev2, c, row0, nrows);
  return true;
}
bool turn_raw(const std::uint16_t* raw, const float* lev1, const float* lev2, float* c, int row0,
              int nrows) {
  if (!band_ok(row0, nrows)) return false;
  turn_tiles(reinterpret_cast<const Raw16*>(raw), lev1, lev2, c, row0, nrows);
  return true;
}
bool turn_raw_be(const std::uint16_t* raw, const float* lev1, const float* lev2, float* c, int row0,
                 int nrows) {
  if (!band_ok(row0, nrows)) return false;
  turn_tiles<true>(reinterpret_cast<const Raw16*>(raw), lev1, lev2, c, row0, nrows);
  return true;
}

}  // namespace reduce
