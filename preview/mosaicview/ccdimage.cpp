// A CCD's reduced image, its sky level, and the calibration frames.
#include <cstdio>
#include <string>

#include <pgc/pgc.h>
#include <mosaic/cards.h>
#include <mosaic/files.h>
#include <mosaic/names.h>
#include <mosaic/reduced.h>

#include "mosaicview.h"

namespace mview {

namespace {

constexpr std::size_t kPixels = std::size_t(kRows) * kCols;

// The floats behind the 5760 header bytes into v (head receives the header when given).
bool readframe(const std::string& name, std::vector<float>& v, char* head) {
  mosaic::InFile in(name);
  if (!in.ok()) return false;
  char skip[kHead];
  v.resize(kPixels);
  if (!in.read_exact(head ? head : skip, kHead) || !in.read_exact(v.data(), kPixels * 4))
    return false;
  pgc::swap4(v.data(), static_cast<int>(kPixels * 4));
  return true;
}

}  // namespace

bool readccd(mosaicview& m, int k) {
  const std::string name = mosaic::ccd_name(m.stem, k);
  if (!mosaic::InFile(name).ok()) {
    std::printf("\n%s not found!\n", name.c_str());
    return false;
  }
  if (!readframe(name, m.a, m.head.data())) {
    std::printf("\n%s is shorter than a reduced CCD file!\n", name.c_str());
    return false;
  }
  if (const auto sky = mosaic::red::sky_level(m.head)) {
    m.sky = *sky;
  } else {
    // Levelling moves the sky to this level and the picture subtracts it again,
    // so only a calibrated CCD depends on it.
    m.sky = 0;
    std::printf("\n%s: card 33 holds no sky level, 0 taken\n", name.c_str());
  }
  return true;
}

bool calibrate(mosaicview& m, int k) {
  char file[32];
  std::snprintf(file, sizeof file, "/bias_%d.fit", k);
  std::string bias = m.calib_dir + file;
  std::snprintf(file, sizeof file, "/f5822_%d.fit", k);
  std::string flat = m.calib_dir + file;
  // A frame that is there but not whole is reported and not used.
  auto get = [&m](const std::string& name) {
    if (!mosaic::InFile(name).ok()) return false;
    if (readframe(name, m.b, nullptr)) return true;
    std::printf("\n%s is shorter than a calibration frame, not used\n", name.c_str());
    return false;
  };
  if (!get(bias)) return false;
  for (std::size_t i = 0; i < kPixels; ++i) m.a[i] -= m.b[i];
  if (!get(flat)) return false;
  for (std::size_t i = 0; i < kPixels; ++i) m.a[i] /= m.b[i];
  return true;
}

}  // namespace mview
