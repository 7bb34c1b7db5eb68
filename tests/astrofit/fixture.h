// Small generated inputs of the calibration tests: a catalogue folder, a
// reduced CCD file with Gaussian stars, and a stand-in source extractor.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <astro/transforms.h>

namespace fix {

struct Star {
  double ra, dec, mag;  // hours, degrees
};

// Both append the value's bytes in host order.
inline void put32(std::string& b, int32_t v) { b.append(reinterpret_cast<char*>(&v), 4); }
inline void put16(std::string& b, int16_t v) { b.append(reinterpret_cast<char*>(&v), 2); }

inline void write_file(const std::string& path, const std::string& bytes) {
  std::ofstream o(path, std::ios::binary);
  o << bytes;
}

// A file that cannot be opened gives an empty string.
inline std::string read_file(const std::string& path) {
  std::ifstream i(path, std::ios::binary | std::ios::ate);
  if (!i) return {};
  std::string s((size_t)i.tellg(), '\0');
  i.seekg(0);
  i.read(s.data(), (std::streamsize)s.size());
  return s;
}

// Zone files, zone index and an all-zero reddening map.
inline void write_catalog(const std::string& dir, std::vector<Star> stars) {
  mkdir(dir.c_str(), 0755);
  // 361 slots, so zones 1 to 360 index the vector directly.
  std::vector<std::vector<std::array<int32_t, 3>>> zone(361);
  for (const Star& s : stars) {
    // RA in hours times 15 gives degrees, times 3600000 gives milliarcseconds; spd is the distance
    // from the south pole in the same unit.
    int32_t ra = (int32_t)std::llround(s.ra * 15 * 3600000.0);
    int32_t spd = (int32_t)std::llround((s.dec + 90) * 3600000.0);
    // One zone per half degree of declination: dec +30 gives (120 * 2) + 1 = 241. Dec exactly +90
    // gives 361 and the star is skipped.
    int z = (int)((s.dec + 90) * 2) + 1;
    if (z < 1 || z > 360) continue;
    zone[z].push_back({ra, spd, (int32_t)std::lround(s.mag * 1000)});
  }
  std::vector<int32_t> index(86400, 0);
  for (int z = 1; z <= 360; ++z) {
    auto& v = zone[z];
    // The arrays compare element by element, so each zone is sorted by RA first, then by spd.
    std::sort(v.begin(), v.end());
    std::string b;
    // Each record is 16 bytes: RA, spd, magnitude in thousandths, then two zero shorts.
    for (auto& r : v) {
      put32(b, r[0]);
      put32(b, r[1]);
      put16(b, (int16_t)r[2]);
      put16(b, 0);
      put16(b, 0);
    }
    char name[16];
    std::snprintf(name, sizeof name, "/u%03d", z);
    write_file(dir + name, b);
    // 240 bins of 0.1 hour in RA; each entry counts the zone's stars below the bin's upper edge,
    // so the counts are cumulative. An entry lies at bin * 360 + z - 1, so the 360 zones of a bin
    // sit together (240 * 360 = 86400).
    for (int bin = 0; bin < 240; ++bin) {
      int32_t c = 0;
      for (auto& r : v)
        if (r[0] < (bin + 1) * 0.1 * 15 * 3600000.0) ++c;
      index[bin * 360 + z - 1] = c;
    }
  }
  write_file(dir + "/starmapindex2.unf",
             std::string(reinterpret_cast<char*>(index.data()), index.size() * 4));
  write_file(dir + "/burstein.red", std::string(1071240 + 201 * 804, '\0'));
}

// One card: keyword, "= " and the value from column 11.
inline std::string card(const std::string& key, const std::string& value = "") {
  // The key is padded to 8 columns and "= " puts the value at column 11. A non-empty key always
  // gets "= ", so card("END") starts "END     = ", which is why header() keeps only its first 3
  // characters.
  std::string c = key;
  c.resize(8, ' ');
  if (!value.empty() || key.size()) c += "= " + value;
  c.resize(80, ' ');
  return c;
}

// Pads to 20 characters, so after "= " the value ends at column 30; a longer value is not padded.
inline std::string right(const std::string& v) {  // right-aligned to column 30
  return std::string(v.size() < 20 ? 20 - v.size() : 0, ' ') + v;
}

struct Frame {
  int n = 4096, n2 = 4032;
  std::string ra = "05:30:00.00", dec = "+30:00:00.0";
  std::string date = "2011-09-20", time = "03:25:30";
  double exptime = 600, epoch = 2000.0, skyadu = 1000, sky = 1000, fwhm = 4.0;
  char ccd = '2';
  std::string instrume = "MOSAIC";
  std::vector<std::array<double, 3>> stars;  // x, y (from 1), total flux
  std::vector<std::string> drop;             // keywords left out
  bool end = true;

