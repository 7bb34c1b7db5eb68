// The search paths of the calibration, run in-process on generated frames with
// a stand-in extractor that hands over a chosen source list.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <sstream>

#include "astrofit/astrofit.h"
#include "fixture.h"

namespace fs = std::filesystem;
using astro::cx;
using astro::cy;

namespace {

struct Result {
  std::string out;
  int status = 0;
};

struct Opts {
  bool mosaic = false;  // mosaic pointing mode: the start takes the CCD's offset
  double ra = 5.5, dec = 30;
  std::string ra_text = "05:30:00.00", dec_text = "+30:00:00.0";
  char ccd = '2';
  unsigned seed = 7;
};

// The starting tangent point as the search takes it in mosaic mode.
void ccd_start(char ccd, double& ra, double& dec) {
  double cd = std::cos(dec * cy);
  float t1 = (float)(0.018557 / cd), t2 = 0.26568899f, t3 = (float)(0.0003694444444444445 / cd),
        t4 = 0.0075f;
  if (ccd == '1') ra += (float)(t1 + t3), dec += (float)(t2 - t4);
  if (ccd == '2') ra += t1, dec -= t2;
  if (ccd == '3') ra -= t1, dec += t2;
  if (ccd == '4') ra -= (float)(t1 + t3), dec -= (float)(t2 - t4);
}

class Scene {
 public:
  // Truth: the tangent point lies off the starting point of the search by
  // (dra, dde) arcminutes, RA as an angle of right ascension.
  explicit Scene(double dra, double dde, Opts o = Opts{}) {
    unsigned seed = o.seed;
    dir_ = fs::temp_directory_path() /
           ("astrofit_search_" + std::to_string(::getpid()) + "_" + std::to_string(counter_++));
    fs::create_directories(dir_);
    old_ = fs::current_path();
    fs::current_path(dir_);
    path_ = std::getenv("PATH") ? std::getenv("PATH") : "";
    setenv("PATH", (fix::standin((dir_ / "bin").string()) + ":" + path_).c_str(), 1);
    start_ra = o.ra;
    start_dec = o.dec;
    if (o.mosaic) ccd_start(o.ccd, start_ra, start_dec);
    truth = fix::mosaic_plate(start_ra + dra / 900, start_dec + dde / 60);
    frame.ra = o.ra_text;
    frame.dec = o.dec_text;
    frame.ccd = o.ccd;

    // Bright stars spread with a minimum spacing, then fainter ones anywhere.
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> ux(150, 3940), uy(150, 3880);
    std::normal_distribution<double> noise(0, 0.03);
    std::vector<std::array<double, 3>> px;
    while (px.size() < 30) {
      double x = ux(rng), y = uy(rng);
      bool ok = true;
      for (auto& p : px) ok = ok && std::hypot(p[0] - x, p[1] - y) > 450;
      if (ok) px.push_back({x, y, 10.0 + 0.05 * px.size()});
    }
    while (px.size() < 110) px.push_back({ux(rng), uy(rng), 14.0 + 0.01 * px.size()});
    std::vector<fix::Star> cat;
    std::vector<std::array<double, 3>> src;
    for (auto& p : px) {
      fix::Star s{0, 0, p[2]};
      fix::sky_of(truth, p[0], p[1], s.ra, s.dec);
      cat.push_back(s);
      src.push_back({p[2], p[0] + noise(rng), p[1] + noise(rng)});
      frame.stars.push_back({p[0], p[1], std::pow(10, 0.4 * (25 - p[2]))});
    }
    fix::write_catalog("cat", cat);
    fix::write_file("chosen.cat", fix::catalogue_lines(src));
  }
  ~Scene() {
    setenv("PATH", path_.c_str(), 1);
    fs::current_path(old_);
    fs::remove_all(dir_);
  }

