// The search paths of the calibration, run in-process on generated frames with
// a stand-in extractor that hands over a chosen source list.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <random>

#include "astrofit.h"
#include "fixture.h"

namespace fs = std::filesystem;
using astro::cx;
using astro::cy;

namespace {

struct Result {
  std::string out;
  int status = 0;
};

class Scene {
 public:
  // Truth: the tangent point lies off the header pointing (05:30, +30) by
  // (dra, dde) arcminutes, RA as an angle of right ascension.
  explicit Scene(double dra, double dde, unsigned seed = 7) {
    dir_ = fs::temp_directory_path() / ("astrofit_search_" + std::to_string(::getpid()) + "_" +
                                        std::to_string(counter_++));
    fs::create_directories(dir_);
    old_ = fs::current_path();
    fs::current_path(dir_);
    path_ = std::getenv("PATH") ? std::getenv("PATH") : "";
    setenv("PATH", (fix::standin((dir_ / "bin").string()) + ":" + path_).c_str(), 1);
    truth = fix::mosaic_plate(5.5 + dra / 900, 30 + dde / 60);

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
    s->catdir = (dir_ / "cat").string();
    s->confdir = std::string(SOURCE_DIR) + "/config";
    testing::internal::CaptureStdout();
    Result r;
    r.status = astrofit::run(*s, (int)argv.size(), argv.data());
    std::fflush(stdout);
    r.out = testing::internal::GetCapturedStdout();
    after = fix::read_file(name);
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

  std::array<double, 8> truth;
  fix::Frame frame;
  std::string name = "e5534.0045_2.fit";
  std::string image, before, after;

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
  astrofit::run(s2, 2, argv.data());
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "\tcoordinating already done !\n");
  EXPECT_EQ(fix::read_file(sc.name), first);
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
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(Scene::count(r.out, "ccd_star:30  starmap_star:"), 2 * 37) << r.out;
  EXPECT_EQ(r.out.substr(r.out.size() - 20), "fail coording *****\n");
  EXPECT_EQ(r.out.find("re_write"), std::string::npos);
  EXPECT_EQ(sc.after, sc.before);
}

}  // namespace