  std::string header() const {
    // 72 blank cards; slots not set below stay blank.
    std::vector<std::string> c(72, std::string(80, ' '));
    char b[64];
    c[0] = card("SIMPLE", right("T"));
    c[1] = card("BITPIX", right("-32"));
    c[2] = card("NAXIS", right("2"));
    c[3] = card("NAXIS1", right(std::to_string(n)));
    c[4] = card("NAXIS2", right(std::to_string(n2)));
    c[5] = card("RA-OBS", "'" + ra + "'");
    c[6] = card("DEC-OBS", "'" + dec + "'");
    c[7] = card("CCD_NO:", right(std::string(1, ccd)));
    c[8] = card("DATE-OBS", "'" + date + "'");
    c[9] = card("TIME-OBS", "'" + time + "'");
    std::snprintf(b, sizeof b, "%.1f", exptime);
    c[10] = card("EXPTIME", right(b));
    c[11] = card("RA", "'" + ra + "'");
    c[12] = card("DEC", "'" + dec + "'");
    c[13] = card("HA", "'00:00:00.00'");
    std::snprintf(b, sizeof b, "%.1f", epoch);
    c[14] = card("EPOCH", right(b));
    c[15] = card("FILTER", "'none'");
    c[18] = card("INSTRUME", "'" + instrume + "'");
    std::snprintf(b, sizeof b, " %20.2f ", skyadu);
    // "SKYADU  =" (9 characters) plus the 22 of " %20.2f " puts the '/' in column 32.
    c[32] = "SKYADU  =" + std::string(b) + "/";
    c[32].resize(80, ' ');
    if (end) c[71] = card("END").substr(0, 3) + std::string(77, ' ');
    // Every card whose first 8 columns match the padded keyword is blanked.
    for (auto& k : drop)
      for (auto& x : c) {
        std::string kk = k;
        kk.resize(8, ' ');
        if (x.compare(0, 8, kk) == 0) x = std::string(80, ' ');
      }
    std::string h;
    for (auto& x : c) h += x;
    return h;
  }

  std::vector<float> image() const {
    std::vector<float> m((size_t)n * n2, (float)sky);
    // FWHM = 2.3548 sigma, so the default fwhm of 4 gives sigma of about 1.70. Each star is a
    // Gaussian normalised so its plane integral is the given flux. It is added only within 12
    // pixels of its centre and clipped at the image edges; x and y count from 1.
    double sg = fwhm / 2.3548;
    for (auto& s : stars) {
      int cx = (int)std::lround(s[0] - 1), cy = (int)std::lround(s[1] - 1);
      for (int r = cy - 12; r <= cy + 12; ++r)
        for (int c = cx - 12; c <= cx + 12; ++c) {
          if (r < 0 || r >= n2 || c < 0 || c >= n) continue;
          double dx = c + 1 - s[0], dy = r + 1 - s[1];
          m[(size_t)r * n + c] +=
              (float)(s[2] / (2 * M_PI * sg * sg) * std::exp(-(dx * dx + dy * dy) / (2 * sg * sg)));
        }
    }
    return m;
  }

  // Writes the file; returns the image bytes as stored.
  std::string write(const std::string& path) const {
    std::vector<float> m = image();
    std::string data(m.size() * 4, '\0');
    for (size_t i = 0; i < m.size(); ++i) {
      uint32_t u;
      std::memcpy(&u, &m[i], 4);
      // Each float is byte-reversed before it is stored.
      u = __builtin_bswap32(u);
      std::memcpy(&data[i * 4], &u, 4);
    }
    std::string h = header();
    // With end false, 2880 blank bytes follow the 72 cards.
    if (!end) h += std::string(2880, ' ');
    std::ofstream o(path, std::ios::binary);
    o << h << data;
    return data;
  }
};

// Plate constants of the mosaic CCD with the tangent point at (ra, dec).
inline std::array<double, 8> mosaic_plate(double ra_h, double dec_d) {
  return {-2.193e-6, 2.184e-8,  2.184e-8,         2.193e-6,
          0.004457,  -0.004475, ra_h * astro::cx, dec_d * astro::cy};
}

inline void sky_of(const std::array<double, 8>& a, double x, double y, double& ra_h,
                   double& dec_d) {
  // Pixel to standard coordinates with a[0] to a[5]; astand then projects them about the tangent
  // point a[6], a[7], and the results are divided by cx and cy to give hours and degrees.
  double xi = a[0] * x + a[2] * y + a[4], eta = a[1] * x + a[3] * y + a[5], r, d;
  astro::astand(a[6], a[7], xi, eta, &r, &d);
  ra_h = r / astro::cx;
  dec_d = d / astro::cy;
}

// Stand-in extractor: copies "chosen.cat" (when present) to "test.cat",
// records its arguments one per line in "sex.args" and ends with the status in
// "chosen.status" (0 when there is none).
inline std::string standin(const std::string& dir) {
  mkdir(dir.c_str(), 0755);
  std::string p = dir + "/sex";
  write_file(p,
             "#!/bin/sh\n"
             "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > sex.args\n"
             "[ -f chosen.cat ] && cp chosen.cat test.cat\n"
             "[ -f chosen.status ] && exit \"$(cat chosen.status)\"\n"
             "exit 0\n");
  // Made executable, so the folder can be given as where the extractor program sex is found.
  chmod(p.c_str(), 0755);
  return dir;
}

inline std::string catalogue_lines(const std::vector<std::array<double, 3>>& src) {
  // The header names three columns; each source's mag, x and y fill them, followed by fixed values
  // 1000.0, 3.0 and 0.
  std::string s = "#   1 MAG_BEST\n#   2 X_IMAGE\n#   3 Y_IMAGE\n";
  char b[128];
  for (auto& q : src) {
    std::snprintf(b, sizeof b, "%9.4f %10.3f %10.3f %12.1f %8.2f %3d\n", q[0], q[1], q[2], 1000.0,
                  3.0, 0);
    s += b;
  }
  return s;
}

}  // namespace fix
