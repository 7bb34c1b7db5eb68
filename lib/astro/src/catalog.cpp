// Catalogue window: zone index and zone files read into the catalogue star list.
#include <astro/catalog.h>
#include <astro/transforms.h>
#include <astro/zonefile.h>
#include <mosaic/names.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <utility>
#include <vector>

namespace astro {

namespace {

constexpr double mas_per_deg = 3600000.0;

std::string catalog_path(const std::string& catdir, const char* name) {
  return (std::filesystem::path(catdir) / name).string();
}

}  // namespace

ZoneRecord decode_zone_record(const unsigned char* p) {
  ZoneRecord r;
  std::memcpy(&r.ra_mas, p, 4);
  std::memcpy(&r.spd_mas, p + 4, 4);
  std::memcpy(&r.mag, p + 8, 2);
  std::memcpy(&r.pmra, p + 10, 2);
  std::memcpy(&r.pmdec, p + 12, 2);
  return r;
}

std::string zone_file_name(const std::string& catdir, int z) {
  char name[16];
  std::snprintf(name, sizeof name, "u%03d", z);
  return catalog_path(catdir, name);
}

void move_star(double& ra, double& dec, double east_mas, double north_mas) {
  const double a = ra * cx, d = dec * cy;
  const double e = east_mas / mas_per_deg * cy, n = north_mas / mas_per_deg * cy;
  const double v[3] = {std::cos(d) * std::cos(a) - e * std::sin(a) - n * std::sin(d) * std::cos(a),
                       std::cos(d) * std::sin(a) + e * std::cos(a) - n * std::sin(d) * std::sin(a),
                       std::sin(d) + n * std::cos(d)};
  ra = std::atan2(v[1], v[0]) / cx;
  if (ra < 0) ra += 24;
  dec = std::atan2(v[2], std::hypot(v[0], v[1])) / cy;
}

std::size_t CatalogList::capacity() const {
  return std::min({aa.size(), dd.size(), ee.size(), pr2.size(), pd2.size(), uno.size()});
}

std::string zone_index_file(const std::string& catdir) {
  return catalog_path(catdir, "starmapindex2.unf");
}

// A short index would leave the zones' starts unknown: the installation is broken.
IndexRead read_zone_index(const std::string& catdir,
                          std::span<std::int32_t, zone_index_size> starmapindex) {
  return read_index(zone_index_file(catdir), starmapindex, ShortIndex::refuse);
}

long zone_start(std::span<const std::int32_t> starmapindex, int z, double lo) {
  const double bin = std::floor(10 * lo) - 1;
  if (!(bin >= 0 && bin < zone_ra_bins) || z < 1 || z > zone_count) return 0;
  std::size_t at = static_cast<std::size_t>(bin) * zone_count + (z - 1);
  return at < starmapindex.size() ? starmapindex[at] : 0;
}

double zone_record_ra(const unsigned char* p) {
  ZoneRecord r{};
  std::memcpy(&r.ra_mas, p, 4);
  return r.ra_hours();
}

ZoneRange zone_range(double dn_d, double up_d) {
  // held within a zone beyond either end before the truncation (nothing is
  // ever a zone)
  auto zone = [](double x) { return static_cast<int>(x >= -1 ? std::min(x, 362.0) : -1.0); };
  return {std::max(zone(1 + 2 * (90 + dn_d)), 1),
          std::min(zone(0.9999 + 2 * (90 + up_d)), zone_count)};
}

ZoneWindow ucac3_window(double dn_a, double up_a, std::span<const std::int32_t> starmapindex,
                        int z) {
  ZoneWindow w{dn_a, up_a};
  if (w.lo > w.hi) w.hi += 24;
  w.first = zone_start(starmapindex, z, w.lo);
  return w;
}

void cat_starmap(int z, const CatWindow& win, double epoch,
                 std::span<const std::int32_t> starmapindex, const std::string& catdir,
                 CatalogList& list) {
  if (z < 1 || z > zone_count) return;
  const std::size_t keep = std::min<std::size_t>(starmap_keep, list.capacity());
  const double t = epoch - 2000;
  auto take = [&](Ucac3Star st) {
    std::size_t n = static_cast<std::size_t>(list.nstarmap);
    if (n >= keep) return;
    carry_motion(st.ra, st.dec, st.r, t);
    list.aa[n] = st.ra;
    list.dd[n] = st.dec;
    list.ee[n] = st.r.mag;
    list.pr2[n] = st.r.pmra;
    list.pd2[n] = st.r.pmdec;
    list.uno[n] = st.uno;
    list.nstarmap = static_cast<int>(n + 1);
  };
  // a zone without a file holds no stars
  visit_ucac3(z, ucac3_window(win.dn_a, win.up_a, starmapindex, z), win.dn_d, win.up_d, catdir,
              MissingZone::empty, take);
}

namespace {

// Counts over positions 0..n-1: point updates, prefix sums, k-th set position.
class Counts {
 public:
  explicit Counts(int n) : t_(static_cast<std::size_t>(n) + 1, 0) {}
  void all_once(int n) {  // every position 0..n-1 counted once
    t_.resize(static_cast<std::size_t>(n) + 1);
    for (std::size_t j = 1; j < t_.size(); ++j) t_[j] = static_cast<int>(j & (~j + 1));
  }
  void add(int i, int v) {
    for (std::size_t j = static_cast<std::size_t>(i) + 1; j < t_.size(); j += j & (~j + 1))
      t_[j] += v;
  }
  int below(int i) const {  // sum over positions < i
    int s = 0;
    for (std::size_t j = static_cast<std::size_t>(i); j > 0; j -= j & (~j + 1)) s += t_[j];
    return s;
  }
  int kth(int k) const {  // position of the (k+1)-th counted one
    std::size_t pos = 0, step = 1;
    while (step * 2 < t_.size()) step *= 2;
    for (; step; step /= 2)
      if (pos + step < t_.size() && t_[pos + step] <= k) {
        pos += step;
        k -= t_[pos];
      }
    return static_cast<int>(pos);
  }

