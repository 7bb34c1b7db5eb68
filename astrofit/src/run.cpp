// Order of the calibration steps for one reduced CCD file.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>

#include <mosaic/numbers.h>

#include "astrofit/astrofit.h"

namespace astrofit {

using astro::cx;
using astro::cy;
using astro::pi;

const char kUsage[] =
    "\n\tusage: astrofit filename [!,%] [+Dra +Dde 1]\n\n"
    "\n\t get coord of real center\n"
    "\n\t mark % ,for tav_data. read key of RA-OBS.."
    "\n\t Dra.Dde in arcmin, for TAV adjusted"
    "\n\t if err large, you can edit shift.tav"
    "\n\t sample:  -12.7 0.4\n"
    "\n\t after %, astrofit p*_? !   then work"
    "\n\t astrofit p*_? % +n -n      n in arcmin"
    "\n\t astrofit p*_? % +n -n 1    force display"
    "\n\t astrofit p*_? % +n -n ! !  force write_down\n\n";

const char kUsage0[] =
    "\n\tusage: astrofit filename [!,%] [+Dra +Dde 1]\n\n"
    "\n\t get each center\n"
    "\n\t mark % ,for tav_data. read key of RA-OBS..\n"
    "\n\t Dra.Dde in arcmin, for TAV adjusted\n"
    "\n\t after %, astrofit p*_? !   then work\n"
    "\n\t astrofit p*_? % +n.0 -n.0      n in arcmin\n"
    "\n\t astrofit p*_? % +n.0 -n.0 1    force display\n\n";

void plate_sky(const Astrofit& s, double x, double y, double* ra, double* dec) {
  const auto& a = s.fit.a8;
  double xi = a[0] * x + a[2] * y + a[4];
  double eta = a[1] * x + a[3] * y + a[5];
  double r, d;
  astro::astand(a[6], a[7], xi, eta, &r, &d);
  *ra = r / cx;
  *dec = d / cy;
}

CentrePixel centre_pixel(const Astrofit& s) {
  const bool turned = astrofit::turned(s.frame.iturn);
  CentrePixel c;
  c.ref_x = turned ? (s.frame.n + 1) / 2.0 : s.frame.n / 2.0;
  c.ref_y = turned ? (s.frame.n2 + 1) / 2.0 : s.frame.n2 / 2.0;
  c.fit_x = static_cast<int>(c.ref_x);
  c.fit_y = static_cast<int>(c.ref_y);
  c.frame_x = s.frame.n / 2;
  c.frame_y = s.frame.n2 / 2;
  return c;
}

void centre(const Astrofit& s, Frame& frame) {
  const CentrePixel c = centre_pixel(s);
  plate_sky(s, c.frame_x, c.frame_y, &frame.a_c, &frame.d_c);
}

// Angle difference reduced into (-pi, pi].
static double wrap(double d) {
  d = std::remainder(d, 2 * pi);
  return d <= -pi ? d + 2 * pi : d;
}

// A command-line offset in arcminutes.
static float offset_arg(const Astrofit& s, const char* arg, const char* name) {
  std::string why;
  const auto v = mosaic::read_value(arg, name, kShift, &why);
  if (!v) throw Finish{std::string(s.build.name) + ": " + why + "; file left untouched\n", 1};
  return static_cast<float>(*v);
}

static int calibrate(Astrofit& s, int argc, char** argv) {
  s.job.iac = argc;
  s.job.f1 = mosaic::fit_name(argv[1], mosaic::FitArg::dotted);
  auto f = std::make_unique<mosaic::InFile>(s.job.f1);
  if (!f->ok()) {
    std::printf("\t%s file not found!\n", s.job.f1.c_str());
    return 1;
  }
  s.job.idate = mosaic::later_night(mosaic::night_number(s.job.f1)) ? 1 : 0;

  readhead(s, s.frame, *f);
  s.job.itype = mosaic::card_find(s.frame.head, "A81     ") ? kCalibrated : kNewFrame;
  if (argc > 2) {
    if (s.job.itype == kCalibrated) s.job.itype = kRefit;
    s.job.pgmark = mode_of(argv[2][0]);
  } else if (s.build.mosaic_default) {
    s.job.pgmark = Mode::mosaic;
  }
  if (s.job.pgmark == Mode::mosaic) {
    if (argc > 3) s.job.dra = offset_arg(s, argv[3], "Dra");
    if (argc > 4) s.job.dde = offset_arg(s, argv[4], "Dde");
    if (argc > 5) s.job.ipic = 1;
  }
  if (s.job.itype == kCalibrated) {
    std::printf("\tcoordinating already done !\n");
    return 0;
  }
  // Without a display the plotting library would complain at every match of
  // the search; one line now, before the extractor runs. The forced write-down
  // ("%" with a sixth argument, its fifth the display flag only by position) is
  // after the cards, not the plot: it goes on without it.
  if (plots(s) && s.display) {
    const std::string why = s.display();
    if (!why.empty() && s.job.pgmark == Mode::mosaic && s.job.iac > 6) {
      std::fprintf(stderr, "%s: the match plot needs an X display: %s; going on without it\n",
                   s.build.name, why.c_str());
      s.job.ipic = 0;
    } else if (!why.empty()) {
      throw Finish{"astrofit: the match plot needs an X display: " + why +
                       " (give \"!\" for no plot, or \"%\" for a mosaic CCD file); " + s.job.f1 +
                       " left untouched\n",
                   1};
    }
  }
  // The extractor splits its argument at blanks, commas, semicolons, equals
  // signs and quotes, reads "[" as an extension and a leading "-" as an
  // option: it would look for other files.
  if (s.job.f1.find_first_of(" \t\n\v\f\r,;=\"[") != std::string::npos || s.job.f1[0] == '-')
    throw Finish{"astrofit: \"" + s.job.f1 +
                     "\": the source extractor would not take it as one file name (blanks, "
                     "any of , ; = \" [ or a leading -); rename the file; file left untouched\n",
                 1};
  // A stored solution is read from the eight cards that start at A81.
  if (s.job.itype == kRefit && s.job.pgmark != Mode::mosaic &&
      mosaic::card_find(s.frame.head, "A81     ") + 7 > mosaic::kCards)
    throw Finish{"astrofit: " + s.job.f1 +
                     ": A81 to A88 cards do not fit in the header; file left untouched\n",
                 1};

  getpar(s, s.frame);
  readimage(s, s.frame);
  f.reset();

  std::printf("wait, auto match stars. Now, pick out CCD stars\n");
  int count = 0;
  getstar(s, s.ccd, count);
  main_job(s, s.catalog, s.fit);
  centre(s, s.frame);
  sky_seeing(s, s.frame);
  blank_cards(s, s.frame);
  put_a8(s, s.frame);

  if (s.job.pgmark == Mode::mosaic) {
    // From a base beyond a pole (a CCD's offset from a pointing near it) the fit's
    // centre is the same point seen from the other side: compare it as such.
    double fa = s.fit.a8[6], fd = s.fit.a8[7];
    if (std::fabs(s.fit.olddc) > pi / 2) {
      fa += pi;
      fd = std::copysign(pi, s.fit.olddc) - fd;
    }
    const double sra = wrap(fa - s.fit.oldac) / cy * 60;
    const double sde = (fd - s.fit.olddc) / cy * 60;
    std::printf("shift:%6.1lf%6.1lf   (arcmin)\n", sra, sde);
    // Before the header: a run that ends 0 has written both, and one whose
    // shift cannot be written leaves the frame as it was.
    if (!s.fit.pgread) {
      bool ok = s.build.shift_adds_offsets ? write_shift(s.job.dra + sra, s.job.dde + sde)
                                           : write_shift(sra, sde);
      if (!ok)
        throw Finish{"astrofit: shift.tav could not be written; " + s.job.f1 + " left untouched\n",
                     1};
    }
  }
  put_xmass(s, s.frame);
  put_moon(s, s.frame);
  put_ds9(s, s.frame);
  rewrite_head(s, s.frame);
  return 0;
}

int run(Astrofit& s, int argc, char** argv) {
  if (argc < 2) {
    std::fputs(s.build.usage, stdout);
    return 0;
  }
  try {
    return calibrate(s, argc, argv);
  } catch (const Finish& e) {
    std::fflush(stdout);
    std::fputs(e.text.c_str(), e.on_stdout ? stdout : stderr);
    return e.status;
  }
}

}  // namespace astrofit
