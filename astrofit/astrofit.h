// State and steps of the astrometric calibration program.
#pragma once

#include <array>
#include <cstdio>
#include <istream>
#include <new>
#include <utility>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include <astro/catalog.h>
#include <astro/sky.h>
#include <astro/transforms.h>

namespace astrofit {

inline constexpr int NCARD = 72;
inline constexpr int CARD = 80;
inline constexpr int HEADBYTES = NCARD * CARD;
inline constexpr int MAXSIDE = 4096;   // image capacity per axis
inline constexpr int MAXSTAR = 29000;  // room of both star lists
inline constexpr int MAXMAP = 28999;   // catalogue stars counted at most

// The points where the second build differs; everything else is shared.
struct Build {
  bool second = false;  // astrofit0
  int nshift = 30;      // stars per list in the auto shift and match plot
  double reject = 1.0;  // rejection threshold of the fit, arcsec
};

// Allocator of the image: large blocks on huge pages, since touching a whole
// frame page by page costs more than reading it.
template <class T>
struct ImageAlloc {
  using value_type = T;
  ImageAlloc() = default;
  template <class U>
  ImageAlloc(const ImageAlloc<U>&) {}
  T* allocate(std::size_t n);
  void deallocate(T* p, std::size_t) { std::free(p); }
  // resize() leaves pixels unset: the file's bytes overwrite them at once.
  template <class U>
  void construct(U* p) noexcept {
    ::new (static_cast<void*>(p)) U;
  }
  template <class U, class... A>
  void construct(U* p, A&&... a) {
    ::new (static_cast<void*>(p)) U(std::forward<A>(a)...);
  }
  bool operator==(const ImageAlloc&) const { return true; }
};
void* image_alloc(std::size_t bytes);
template <class T>
T* ImageAlloc<T>::allocate(std::size_t n) {
  return static_cast<T*>(image_alloc(n * sizeof(T)));
}

// Ends the run with a message on standard output (status 0 unless failed).
struct Finish {
  std::string text;
  int status = 0;
};

struct Astrofit {
  Build build;
  std::string catdir;   // catalogue folder
  std::string confdir;  // extractor configuration folder

  // run and frame values
  std::string f1;
  std::array<char, HEADBYTES> head{};
  long data_offset = HEADBYTES;  // 8640 for a header without END among the 72 cards
  std::vector<float, ImageAlloc<float>> map;
  int n = 0, n2 = 0;
  char pgmark = 0;
  float dra = 0, dde = 0;
  int ipic = 0, iac = 0, idate = 0, itype = 0;
  char pgread = 0;
  double sky = 0, seeing = 0;
  int iy = 0, im = 0, id = 0;
  double ut = 0, s0 = 0, epoch = 0, a_c = 0, d_c = 0;
  int iturn = 0;
  double w_de = 0, sphi = 0, cphi = 0;

  // CCD star list
  std::vector<double> starx, stary, starv;
  int nstar = 0;

  // catalogue star list
  std::vector<double> aa, dd;
  std::vector<int16_t> ee, pr2, pd2;
  std::vector<int32_t> uno;
  int nstarmap = 0;
  astro::CatWindow win;
  std::vector<int32_t> starmapindex;

  // search and fit
  std::array<double, 8> a8{};
  std::array<double, 6> b8{};
  double rms = 0;
  int match = 0;
  double oldac = 0, olddc = 0;
  int ccdno = 0;
  float a35 = 0, b35 = 0;
  std::vector<double> xx, yy, vv;
  std::vector<signed char> xyw;
  std::vector<double> gr, gd, wa, wd;
  std::vector<double> xy, xixn;  // pairs
  std::vector<int16_t> zz;
};

// Card access: card k counted from 1, column c counted from 1.
char* card(Astrofit& s, int k);
int findcard(const Astrofit& s, std::string_view key);  // 0..71, or 72 when absent
// Text of `len` characters from column `col` of card `k` (counted from 1), within the card.
std::string cardtext(const Astrofit& s, int k, int col, int len);
// Prints fmt at card k, column col; the text ends at the card's end at the latest.
void putcard(Astrofit& s, int k, int col, const char* fmt, ...)
    __attribute__((format(printf, 4, 5)));

// Steps
void readhead(Astrofit& s, std::FILE* f);
void getpar(Astrofit& s);
void readimage(Astrofit& s, std::FILE* f);
void getstar(Astrofit& s, int& count);
struct Source {
  double v, x, y;
};
std::vector<Source> parse_sources(std::istream& in);
void take_sources(Astrofit& s, const std::vector<Source>& src);   // limits, order, turn
void load_catalog(Astrofit& s, double ra, double dec, double w);  // fgsc into the lists
astro::Horizon horizon(const Astrofit& s);
double exposure(const Astrofit& s);
void main_job(Astrofit& s);
int kgsc(Astrofit& s, int nmax);
void shift_c(Astrofit& s);
double xmedian(double* v, int count);
void centre(Astrofit& s);
void sky_seeing(Astrofit& s);
void blank_cards(Astrofit& s);
void put_a8(Astrofit& s);
void put_xmass(Astrofit& s);
void put_moon(Astrofit& s);
void put_ds9(Astrofit& s);
bool read_shift(double& dra, double& dde);
bool write_shift(double ra, double de);
void rewrite_head(Astrofit& s);

// The whole run; returns the exit status.
int run(Astrofit& s, int argc, char** argv);

}  // namespace astrofit
