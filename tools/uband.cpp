// synthsky uband: a synthetic u-band database (index "Uband_rx.225", quarter-degree
// zone files of 10-byte records) with stars and galaxies of known positions and
// magnitudes, and a small overview picture "nuvmapall.gif".
#include <devices/giflzw.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "synth.h"
#include "util.h"

namespace synth {

namespace {

constexpr int UB_ZONES = 471;        // rows of the index
constexpr int UB_CHART_ZONES = 440;  // zones a chart can ask for: -25.25 .. 84.75
constexpr int UB_BINS = 360;         // 4-minute bins of right ascension
constexpr double UB_SOUTH = -25.25;

struct Object {
  double ra_h, dec_deg, mag;
  bool star;
};

// An object as its record stores it; zone, order and index follow these values, so that a
// reader finds each record where the format says it lies.
struct Stored {
  float ra, dec8;
  int16_t code;
  double hours() const { return ra < 0 ? ra + 24.0 : ra; }
  double dec() const { return 8.0 * dec8; }
};

Stored stored(const Object& o) {
  // the last minute before 24 h is stored as a negative hour, as the survey's files do
  return {float(o.ra_h >= 23.99 ? o.ra_h - 24 : o.ra_h), float(o.dec_deg / 8),
          int16_t(std::lround(o.mag * 1000) * (o.star ? -1 : 1))};
}

std::string zone_file(int z) {
  // the edge nearer the equator in whole degrees, then quarter degrees away from it
  if (z <= 100) return fmt("R%02d%c", (100 - z) / 4, 'a' + (100 - z) % 4);
  return fmt("M%02d%c", (z - 101) / 4, 'a' + (z - 101) % 4);
}

void put(std::string& out, const void* p, size_t n) { out.append(static_cast<const char*>(p), n); }

// Objects in a circle about each field; magnitudes from 14 to 22.5 rising 0.35 dex
// per magnitude; about a third are galaxies. Overlapping fields share their objects.
std::vector<Object> make_objects(const std::vector<Field>& fields, uint64_t seed, double density) {
  std::vector<Object> objs;
  for (size_t fi = 0; fi < fields.size(); ++fi) {
    const Field& f = fields[fi];
    Rng rng(mix_seed(seed, 1000 + fi));
    const double r = f.radius_deg, cd = std::cos(f.dec_deg * CY);
    const int n = int(std::lround(density * PI * r * r));
    for (int i = 0; i < n; ++i) {
      double dx, dy;
      do {
        dx = (2 * rng.uniform() - 1) * r;
        dy = (2 * rng.uniform() - 1) * r;
      } while (dx * dx + dy * dy > r * r);
      Object o;
      o.dec_deg = f.dec_deg + dy;
      o.ra_h = f.ra_h + dx / std::max(cd, 0.05) / 15;
      o.ra_h -= 24 * std::floor(o.ra_h / 24);
      double u = rng.uniform();  // N(<m) ~ 10^(0.35 m) between 14 and 22.5
      o.mag = std::log10(std::pow(10.0, 0.35 * 14) +
                         u * (std::pow(10.0, 0.35 * 22.5) - std::pow(10.0, 0.35 * 14))) /
              0.35;
      o.star = rng.uniform() >= 0.35;
      bool taken = false;  // an object inside an earlier field belongs to that field
      for (size_t k = 0; k < fi && !taken; ++k) {
        double ddx = (o.ra_h - fields[k].ra_h);
        ddx -= 24 * std::round(ddx / 24);
        ddx *= 15 * std::cos(fields[k].dec_deg * CY);
        double ddy = o.dec_deg - fields[k].dec_deg;
        taken = ddx * ddx + ddy * ddy <= fields[k].radius_deg * fields[k].radius_deg;
      }
      if (!taken) objs.push_back(o);
    }
  }
  return objs;
}

// Overview of the whole survey: one pixel per 2 x 2 degrees, darker where more objects.
bool write_overview(const std::string& path, const std::vector<Object>& objs, std::string& err) {
  const int w = 180, h = 90;
  std::vector<int> count(w * h, 0);
  for (const Object& o : objs) {
    int x = std::clamp(int((24 - o.ra_h) / 24 * w), 0, w - 1);
    int y = std::clamp(int((90 - o.dec_deg) / 2), 0, h - 1);
    ++count[y * w + x];
  }
  std::vector<unsigned char> pix(w * h);
  for (int i = 0; i < w * h; ++i)
    pix[i] = static_cast<unsigned char>(255 - std::min(count[i], 255));
  char* data = nullptr;
  size_t size = 0;
  FILE* mem = open_memstream(&data, &size);
  if (!mem) return (err = "no memory for the overview picture"), false;
  unsigned char head[13] = {'G', 'I', 'F', '8', '7', 'a', w, 0, h, 0, 0xF7, 0, 0};
  std::fwrite(head, 1, 13, mem);
  for (int i = 0; i < 256; ++i) {
    unsigned char g[3] = {(unsigned char)i, (unsigned char)i, (unsigned char)i};
    std::fwrite(g, 1, 3, mem);
  }
  unsigned char desc[11] = {',', 0, 0, 0, 0, w, 0, h, 0, 0, 8};
  std::fwrite(desc, 1, 11, mem);
  static devices::LzwCoder lzw;
  lzw.Start(mem);
  lzw.Encode(pix.data(), pix.size());
  bool ok = lzw.Finish();
  ok = std::fclose(mem) == 0 && ok;
  std::string bytes(data, size);
  std::free(data);
  if (!ok) return (err = "cannot encode the overview picture"), false;
  return write_file_atomic(path, bytes, err);
}

}  // namespace

bool write_uband(const std::string& dir, const std::vector<Field>& fields, uint64_t seed,
                 double density, std::string& err) {
  std::vector<Object> objs = make_objects(fields, seed, density);
  std::vector<std::vector<Stored>> zones(UB_CHART_ZONES);
  int stars = 0, galaxies = 0;
  for (const Object& o : objs) {
    Stored r = stored(o);
    int z = int(std::floor((r.dec() - UB_SOUTH) * 4));
    if (z < 0 || z >= UB_CHART_ZONES) continue;
    zones[z].push_back(r);
    (o.star ? stars : galaxies)++;
  }
  std::vector<int32_t> index(size_t(UB_ZONES) * UB_BINS, 0);
  for (int z = 0; z < UB_CHART_ZONES; ++z) {
    auto& zo = zones[z];
    std::sort(zo.begin(), zo.end(),
              [](const Stored& a, const Stored& b) { return a.hours() < b.hours(); });
    std::string out;
    for (const Stored& r : zo) {
      put(out, &r.ra, 4);
      put(out, &r.dec8, 4);
      put(out, &r.code, 2);
    }
    for (int k = 0; k < UB_BINS; ++k)
      index[size_t(z) * UB_BINS + k] = int32_t(std::count_if(
          zo.begin(), zo.end(), [&](const Stored& r) { return r.hours() < (k + 1) / 15.0; }));
    if (!write_file_atomic(dir + "/" + zone_file(z), out, err)) return false;
  }
  std::string idx(reinterpret_cast<const char*>(index.data()), index.size() * 4);
  if (!write_file_atomic(dir + "/Uband_rx.225", idx, err)) return false;
  if (!write_overview(dir + "/nuvmapall.gif", objs, err)) return false;
  std::string truth = kv("objects", fmt("%d", stars + galaxies)) + kv("stars", fmt("%d", stars)) +
                      kv("galaxies", fmt("%d", galaxies)) +
                      kv("seed", fmt("%llu", (unsigned long long)seed));
  for (const Field& f : fields)
    truth += kv("field", fmt("%.6f,%.6f,%.6f", f.ra_h, f.dec_deg, f.radius_deg));
  return write_file_atomic(dir + "/uband.truth", truth, err);
}

int run_uband(int argc, char** argv) {
  std::string dir;
  std::vector<Field> fields;
  uint64_t seed = 1;
  double density = 2000;
  for (int i = 2; i < argc; ++i) {
    std::string a = argv[i];
    if (i + 1 >= argc) return fail("option " + a + " needs a value");
    const char* v = argv[++i];
    if (a == "--dir") {
      dir = v;
    } else if (a == "--seed") {
      if (!parse_u64(v, seed)) return fail(std::string("bad seed: ") + v);
    } else if (a == "--density") {
      if (!parse_double(v, density) || density <= 0 || density > 100000)
        return fail(std::string("bad density (objects per square degree, up to 100000): ") + v);
    } else if (a == "--field") {
      Field f{0, 0, 1.0};
      const int n = parse_field(v, f);
      if (n < 2 || n > 3 || f.ra_h < 0 || f.ra_h >= 24 || f.dec_deg < -25 || f.dec_deg > 84 ||
          f.radius_deg <= 0 || f.radius_deg > 10)
        return fail(std::string("bad field (RA_HOURS,DEC_DEG[,RADIUS_DEG], Dec -25..84): ") + v);
      fields.push_back(f);
    } else {
      return fail("unknown option " + a);
    }
  }
  if (dir.empty() || fields.empty()) {
    std::fputs(USAGE, stderr);
    return 2;
  }
  struct stat st;
  if (stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return fail(dir + ": not a directory");
  if (stat((dir + "/Uband_rx.225").c_str(), &st) == 0 &&
      stat((dir + "/uband.truth").c_str(), &st) != 0)
    return fail(dir + " holds a u-band database that synthsky did not make; not overwriting it");
  std::string err;
  if (!write_uband(dir, fields, seed, density, err)) return fail(err);
  std::printf("synthsky: u-band database written in %s\n", dir.c_str());
  return 0;
}

}  // namespace synth
