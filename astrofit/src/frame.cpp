// Header cards and image of the reduced CCD file.
#include <algorithm>
#include <cstdio>
#include <vector>

#include <pgc/pgc.h>

#include <mosaic/reduced.h>

#include "astrofit/astrofit.h"

namespace astrofit {

static Finish refuse(const Astrofit& s, const std::string& why) {
  return Finish{"astrofit: " + s.job.f1 + ": " + why + "; file left untouched\n", 1};
}

void readhead(Astrofit& s, mosaic::InFile& f) {
  if (!f.read_exact(s.frame.head.data(), s.frame.head.size()))
    throw refuse(s, "shorter than 72 header cards");
  const int k = mosaic::card_find(s.frame.head, "NAXIS1  ");
  if (!k || k >= mosaic::kCards) throw refuse(s, "no NAXIS1 card followed by NAXIS2");
  const auto n = mosaic::red::int_value(s.frame.head, k),
             n2 = mosaic::red::int_value(s.frame.head, k + 1);
  s.frame.n = s.frame.n2 = 0;
  if (!n || !n2 || *n < 1 || *n > MAXSIDE || *n2 < 1 || *n2 > MAXSIDE)
    throw refuse(s, "image size NAXIS1 x NAXIS2 not within 1 to 4096");
  s.frame.n = static_cast<int>(*n);
  s.frame.n2 = static_cast<int>(*n2);
  s.frame.data_offset = mosaic::card_find(s.frame.head, "END     ")
                            ? mosaic::kHeadBytes
                            : mosaic::kHeadBytes + mosaic::kBlock;
}

void readimage(Astrofit& s, mosaic::InFile& f) {
  size_t count = (size_t)s.frame.n * s.frame.n2;
  const size_t end = (size_t)s.frame.data_offset + 4 * count;
  s.frame.file_map.reset();
  s.frame.image = nullptr;
  // A regular file is mapped, not copied: only the pixels about the stars and
  // the sky boxes are ever looked at, and they are turned as they are read.
  if (f.regular_size() >= 0 && f.regular_size() < (long long)end)
    throw refuse(s, "image shorter than NAXIS1 x NAXIS2 floats");
  s.frame.file_map = f.map_bytes(end);
  if (s.frame.file_map) {
    s.frame.image = s.frame.file_map.get() + s.frame.data_offset;
    s.frame.map.clear();
    return;
  }
  s.frame.map.clear();
  s.frame.map.resize(count);
  // The header cards have been read; what lies between them and the image is skipped.
  std::vector<char> skip(static_cast<size_t>(s.frame.data_offset - mosaic::kHeadBytes));
  if (!f.read_exact(skip.data(), skip.size()) ||
      !f.read_exact(s.frame.map.data(), count * sizeof(float)))
    throw refuse(s, "image shorter than NAXIS1 x NAXIS2 floats");
  // big-endian on disk
  for (size_t i = 0; i < count; i += 1 << 20)
    pgc::swap4(s.frame.map.data() + i, (int)(4 * std::min<size_t>(1 << 20, count - i)));
}

}  // namespace astrofit
