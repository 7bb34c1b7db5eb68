// Observing values of the frame taken from its header.
#include <cmath>
#include <cstdio>

#include <astro/sexagesimal.h>
#include <mosaic/names.h>
#include <mosaic/numbers.h>
#include <mosaic/reduced.h>

#include "astrofit/astrofit.h"

namespace astrofit {

static Finish missing(const Astrofit& s, const char* key) {
  return Finish{
      "astrofit: " + s.job.f1 + ": header has no \"" + key + "\" card; file left untouched\n", 1};
}

// Card index of key, or of the second key when the first is absent.
static int need(const Astrofit& s, const char* key, const char* other = nullptr) {
  int k = mosaic::card_find(s.frame.head, key);
  if (!k && other) k = mosaic::card_find(s.frame.head, other);
  if (!k) throw missing(s, key);
  return k;
}

// The 20 characters that hold the card's value.
static std::string value_text(const Astrofit& s, int k) {
  return mosaic::card_text(s.frame.head, k, mosaic::red::kValueCol, mosaic::red::kValueLen);
}

// The value alone of a card's value field: its quoted text, or what stands
// before the comment's "/"; a comment may start within the field.
static std::string value_only(std::string text) {
  const std::size_t b = text.find_first_not_of(' ');
  if (b != std::string::npos && text[b] == '\'') {
    const std::size_t e = text.find('\'', b + 1);
    return text.substr(b + 1, e == std::string::npos ? e : e - b - 1);
  }
  return text.substr(0, text.find('/'));
}

// Hours of the time card: its fields as the camera writes them, whatever their
// range ("24:00:00" is the next day's 0 h, added to the date). A "-" in the
// value is no separator there but a sign the reading would drop; a text
// without an hour, or with a field of ten digits or more (which "%d" wraps
// into another number), gives no time either.
static bool start_time(const Astrofit& s, int k, double& h) {
  const std::string text = value_only(value_text(s, k));
  if (text.find('-') != std::string::npos) return false;
  const astro::CardFields f = astro::card_fields(text);
  const astro::CardFields short_fields = astro::card_fields(text, 9);
  if (f.n < 1 || f.n != short_fields.n || f.d != short_fields.d || f.m != short_fields.m)
    return false;
  h = f.value();
  return true;
}

double exposure(const Astrofit& s) {
  namespace red = mosaic::red;
  return mosaic::card_real(s.frame.head, need(s, "EXPTIME ", "EXPOSURE"), red::kExposureCol,
                           mosaic::kCardLen - red::kExposureCol + 1)
      .value_or(0);
}

double date_epoch(const Astrofit& s) {
  return mosaic::date_epoch({s.frame.iy, s.frame.im, s.frame.id});
}

void getpar(const Astrofit& s, Frame& frame) {
  // Every card the run needs is looked for before anything is done.
  int kdate = need(s, "DATE-OBS");
  int ktime = need(s, "TIME-OBS", "TIME    ");
  double t = exposure(s);
  int kra = need(s, "RA      ");
  int kdec = need(s, "DEC     ");
  int kraobs = 0, kdecobs = 0;
  if (s.job.pgmark == Mode::mosaic) {
    kraobs = need(s, "RA-OBS  ");
    kdecobs = need(s, "DEC-OBS ");
    need(s, "CCD_NO: ");
  }

  int k = mosaic::card_find(frame.head, "SKYADU  ");
  frame.sky = k ? mosaic::red::real_value(frame.head, k).value_or(0) : 0;
  // Data of 16 bits less a bias cannot show a sky beyond 65535 either way: such
  // a card is no sky level, and the level is measured from the image instead.
  if (!(std::fabs(frame.sky) <= 65535)) {
    std::fprintf(stderr, "astrofit: %s: SKYADU %s is no sky level; measured from the image\n",
                 s.job.f1.c_str(), value_text(s, k).c_str());
    frame.sky = 0;
  }

  // A date or time that is not a real one would give a wrong epoch, sidereal
  // time and airmass: the frame is refused.
  const std::string dtext = value_text(s, kdate);
  auto date = mosaic::real_obs_date(dtext);
  if (!date)
    throw Finish{"astrofit: " + s.job.f1 + ": DATE-OBS " + dtext +
                     " is not a date from 1901 to 2099; file left untouched\n",
                 1};
  frame.iy = date->y;
  frame.im = date->m;
  frame.id = date->d;

  double start = 0;
  if (!start_time(s, ktime, start))
    throw Finish{"astrofit: " + s.job.f1 + ": " +
                     mosaic::card_text(frame.head, ktime, 1, mosaic::red::kKeyLen) + " " +
                     value_text(s, ktime) + " is not a time of day; file left untouched\n",
                 1};
  frame.ut = start + t / 7200.0;

  const bool on_mosaic = mosaic::is_mosaic(frame.n, frame.n2);
  double lon = on_mosaic ? -7.440029629629629 : 7.838428888888888;
  double lat = on_mosaic ? 31.962916666666665 : 40.39333333333333;
  double g = 1.0027379093 * (astro::fjd(frame.iy, frame.im, frame.id) - astro::fjd(1992, 12, 31)) +
             0.2768541134259259;
  frame.s0 = 1.0027379093 * frame.ut + 24.0 * (g - (int)g) + lon;

  double r = astro::pointing_card(frame.head, kra, astro::kFitHours);
  double dec = astro::pointing_card(frame.head, kdec, astro::kFitDegrees);

  k = mosaic::card_find(frame.head, "EPOCH   ");
  if (!k) throw report_end("I cannot found EPOCH !!!\n");
  // The whole value, in any form a number takes in a card ("D" exponent
  // included): read in part ("2000.0" from its third column) it would be
  // another epoch.
  const int slash = mosaic::red::comment_col(frame.head, k);
  const int len = (slash ? slash : mosaic::kCardLen + 1) - mosaic::red::kValueCol;
  std::string text = mosaic::card_text(frame.head, k, mosaic::red::kValueCol, len);
  text.erase(text.find_last_not_of(' ') + 1);
  text.erase(0, text.find_first_not_of(' '));
  std::string why;
  constexpr mosaic::Quantity epoch_card{mosaic::kEpoch.lo, mosaic::kEpoch.hi, mosaic::card_number};
  const auto epoch = mosaic::read_value(text, "EPOCH", epoch_card, &why);
  if (!epoch) throw Finish{"astrofit: " + s.job.f1 + ": " + why + "; file left untouched\n", 1};
  frame.epoch = *epoch;
  astro::astprs2(r, dec, frame.epoch, &frame.a_c, &frame.d_c, 2000.0);

  if (s.job.pgmark == Mode::mosaic) {
    frame.a_c = astro::pointing_card(frame.head, kraobs, astro::kFitHours) + s.job.dra / 900.0;
    frame.d_c = astro::pointing_card(frame.head, kdecobs, astro::kFitDegrees) + s.job.dde / 60.0;
  }

  frame.iturn = on_mosaic ? kTypeMosaic : kTypeOther;
  k = mosaic::card_find(frame.head, "INSTRUME");
  if (k) {
    for (char ch : mosaic::card_text(frame.head, k, mosaic::red::kTypeCol, mosaic::red::kTypeLen)) {
      if (ch == '8') frame.iturn = kTypeMosaic;
      if (ch == '6' || ch == '7') frame.iturn = kType6;
      if (ch == '4') frame.iturn = kType4;
      if (ch == '5') frame.iturn = kType5;
    }
  }
  // A type-8 frame of another size has no width of its own: it gets the mosaic's.
  frame.w_de = 30;
  if (turned(frame.iturn)) frame.w_de = 58.0 * frame.n / 2048;
  if (on_mosaic) frame.w_de = 30;
  if (frame.iturn == kType6) frame.w_de = 90.0 * frame.n / 4096;
  frame.sphi = std::sin(lat * astro::cy);
  frame.cphi = std::cos(lat * astro::cy);
}

}  // namespace astrofit