  Result run(std::vector<std::string> args) {
    image = frame.write(name);
    before = fix::read_file(name);
    std::vector<char*> argv{const_cast<char*>("astrofit")};
    for (auto& a : args) argv.push_back(a.data());
    auto s = std::make_unique<astrofit::Astrofit>();
    s->build = build;
    s->catdir = (dir_ / "cat").string();
    s->confdir = std::string(SOURCE_DIR) + "/config";
    unsetenv("DISPLAY");  // a forced match plot must not wait on a real screen
    testing::internal::CaptureStdout();
    Result r;
    r.status = astrofit::run(*s, (int)argv.size(), argv.data());
    std::fflush(stdout);
    r.out = testing::internal::GetCapturedStdout();
    after = fix::read_file(name);
    state = std::move(s);
    return r;
  }

  double cardvalue(int k) const {
    return std::strtod(after.substr((k - 1) * 80 + 10, 20).c_str(), nullptr);
  }

  // Distance of A87, A88 from the true tangent point... of the frame centre
  // pixel, in arcseconds (A87, A88 are re-centred on the frame centre).
  double centre_error() const {
    double ra, de;
    fix::sky_of(truth, 2048, 2016, ra, de);
    double a87 = cardvalue(41), a88 = cardvalue(42);
    double dra = std::remainder(a87 - ra * cx, 2 * M_PI) * std::cos(a88);
    return std::hypot(dra, a88 - de * cy) / cy * 3600;
  }

  static int count(const std::string& s, const std::string& what) {
    int c = 0;
    for (size_t p = s.find(what); p != std::string::npos; p = s.find(what, p + 1)) ++c;
    return c;
  }

  // The shift the mosaic mode must report: frame centre minus start, arcmin.
  void expected_shift(double& sra, double& sde) const {
    double ra, de;
    fix::sky_of(truth, 2048, 2016, ra, de);
    sra = std::remainder(ra - start_ra, 24) * 900;
    sde = (de - start_dec) * 60;
  }

  // The expected shift as printed with fmt (two "%6.1lf" fields).
  std::string shift_text(const char* fmt) const {
    double sra, sde;
    expected_shift(sra, sde);
    char t[64];
    std::snprintf(t, sizeof t, fmt, sra, sde);
    return t;
  }

  std::array<double, 8> truth;
  double start_ra = 0, start_dec = 0;
  fix::Frame frame;
  std::string name = "e5534.0045_2.fit";
  std::string image, before, after;
  std::unique_ptr<astrofit::Astrofit> state;  // of the last run
  astrofit::Build build;                      // astrofit's unless a test sets the second build

