// Synthetic UCAC3-format catalogue: zone files, zone index, reddening map and sky.truth.
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <unistd.h>

#include "synth.h"
#include "util.h"

namespace synth {

// Written into sky.truth as extinction_rule, beside the EXTINCTION value itself.
const char* const EXTINCTION_RULE =
    "the calibration's EXTINCT card holds extinction where the CCD centre's galactic latitude "
    "(on the B1950 pole) is 10 degrees or more, and -0.990 nearer the plane, where it does not "
    "read the map (the demo's field, 5.5 h +30, lies within 3 degrees of the plane)";

// xoshiro256** seeded through splitmix64: the same stream for a seed on every machine.
static uint64_t splitmix(uint64_t& x) {
  // Each call advances x by the constant and returns a mixed value. Rng's constructor draws four
  // successive outputs from one running x, so the four state words differ from one another.
  uint64_t z = (x += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}
// Callers pass only 7 and 45, so the right shift by 64 - k stays between 1 and 63 and never shifts
// by the full width.
static uint64_t rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

Rng::Rng(uint64_t seed) {
  uint64_t x = seed;
  for (auto& s : s_) s = splitmix(x);
}
uint64_t Rng::next() {
  // The output comes from s_[1] before the state is stirred. t saves s_[1] << 17 first because
  // s_[1] is overwritten three lines later.
  uint64_t r = rotl(s_[1] * 5, 7) * 9, t = s_[1] << 17;
  s_[2] ^= s_[0];
  s_[3] ^= s_[1];
  s_[1] ^= s_[2];
  s_[0] ^= s_[3];
  s_[2] ^= t;
  s_[3] = rotl(s_[3], 45);
  return r;
}
// The top 53 bits scaled by 2^-53 give a double in [0, 1), each value exact; 0 itself can come
// out.
double Rng::uniform() { return double(next() >> 11) * 0x1.0p-53; }
// Box–Muller: each pair of uniforms yields two normals. The sine one is kept in spare_ and
// returned by the next call, so calls alternate between computing a pair and handing back the
// spare.
double Rng::gauss() {
  if (have_) {
    have_ = false;
    return spare_;
  }
  // log(0) is minus infinity, and uniform can return exactly 0, so u is redrawn until positive.
  double u = 0;
  while (u <= 0) u = uniform();
  double v = uniform(), r = std::sqrt(-2 * std::log(u));
  spare_ = r * std::sin(2 * PI * v);
  have_ = true;
  return r * std::cos(2 * PI * v);
}
// make_stars passes 1000 + field index as stream, so a field's stars depend only on the seed and
// the field's place in the list, not on how many numbers earlier fields drew.
uint64_t mix_seed(uint64_t seed, uint64_t stream) {
  uint64_t x = seed * 0x100000001B3ull + stream;
  return splitmix(x);
}

// ---- records ----
int zone_of(double dec_deg) {
  // Half-degree zones counted from the south pole: dec -90 to -89.5 is zone 1, and dec +30 gives
  // floor(240) + 1 = 241. The clamp keeps the north pole and any out-of-range value within
  // 1..ZONES.
  int z = int(std::floor(2 * (dec_deg + 90))) + 1;
  return std::clamp(z, 1, ZONES);
}
// 15 degrees times 3,600,000 mas gives 54,000,000 per hour; a day is 1,296,000,000, which fits
// int32.
static constexpr int64_t MAS_PER_HOUR = 54000000, MAS_DAY = 24 * MAS_PER_HOUR;

ZoneRecord to_record(const Star& s) {
  ZoneRecord r;
  // Rounded to mas, then wrapped by % and + MAS_DAY. A star just under 24 h that rounds to a full
  // day becomes 0, and a negative value lands in [0, MAS_DAY).
  int64_t ra = std::llround(s.ra_h * MAS_PER_HOUR) % MAS_DAY;
  if (ra < 0) ra += MAS_DAY;
  r.ra_mas = int32_t(ra);
  // South polar distance: dec -90 stores 0 and +90 stores 648,000,000.
  r.spd_mas = int32_t(std::llround((s.dec_deg + 90) * 3600000.0));
  // Millimagnitudes, so 18.0 becomes 18000. Motions are copied in the 0.1 mas/yr unit that carry
  // uses; make_stars clamps them to ±30000 so they fit int16.
  r.mag_mmag = int16_t(std::lround(s.mag * 1000));
  r.pm_ra = int16_t(s.pm_ra);
  r.pm_dec = int16_t(s.pm_dec);
  return r;
}
// Inverse of to_record up to rounding. write_catalog zones each star by this decoded declination,
// so a star is filed where a reader of its record would place it.
Star from_record(const ZoneRecord& r) {
  Star s;
  s.ra_h = r.ra_mas / double(MAS_PER_HOUR);
  s.dec_deg = (r.spd_mas - 90.0 * 3600000) / 3600000.0;
  s.mag = r.mag_mmag / 1000.0;
  s.pm_ra = r.pm_ra;
  s.pm_dec = r.pm_dec;
  return s;
}
// Fixed offsets with no padding, in the host's byte order; unpack_record reads the same offsets.
void pack_record(const ZoneRecord& r, unsigned char out[RECORD_BYTES]) {
  std::memcpy(out, &r.ra_mas, 4);
  std::memcpy(out + 4, &r.spd_mas, 4);
  std::memcpy(out + 8, &r.mag_mmag, 2);
  std::memcpy(out + 10, &r.pm_ra, 2);
  std::memcpy(out + 12, &r.pm_dec, 2);
}
ZoneRecord unpack_record(const unsigned char in[RECORD_BYTES]) {
  ZoneRecord r;
  std::memcpy(&r.ra_mas, in, 4);
  std::memcpy(&r.spd_mas, in + 4, 4);
  std::memcpy(&r.mag_mmag, in + 8, 2);
  std::memcpy(&r.pm_ra, in + 10, 2);
  std::memcpy(&r.pm_dec, in + 12, 2);
  return r;
}

// ---- star field ----
// Magnitude range and the slope of log N(<m).
static constexpr double SLOPE = 0.35, MAG_LO = 10, MAG_HI = 18;

// Spherical law of cosines; the clamp stops rounding from pushing c past ±1, where acos gives NaN.
static double separation_deg(double ra1, double de1, double ra2, double de2) {
  double a1 = ra1 * CX, d1 = de1 * CY, a2 = ra2 * CX, d2 = de2 * CY;
  double c = std::sin(d1) * std::sin(d2) + std::cos(d1) * std::cos(d2) * std::cos(a1 - a2);
  return std::acos(std::clamp(c, -1.0, 1.0)) / CY;
}

std::vector<Star> make_stars(const std::vector<Field>& fields, uint64_t seed, bool pm,
                             double density) {
  std::vector<Star> stars;
  // Inverse of a power law: with u uniform, mag = log10(lo + u(hi - lo)) / SLOPE. u = 0 gives 10,
  // u = 1 gives 18, and N(<m) grows as 10^(0.35 m).
  const double lo = std::pow(10.0, SLOPE * MAG_LO), hi = std::pow(10.0, SLOPE * MAG_HI);
  for (size_t f = 0; f < fields.size(); ++f) {
    const Field& F = fields[f];
    Rng rng(mix_seed(seed, 1000 + f));
    double R = F.radius_deg * CY;
    double area = 2 * PI * (1 - std::cos(R)) / (CY * CY);
    long n = std::lround(density * area);
    double a0 = F.ra_h * CX, d0 = F.dec_deg * CY;
    // er points at the field centre and ee, en along the sky at it; each star is placed in this
    // basis.
    double er[3] = {std::cos(d0) * std::cos(a0), std::cos(d0) * std::sin(a0), std::sin(d0)};
    double ee[3] = {-std::sin(a0), std::cos(a0), 0};
    double en[3] = {-std::sin(d0) * std::cos(a0), -std::sin(d0) * std::sin(a0), std::cos(d0)};
    for (long i = 0; i < n; ++i) {
      // cos θ uniform between cos R and 1 spreads stars evenly over the cap's area rather than
      // bunching them at its centre. max keeps sqrt off a tiny negative.
      double ct = 1 - rng.uniform() * (1 - std::cos(R)), st = std::sqrt(std::max(0.0, 1 - ct * ct));
      double ph = 2 * PI * rng.uniform();
      double u = rng.uniform();
      double mag = std::log10(lo + u * (hi - lo)) / SLOPE;
      // Field motions are scaled by 10 into the stored unit. With pm set, each star adds a
      // gaussian of sigma 80 units and is clamped to ±30000.
      long pmr = std::lround(10 * F.pm_ra), pmd = std::lround(10 * F.pm_dec);
      if (pm) {
        pmr = std::clamp(pmr + std::lround(80 * rng.gauss()), -30000L, 30000L);
        pmd = std::clamp(pmd + std::lround(80 * rng.gauss()), -30000L, 30000L);
      }
      double v[3];
      for (int j = 0; j < 3; ++j)
        v[j] = ct * er[j] + st * (std::cos(ph) * ee[j] + std::sin(ph) * en[j]);
      Star s;
      s.ra_h = std::atan2(v[1], v[0]) / CX;
      if (s.ra_h < 0) s.ra_h += 24;
      if (s.ra_h >= 24) s.ra_h -= 24;
      s.dec_deg = std::asin(std::clamp(v[2], -1.0, 1.0)) / CY;
      s.mag = mag;
      s.pm_ra = int(pmr);
      s.pm_dec = int(pmd);
      bool dup = false;  // overlapping fields: the earlier field owns the overlap
      // Because of this test, a later field ends with fewer than its n stars wherever it overlaps
      // an earlier one.
      for (size_t g = 0; g < f && !dup; ++g)
        dup = separation_deg(s.ra_h, s.dec_deg, fields[g].ra_h, fields[g].dec_deg) <=
              fields[g].radius_deg;
      if (!dup) stars.push_back(s);
    }
  }
  return stars;
}

// Missing parts keep their defaults, so a bare date reads as noon. Example: 2000-01-01T12:00:00
// gives jdn 2451545 and jd 2451545.0, which is epoch 2000.0.
double julian_epoch(const std::string& date) {
  int Y = 2000, M = 1, D = 1, h = 12, mi = 0, sec = 0;
  std::sscanf(date.c_str(), "%d-%d-%dT%d:%d:%d", &Y, &M, &D, &h, &mi, &sec);
  // Julian day number of the civil date (Gregorian calendar).
  long a = (14 - M) / 12, y = Y + 4800L - a, m = M + 12L * a - 3;
  long jdn = D + (153 * m + 2) / 5 + 365 * y + y / 4 - y / 100 + y / 400 - 32045;
  double jd = double(jdn) - 0.5 + (h + mi / 60.0 + sec / 3600.0) / 24;
  return 2000.0 + (jd - 2451545.0) / 365.25;
}

void carry(std::vector<Star>& stars, double years) {
  const double k = years * 1e-4 / 3600 * CY;  // radians per stored unit (0.1 mas per year)
  for (Star& s : stars) {
    // Motionless stars are skipped; the rest step along the tangent plane and are renormalised.
    if (s.pm_ra == 0 && s.pm_dec == 0) continue;
    // Along the sky: the position vector moved by the motion's east and north components.
    double a = s.ra_h * CX, d = s.dec_deg * CY, ma = s.pm_ra * k, md = s.pm_dec * k;
    double v[3] = {std::cos(d) * std::cos(a) - ma * std::sin(a) - md * std::sin(d) * std::cos(a),
                   std::cos(d) * std::sin(a) + ma * std::cos(a) - md * std::sin(d) * std::sin(a),
                   std::sin(d) + md * std::cos(d)};
    // The tangent step lengthens the vector slightly, so z is divided by r before asin; atan2
    // needs no scaling.
    double r = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    s.ra_h = std::atan2(v[1], v[0]) / CX;
    if (s.ra_h < 0) s.ra_h += 24;
    if (s.ra_h >= 24) s.ra_h -= 24;
    s.dec_deg = std::asin(std::clamp(v[2] / r, -1.0, 1.0)) / CY;
  }
}

bool write_catalog(const std::string& dir, const std::vector<Field>& fields, uint64_t seed, bool pm,
                   std::string& err, double density) {
  std::vector<Star> stars = make_stars(fields, seed, pm, density);
  // Slot 0 stays unused, so zone z sits at zones[z].
  std::vector<std::vector<ZoneRecord>> zones(ZONES + 1);
  for (const Star& s : stars) {
    ZoneRecord r = to_record(s);
    zones[zone_of(from_record(r).dec_deg)].push_back(r);
  }
  std::vector<int32_t> index(size_t(RA_BINS) * ZONES, 0);
  for (int z = 1; z <= ZONES; ++z) {
    auto& v = zones[z];
    // A stable sort keeps stars with equal mas in generation order, so a seed always gives the
    // same files.
    std::stable_sort(v.begin(), v.end(),
                     [](const ZoneRecord& a, const ZoneRecord& b) { return a.ra_mas < b.ra_mas; });
    // Every zone file is written, even an empty one, so read_zones finds each zone it asks for.
    std::string data(v.size() * RECORD_BYTES, '\0');
    for (size_t i = 0; i < v.size(); ++i)
      pack_record(v[i], reinterpret_cast<unsigned char*>(&data[i * RECORD_BYTES]));
    char name[16];
    std::snprintf(name, sizeof name, "u%03d", z);
    if (!write_file_atomic(dir + "/" + name, data, err)) return false;
    // For each tenth-hour bin and zone, the index holds the count of records with RA below the
    // bin's upper edge (bin 0's limit is 5,400,000 mas). j only moves forward because v is sorted.
    // Entries are stored bin by bin, at b * ZONES + z - 1.
    size_t j = 0;
    for (int b = 0; b < RA_BINS; ++b) {
      int64_t limit = int64_t(b + 1) * MAS_PER_HOUR / 10;
      while (j < v.size() && v[j].ra_mas < limit) ++j;
      index[size_t(b) * ZONES + (z - 1)] = int32_t(j);
    }
  }
  std::string idx(index.size() * 4, '\0');
  std::memcpy(idx.data(), index.data(), idx.size());
  if (!write_file_atomic(dir + "/starmapindex2.unf", idx, err)) return false;

  // From byte 902400, word 225600, to the end, the map holds REDDEN_CAP_Q instead of the band
  // value.
  std::vector<int32_t> red(REDDEN_BYTES / 4, REDDEN_BAND_MMAG);
  for (size_t i = 902400 / 4; i < red.size(); ++i) red[i] = REDDEN_CAP_Q;
  std::string rd(REDDEN_BYTES, '\0');
  std::memcpy(rd.data(), red.data(), rd.size());
  if (!write_file_atomic(dir + "/burstein.red", rd, err)) return false;

  // The generation parameters go into sky.truth as key-value lines built by kv.
  std::string t;
  t += kv("kind", "sky");
  t += kv("seed", std::to_string(seed));
  t += kv("fields", std::to_string(fields.size()));
  for (size_t f = 0; f < fields.size(); ++f) {
    char b[128];
    std::snprintf(b, sizeof b, "%.6f %.6f %.6f %.1f %.1f", fields[f].ra_h, fields[f].dec_deg,
                  fields[f].radius_deg, fields[f].pm_ra, fields[f].pm_dec);
    t += kv("field" + std::to_string(f + 1), b);
  }
  t += kv("stars", std::to_string(stars.size()));
  t += kv("density_per_sq_deg", fmt("%.0f", density));
  t += kv("mag_range", fmt("%.1f %.1f", MAG_LO, MAG_HI));
  t += kv("mag_slope", fmt("%.2f", SLOPE));
  t += kv("proper_motions", pm ? "1" : "0");
  t += kv("ebv_band_mmag", std::to_string(REDDEN_BAND_MMAG));
  t += kv("ebv_cap_q", std::to_string(REDDEN_CAP_Q));
  t += kv("extinction", fmt("%.3f", EXTINCTION));
  t += kv("extinction_rule", EXTINCTION_RULE);
  // The first failing write returns false with err set; files already written are left in place.
  return write_file_atomic(dir + "/sky.truth", t, err);
}

bool read_zones(const std::string& dir, double dec_lo, double dec_hi, std::vector<Star>& out,
                std::string& err) {
  // Reads each zone from the one holding dec_lo to the one holding dec_hi, inclusive, appending to
  // out without clearing it; dec_lo above dec_hi reads nothing.
  for (int z = zone_of(dec_lo); z <= zone_of(dec_hi); ++z) {
    char name[16];
    std::snprintf(name, sizeof name, "u%03d", z);
    std::string data;
    if (!read_file(dir + "/" + name, data, err)) return false;
    // This file is rejected before any of its records are added, though earlier zones are already
    // in out.
    if (data.size() % RECORD_BYTES) {
      err = dir + "/" + name + ": size is not a whole number of records";
      return false;
    }
    for (size_t i = 0; i < data.size(); i += RECORD_BYTES)
      out.push_back(from_record(unpack_record(reinterpret_cast<const unsigned char*>(&data[i]))));
  }
  return true;
}

}  // namespace synth
