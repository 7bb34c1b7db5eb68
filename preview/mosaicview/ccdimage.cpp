// A CCD's reduced image, its sky level, and the calibration frames.
#include <cstdio>
#include <string>

#include <mosaic/frame.h>
#include <mosaic/names.h>
#include <mosaic/reduced.h>

#include "mosaicview.h"

namespace mview {

namespace {

constexpr std::size_t kPixels = std::size_t(kRows) * kCols;

// The frame's floats into v, in host order; taken as the overscan reduction
// writes them, whatever the cards say (calibration frames are the observer's own).
mosaic::Frame readframe(const std::string& name, std::vector<float>& v) {
  auto f = mosaic::Frame::read(name, {mosaic::FrameSize::assumed});
  if (!f) return f;
  v.resize(kPixels);
  f.values(v.data(), 0, kPixels);
  return f;
}

}  // namespace

bool readccd(mosaicview& m, int k) {
  const std::string name = mosaic::ccd_name(m.stem, k);
  const auto f = readframe(name, m.image);
  if (f.error() == mosaic::FrameError::missing) {
    std::printf("\n%s not found!\n", name.c_str());
    return false;
  }
  if (!f) {
    std::printf("\n%s is shorter than a reduced CCD file!\n", name.c_str());
    return false;
  }
  if (const auto sky = mosaic::red::sky_level(f.cards())) {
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
    const auto f = readframe(name, m.calib_frame);
    if (f.error() == mosaic::FrameError::missing) return false;
    if (f) return true;
    std::printf("\n%s is shorter than a calibration frame, not used\n", name.c_str());
    return false;
  };
  if (!get(bias)) return false;
  for (std::size_t i = 0; i < kPixels; ++i) m.image[i] -= m.calib_frame[i];
  if (!get(flat)) return false;
  for (std::size_t i = 0; i < kPixels; ++i) m.image[i] /= m.calib_frame[i];
  return true;
}

}  // namespace mview
