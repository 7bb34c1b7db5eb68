// Per-row overscan levels and the turn of the CCD image into the reduced image.
#include <reduce/reduce.h>

namespace reduce {

namespace {

inline float value(std::int16_t v) { return static_cast<float>(32768 + v); }
inline float value(float v) { return v; }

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

// Tiles keep both the rows read and the rows written in cache.
template <class T>
void turn_tiles(const T* img, const float* lev1, const float* lev2, float* c) {
  constexpr int tile = 32;
  for (int r0 = 0; r0 < kCcdRows; r0 += tile) {
    for (int s0 = 0; s0 < kCcdData; s0 += tile) {
      for (int s = s0; s < s0 + tile; ++s) {
        const float* lev = s < kAmpData ? lev1 : lev2;
        float* out = c + static_cast<std::size_t>(kCcdData - 1 - s) * kRedCols;
        for (int r = r0; r < r0 + tile; ++r)
          out[r] = value(img[static_cast<std::size_t>(r) * kCcdCols + s]) - lev[r];
      }
    }
  }
}

static_assert(kCcdRows % 32 == 0 && kCcdData % 32 == 0 && kAmpData % 32 == 0);

}  // namespace

void overscan_medians(const std::int16_t* b, float* xd1, float* xd2) { medians(b, xd1, xd2); }
void overscan_medians(const float* a, float* xd1, float* xd2) { medians(a, xd1, xd2); }

void turn(const std::int16_t* b, const float* lev1, const float* lev2, float* c) {
  turn_tiles(b, lev1, lev2, c);
}
void turn(const float* a, const float* lev1, const float* lev2, float* c) {
  turn_tiles(a, lev1, lev2, c);
}

}  // namespace reduce