 private:
  std::vector<int> t_;
};

}  // namespace

namespace {

// A key's place in the order of keys as an unsigned number (not NaN; -0 and +0 alike).
struct Ranked {
  std::uint64_t code;
  int pos;
};

// Positions by key, equal keys in position order: a stable radix sort of the
// codes, a byte at a time, leaving out the bytes that all codes share.
std::vector<Ranked> rank_keys(std::span<const double> key) {
  const std::size_t n = key.size();
  std::vector<Ranked> a(n), b(n);
  std::array<std::array<std::size_t, 256>, 8> count{};
  for (std::size_t i = 0; i < n; ++i) {
    std::uint64_t u;
    const double k = key[i] + 0.0;  // -0 becomes +0
    std::memcpy(&u, &k, sizeof u);
    u = (u >> 63) ? ~u : u | (std::uint64_t(1) << 63);
    a[i] = {u, static_cast<int>(i)};
    for (int d = 0; d < 8; ++d) ++count[d][(u >> (8 * d)) & 255];
  }
  for (int d = 0; d < 8; ++d) {
    auto& c = count[d];
    if (n == 0 || c[(a[0].code >> (8 * d)) & 255] == n) continue;
    std::size_t at = 0;
    for (auto& v : c) at += std::exchange(v, at);
    for (const Ranked& r : a) b[c[(r.code >> (8 * d)) & 255]++] = r;
    a.swap(b);
  }
  return a;
}

}  // namespace

// Pass i carries entry i to the right and trades it for every strictly smaller
// entry it meets, so only the first entry of each value in the unsorted part
// moves, onto the place of the next smaller entry. Seen from the entries of one
// value, with the smaller ones as gaps and the larger ones ignored: each pass
// takes away the first gap, and when entries of the value stand before it the
// first of them takes the gap's place, turning that leading block by one. So
// the value's entries, in position order, are appended to a circular list that
// turns once per smaller entry passed; the list read from its head is their
// final order.
std::vector<int> exchange_order(std::span<const double> key) {
  const int n = static_cast<int>(key.size());
  const std::vector<Ranked> sorted = rank_keys(key);
  std::vector<int> by(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) by[i] = sorted[i].pos;

  std::vector<int> out;
  out.reserve(by.size());
  Counts smaller(n);  // positions of the values already placed
  Counts free(0);
  std::vector<long> at;
  std::vector<int> slot;
  for (int g0 = 0; g0 < n;) {
    int g1 = g0;
    while (g1 < n && sorted[g1].code == sorted[g0].code) ++g1;
    const int c = g1 - g0;
    if (c == 1) {  // a value of its own stays where the smaller ones leave it
      out.push_back(by[g0]);
      smaller.add(by[g0], 1);
      g0 = g1;
      continue;
    }
    // Insertions into the circular list: at[t] is the index before which
    // entry t goes; head is the index of the list's first entry.
    at.assign(static_cast<std::size_t>(c), 0);
    long head = 0, before = 0;
    for (int t = 0; t < c; ++t) {
      long gaps = smaller.below(by[g0 + t]);
      if (t > 0) head = (head + gaps - before) % t;
      before = gaps;
      at[t] = head;
      head = (head + 1) % (t + 1);
    }
    head = (head + g0 - before) % c;  // the smaller entries after the last one
    // Final places of the insertions, latest first.
    free.all_once(c);
    slot.assign(static_cast<std::size_t>(c), 0);
    for (int t = c - 1; t >= 0; --t) {
      int p = free.kth(static_cast<int>(at[t]));
      slot[p] = by[g0 + t];
      free.add(p, -1);
    }
    for (int i = 0; i < c; ++i) out.push_back(slot[(head + i) % c]);
    for (int t = g0; t < g1; ++t) smaller.add(by[t], 1);
    g0 = g1;
  }
  return out;
}

namespace {

// Brightest first by |ee|, in the exchange order the search was tuned with.
void order_by_magnitude(CatalogList& list) {
  const int n = list.nstarmap;
  if (n < 2) return;
  std::vector<double> key(n);
  for (int i = 0; i < n; ++i) key[i] = std::abs(static_cast<int>(list.ee[i]));
  const std::vector<int> idx = exchange_order(key);
  auto permute = [&](auto span) {
    using T = typename decltype(span)::value_type;
    std::vector<T> old(span.begin(), span.begin() + n);
    for (int i = 0; i < n; ++i) span[i] = old[idx[i]];
  };
  permute(list.aa);
  permute(list.dd);
  permute(list.ee);
  permute(list.pr2);
  permute(list.pd2);
  permute(list.uno);
}

}  // namespace

IndexRead fgsc(double ra, double dec, double w, int ccdno, int idate, double epoch,
               const std::string& catdir, CatWindow& win,
               std::span<std::int32_t, zone_index_size> starmapindex, CatalogList& list) {
  if (const IndexRead r = read_zone_index(catdir, starmapindex); r != IndexRead::ok) return r;
  const bool ccd4 = mosaic::early_ccd4(ccdno, idate);
  // A mosaic CCD's offset from a pointing near a pole can carry the centre past
  // it: the same point, seen from the other side.
  if (std::fabs(dec) > 90) {
    dec = std::copysign(180, dec) - dec;
    ra = ra < 12 ? ra + 12 : ra - 12;
  }
  double h = w / 120;
  win.up_d = dec + h;
  win.dn_d = dec - h;
  if (ccd4) win.up_d = dec + mosaic::kEarlyCcd4North;
  // At a pole every right ascension is inside the window, and the cosine rule
  // would divide by (nearly) zero there: take the whole circle.
  double c = std::min(std::cos(win.up_d * cy), std::cos(win.dn_d * cy));
  double dra = c > 0 ? h / c / 15 : 24;
  // Near a pole the cosine rule spans far more right ascension than the field's
  // square, whose corners on the pole's side reach furthest: the window then
  // holds many times the field's stars, and the brightest of them miss it. The
  // square never reaches further; below 60 degrees the two edges lie within
  // 0.04 arcsec of each other.
  const double q = std::cos(dec * cy) - std::tan(h * cy) * std::sin(std::fabs(dec) * cy);
  if (q > 0) dra = std::min(dra, std::atan(std::tan(h * cy) / q) / cy / 15);
  if (win.up_d >= 90 || win.dn_d <= -90 || !(dra < 12)) {
    win.dn_a = 0;
    win.up_a = 24;
    // The whole circle holds the cap about the near pole as well.
    if (dec >= 0)
      win.up_d = std::max(win.up_d, 90.0);
    else
      win.dn_d = std::min(win.dn_d, -90.0);
  } else {
    win.up_a = ccd4 ? ra + mosaic::kEarlyCcd4East : ra + dra;
    if (win.up_a >= 24) win.up_a -= 24;
    win.dn_a = ra - dra;
    if (win.dn_a < 0) win.dn_a += 24;
  }
  win.cosdc = std::max(std::cos(dec * cy), 0.05);

  list.nstarmap = 0;
  const ZoneRange zones = zone_range(win.dn_d, win.up_d);
  for (int z = zones.first; z <= zones.last; ++z) {
    cat_starmap(z, win, epoch, starmapindex, catdir, list);
    std::printf("%03d: starmap_star--> %d\n", z, list.nstarmap);
  }
  order_by_magnitude(list);
  return IndexRead::ok;
}

}  // namespace astro