 private:
  static inline int counter_ = 0;
  fs::path dir_, old_;
  std::string path_;
};

TEST(Search, AttemptOneMatchesWithoutAutoShift) {
  Scene sc(0, 0);
  Result r = sc.run({sc.name, "!"});
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(Scene::count(r.out, "Auto shift"), 0) << r.out;
  EXPECT_EQ(Scene::count(r.out, "ccd_star:30  starmap_star:30"), 1) << r.out;
  EXPECT_NE(r.out.find("ccd_star:110  starmap_star:110"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find(" re_write fits head !\n"), std::string::npos);
  EXPECT_LT(sc.centre_error(), 0.2);
  // The extractor got the frame's name as its only argument.
  EXPECT_EQ(fix::read_file("sex.args"), sc.name + "\n");
  // Image bytes unchanged; header free of zero bytes; A82 comment counts the stars.
  EXPECT_TRUE(sc.after.compare(5760, std::string::npos, sc.image) == 0);
  EXPECT_EQ(sc.after.substr(0, 5760).find('\0'), std::string::npos);
  EXPECT_EQ(sc.after.substr(35 * 80 + 30, 22), " / matched star:   110");

  // Run again without a mode: nothing to do, nothing changed.
  std::string first = fix::read_file(sc.name);
  std::vector<char*> argv{const_cast<char*>("astrofit"), sc.name.data()};
  astrofit::Astrofit s2;
  testing::internal::CaptureStdout();
  EXPECT_EQ(astrofit::run(s2, 2, argv.data()), 0);  // nothing to do is no failure
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "\tcoordinating already done !\n");
  EXPECT_EQ(fix::read_file(sc.name), first);
}

// A mode on a calibrated file refits from its stored constants, no search.
TEST(Search, RecalibrationStartsFromTheStoredConstants) {
  Scene sc(0, 0);
  ASSERT_EQ(sc.run({sc.name, "!"}).status, 0);
  std::string calibrated = sc.after;
  std::vector<char*> argv{const_cast<char*>("astrofit"), sc.name.data(), const_cast<char*>("!")};
  auto s = std::make_unique<astrofit::Astrofit>();
  s->catdir = "cat";
  s->confdir = std::string(SOURCE_DIR) + "/config";
  testing::internal::CaptureStdout();
  EXPECT_EQ(astrofit::run(*s, 3, argv.data()), 0);
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(out.find("type: 0"), std::string::npos) << out;
  EXPECT_EQ(Scene::count(out, "ccd_star:"), 1) << out;
  sc.after = fix::read_file(sc.name);
  EXPECT_LT(sc.centre_error(), 0.2);

  // Stored constants that would run past the 72 cards: refused, file untouched.
  std::string h = calibrated;
  h.replace(67 * 80, 8, "A81     ");
  h.replace(34 * 80, 8, "X81     ");
  fix::write_file(sc.name, h);
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  EXPECT_EQ(astrofit::run(*s, 3, argv.data()), 1);
  testing::internal::GetCapturedStdout();
  EXPECT_NE(testing::internal::GetCapturedStderr().find("A81 to A88"), std::string::npos);
  EXPECT_TRUE(fix::read_file(sc.name) == h);
}

TEST(Search, AutoShiftCarriesTheFirstAttempt) {
  Scene sc(1.0, -0.5);
  Result r = sc.run({sc.name, "!"});
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(Scene::count(r.out, " Auto shift "), 1) << r.out;
  EXPECT_EQ(Scene::count(r.out, "ccd_star:30  starmap_star:30"), 2) << r.out;
  EXPECT_LT(sc.centre_error(), 0.2);
}

TEST(Search, GridFindsAFarOffset) {
  Scene sc(5.6, 0.0);
  Result r = sc.run({sc.name, "!"});
  EXPECT_EQ(r.status, 0) << r.out;
  // Attempts 1 to 3 and at least one grid point went by.
  EXPECT_GT(Scene::count(r.out, "ccd_star:30  starmap_star:30"), 6) << r.out;
  EXPECT_LT(sc.centre_error(), 0.2) << r.out;
}

TEST(Search, NoMatchAfterAllAttemptsLeavesTheFileAlone) {
  Scene sc(25, 0);
  Result r = sc.run({sc.name, "!"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(Scene::count(r.out, "ccd_star:30  starmap_star:"), 2 * 37) << r.out;
  EXPECT_EQ(r.out.substr(r.out.size() - 20), "fail coording *****\n");
  EXPECT_EQ(r.out.find("re_write"), std::string::npos);
  EXPECT_EQ(sc.after, sc.before);
}

TEST(Search, MosaicModeStoresTheShiftWithTheCommandLineOffsets) {
  Scene sc(1.0, -0.5, Opts{.mosaic = true});
  fix::write_file("shift.tav", "  -7.0   7.0\n");
  // 0.5 arcmin of RA on the command line moves the start towards the truth.
  Result r = sc.run({sc.name, "%", "0.5", "0"});
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_LT(sc.centre_error(), 0.2);
  double sra, sde;
  sc.expected_shift(sra, sde);
  char want[64];
  std::snprintf(want, sizeof want, "shift:%6.1lf%6.1lf   (arcmin)\n", sra - 0.5, sde);
  EXPECT_NE(r.out.find(want), std::string::npos) << r.out;
  std::snprintf(want, sizeof want, "%6.1lf%6.1lf\n", sra, sde);
  EXPECT_EQ(fix::read_file("shift.tav"), want);
}

// The shift is written before the header: one that cannot be written (a folder
// or a FIFO under its name, left as it is) ends the run with the frame as it was.
TEST(Search, MosaicShiftThatCannotBeWrittenLeavesTheFrame) {
  for (const bool folder : {true, false}) {
    SCOPED_TRACE(folder ? "folder" : "FIFO");
    Scene sc(1.0, -0.5, Opts{.mosaic = true});
    if (folder)
      fs::create_directory("shift.tav");
    else
      ASSERT_EQ(mkfifo("shift.tav", 0644), 0);
    testing::internal::CaptureStderr();
    Result r = sc.run({sc.name, "%"});
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find("shift:"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("re_write"), std::string::npos) << r.out;
    EXPECT_EQ(sc.after, sc.before);
    EXPECT_NE(
        err.find("astrofit: shift.tav could not be written; " + sc.name + " left untouched\n"),
        std::string::npos)
        << err;
    EXPECT_EQ(fs::status("shift.tav").type(),
              folder ? fs::file_type::directory : fs::file_type::fifo);
  }
}

// The CCD offsets are rounded to single precision once, from the cosine in
// double: at -0.1 arcmin from +30 a single-precision cosine rounds t1 apart.
TEST(Search, MosaicStartTakesTheCcdOffsetFromTheDoubleCosine) {
  Scene sc(0.0, 0.0, Opts{.mosaic = true, .dec = 30 - 0.1 / 60});
  Result r = sc.run({sc.name, "%", "0", "-0.1"});
  EXPECT_EQ(r.status, 0) << r.out;
  double dec = 30 + (double)-0.1f / 60;
  float t1 = (float)(0.018557 / std::cos(dec * cy));
  EXPECT_EQ(sc.state->fit.oldac, (5.5 + t1) * cx);
  EXPECT_EQ(sc.state->fit.olddc, (dec - 0.26568899f) * cy);
}

TEST(Search, MosaicModeFallsBackOnTheOffsetFile) {
  Scene sc(8.0, 0.0, Opts{.mosaic = true});
  fix::write_file("shift.tav", "   8.0   0.0\n");
  Result r = sc.run({sc.name, "%"});
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find(" shift.tav  8.0  0.0 readin !   "), std::string::npos) << r.out;
  EXPECT_LT(sc.centre_error(), 0.2);
  // Read in this run: left as it was.
  EXPECT_EQ(fix::read_file("shift.tav"), "   8.0   0.0\n");
}

// Just east of 0 h the start of CCD 3 lies west of it: the stored shift is the
// small difference, not a whole turn of right ascension.
TEST(Search, MosaicShiftAcrossZeroHours) {
  Scene sc(0.4, 0.2,
           Opts{.mosaic = true,
                .ra = 30 / 3600.0,
                .dec = 20,
                .ra_text = "00:00:30.00",
                .dec_text = "+20:00:00.0",
                .ccd = '3'});
  ASSERT_LT(sc.start_ra, 0);
  Result r = sc.run({sc.name, "%"});
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_LT(sc.centre_error(), 0.2);
  double sra, sde;
  sc.expected_shift(sra, sde);
  char want[64];
  std::snprintf(want, sizeof want, "%6.1lf%6.1lf\n", sra, sde);
  EXPECT_EQ(fix::read_file("shift.tav"), want);
  EXPECT_LT(std::fabs(sra), 1.0);
}

// Six arguments: one match at 15 pixels, no final fit, written whatever it is.
TEST(Search, ForcedModeWritesItsFirstFit) {
  Scene sc(30, 0, Opts{.mosaic = true});
  Result r = sc.run({sc.name, "%", "0", "0", "!", "!"});
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(Scene::count(r.out, "ccd_star:"), 1) << r.out;
  EXPECT_NE(r.out.find(" re_write fits head !\n"), std::string::npos);
  EXPECT_EQ(sc.after.substr(34 * 80, 10), "A81     = ");
}

// The frame cannot be opened for writing when the header is rewritten (a folder has taken
// its name while the extractor ran: no privilege opens that, not even root's).
TEST(Search, FailedHeaderWriteIsReported) {
  Scene sc(0, 0);
  sc.frame.write(sc.name);
  fix::write_file("bin/sex",
                  "#!/bin/sh\n"
                  "cp chosen.cat test.cat && mv \"$1\" \"$1.away\" && mkdir \"$1\"\n");
  std::vector<char*> argv{const_cast<char*>("astrofit"), sc.name.data(), const_cast<char*>("!")};
  auto s = std::make_unique<astrofit::Astrofit>();
  s->catdir = "cat";
  s->confdir = std::string(SOURCE_DIR) + "/config";
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  int status = astrofit::run(*s, 3, argv.data());
  std::string out = testing::internal::GetCapturedStdout();
  std::string err = testing::internal::GetCapturedStderr();
  ASSERT_TRUE(fs::is_directory(sc.name)) << out << err;  // the extractor did run
  EXPECT_EQ(status, 1);
  EXPECT_EQ(out.find("re_write"), std::string::npos) << out;
  EXPECT_NE(err.find("header could not be rewritten"), std::string::npos) << out << err;
}

// A catalogue without its zone index or reddening map, or with either cut short,
// ends the run with the reason on standard output and status 1, the frame untouched.
TEST(Search, CatalogueFilesMissingOrShortEndTheRun) {
  struct Case {
    const char* file;
    long keep;  // bytes left; -1: the file removed
    const char* told;
  } cases[] = {
      {"starmapindex2.unf", -1, "/cat/starmapindex2.unf not found !\n"},
      {"starmapindex2.unf", 1000, "/cat/starmapindex2.unf is too short !\n"},
      {"burstein.red", -1, "burstein.red not found !\n"},
      {"burstein.red", 902400, "burstein.red cannot be read !\n"},  // no caps
  };
  for (const auto& c : cases) {
    // galactic latitude 82: the map's northern cap
    Scene sc(0, 0, Opts{.ra = 12, .ra_text = "12:00:00.00"});
    const std::string path = std::string("cat/") + c.file;
    if (c.keep < 0)
      fs::remove(path);
    else
      fs::resize_file(path, c.keep);
    Result r = sc.run({sc.name, "!"});
    EXPECT_EQ(r.status, 1) << c.told;
    EXPECT_TRUE(r.out.ends_with(c.told)) << r.out;
    EXPECT_EQ(sc.after, sc.before) << c.told;
  }
}

// The second build given the file alone: mosaic pointing mode with zero offsets, a match at
// attempt 1, the list of fitted stars, and the shift file holding the shift alone.
TEST(SecondBuild, FileAloneRunsTheMosaicModeAndListsTheFittedStars) {
  Scene sc(0.3, -0.2, Opts{.mosaic = true});
  sc.build = astrofit::second_build();
  fix::write_file("shift.tav", "  -7.0   7.0\n");
  Result r = sc.run({sc.name});
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(sc.state->job.pgmark, astrofit::Mode::mosaic);
  EXPECT_EQ(Scene::count(r.out, "ccd_star:99  starmap_star:99\n"), 1) << r.out;
  EXPECT_EQ(Scene::count(r.out, "Auto shift"), 0) << r.out;
  EXPECT_NE(r.out.find("SKY:"), std::string::npos) << r.out;
  EXPECT_LT(sc.centre_error(), 0.2);
  EXPECT_EQ(fix::read_file("shift.tav"), sc.shift_text("%6.1lf%6.1lf\n"));

  // One line per used star of the final fit, after the image size.
  std::istringstream list(fix::read_file("wcs.coo"));
  std::string line;
  std::getline(list, line);
  EXPECT_EQ(line, "# 4096*4032");
  int lines = 0;
  while (std::getline(list, line)) {
    double x, y, m;
    ASSERT_EQ(std::sscanf(line.c_str(), "%lf %lf %lf", &x, &y, &m), 3) << line;
    char again[64];
    std::snprintf(again, sizeof again, "%8.3lf %8.3lf %5.2lf", x, y, m);
    EXPECT_EQ(line, again);
    ++lines;
  }
  EXPECT_EQ(lines, sc.state->fit.match);
  EXPECT_NE(r.out.find("By using " + std::to_string(lines) + " stars"), std::string::npos);
  EXPECT_GT(lines, 100);

  // astrofit given the same single argument runs in plot mode.
  Scene plain(0.3, -0.2, Opts{.mosaic = true});
  plain.run({plain.name});
  EXPECT_EQ(plain.state->job.pgmark, astrofit::Mode::plot);
}

TEST(SecondBuild, NoMatchInThreeAttemptsWritesNothing) {
  Scene sc(25, 0, Opts{.mosaic = true});
  sc.build = astrofit::second_build();
  Result r = sc.run({sc.name});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(Scene::count(r.out, "ccd_star:99  starmap_star:"), 3) << r.out;
  EXPECT_EQ(Scene::count(r.out, "Auto shift"), 3) << r.out;
  EXPECT_EQ(r.out.substr(r.out.size() - 20), "fail coording *****\n");
  EXPECT_FALSE(fs::exists("wcs.coo"));
  EXPECT_FALSE(fs::exists("shift.tav"));
  EXPECT_EQ(sc.after, sc.before);
}

// After the second attempt the offset file moves the tangent point from the base; the base stays
// (so the shift reported is the whole offset) and the file is left as it was.
TEST(SecondBuild, OffsetFileAfterTheSecondAttempt) {
  Scene sc(8.0, 0.0, Opts{.mosaic = true});
  sc.build = astrofit::second_build();
  fix::write_file("shift.tav", "   8.0   0.0\n");
  Result r = sc.run({sc.name, "%", "0", "0", "!", "!"});  // a sixth argument changes nothing
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(Scene::count(r.out, "ccd_star:99  starmap_star:"), 3) << r.out;
  EXPECT_EQ(Scene::count(r.out, " shift.tav  8.0  0.0 readin !   "), 1) << r.out;
  EXPECT_NE(r.out.find("ccd_star:110  starmap_star:"), std::string::npos) << r.out;
  EXPECT_LT(sc.centre_error(), 0.2);
  EXPECT_NE(r.out.find(sc.shift_text("shift:%6.1lf%6.1lf   (arcmin)\n")), std::string::npos)
      << r.out;
  EXPECT_EQ(fix::read_file("shift.tav"), "   8.0   0.0\n");
  EXPECT_TRUE(fs::exists("wcs.coo"));
}

TEST(SecondBuild, Banner) {
  astrofit::Astrofit s;
  s.build = astrofit::second_build();
  std::vector<char*> argv{const_cast<char*>("astrofit0")};
  testing::internal::CaptureStdout();
  EXPECT_EQ(astrofit::run(s, 1, argv.data()), 0);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "\n\tusage: astrofit filename [!,%] [+Dra +Dde 1]\n\n\n\t get each center\n"
            "\n\t mark % ,for tav_data. read key of RA-OBS..\n"
            "\n\t Dra.Dde in arcmin, for TAV adjusted\n\n\t after %, astrofit p*_? !   then work\n"
            "\n\t astrofit p*_? % +n.0 -n.0      n in arcmin\n"
            "\n\t astrofit p*_? % +n.0 -n.0 1    force display\n\n");
}

}  // namespace
