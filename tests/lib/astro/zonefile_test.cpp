// The zone reader every catalogue shares: windows over a sorted zone file
// from any index entry not above the true one, the index file's short and
// missing cases, and a missing zone file under each rule.
#include <astro/zonefile.h>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "tmpdir.h"

namespace {

using namespace astro;

// Records of one double, the right ascension in hours: 0, 0.05, ... 23.95.
class Zone : public InTmpDir {
 protected:
  std::vector<double> ras;
  void SetUp() override {
    InTmpDir::SetUp();
    for (int k = 0; k < 480; ++k) ras.push_back(k * 0.05);
    write_file("zone", std::vector<char>(reinterpret_cast<const char*>(ras.data()),
                                         reinterpret_cast<const char*>(ras.data() + ras.size())));
  }
  static double ra_of(const unsigned char* p) {
    double v;
    std::memcpy(&v, p, sizeof v);
    return v;
  }
  // Numbers (from 1) visited, after checking that each comes with its own right ascension.
  std::vector<long> read(ZoneWindow w) {
    std::vector<long> got;
    ZoneFile f;
    EXPECT_TRUE(f.open("zone", sizeof(double)));
    read_window(f, w, ra_of, [&](const unsigned char* p, long n, double ra) {
      EXPECT_EQ(ra, ra_of(p));
      EXPECT_EQ(ra, ras[n - 1]);
      got.push_back(n);
    });
    return got;
  }
  // The window's records in reading order: from lo up, then those past 0 h.
  std::vector<long> expected(double lo, double hi) const {
    std::vector<long> want;
    for (std::size_t i = 0; i < ras.size(); ++i)
      if (ras[i] >= lo && ras[i] <= hi) want.push_back(static_cast<long>(i) + 1);
    if (hi - lo < 24)
      for (std::size_t i = 0; i < ras.size(); ++i)
        if (ras[i] >= lo - 24 && ras[i] <= hi - 24) want.push_back(static_cast<long>(i) + 1);
    return want;
  }
};

TEST_F(Zone, WindowsFromAnyEntryNotAboveTheTrueOne) {
  struct Case {
    double lo, hi;
  } cases[] = {
      {4.99, 5.51},           // inside the circle
      {23.82, 24.21},         // across 0 h: 23.85 .. 23.95, then 0 .. 0.2
      {23.88, 23.99},         // up to the end: the restart ends at the first record
      {0, 24},                // every right ascension: the record at 0 h once
      {-HUGE_VAL, HUGE_VAL},  // every record
  };
  for (const Case& c : cases) {
    // the index entry: the records below lo's 0.1-hour bin
    long entry = 0;
    if (std::isfinite(c.lo))
      for (double ra : ras) entry += ra < std::floor(10 * c.lo) / 10;
    const std::vector<long> want = expected(c.lo, c.hi);
    ASSERT_FALSE(want.empty()) << c.lo;
    // the true entry, one below it, none, and entries outside the file (not used)
    for (long first : {entry, entry / 2, 0L, 481L, -3L})
      EXPECT_EQ(read({c.lo, c.hi, first}), want) << c.lo << " from " << first;
  }
}

TEST_F(Zone, EmptyFileEndsAtOnce) {
  write_file("zone", {});
  EXPECT_TRUE(read({23.9, 24.1, 0}).empty());
}

TEST_F(Zone, IndexFullShortMissingAndNoRegularFile) {
  const std::vector<std::int32_t> full = {7, 8, 9, 10};
  write_file("index", std::vector<char>(reinterpret_cast<const char*>(full.data()),
                                        reinterpret_cast<const char*>(full.data() + 4)));
  std::vector<std::int32_t> index(4, -1);
  EXPECT_EQ(read_index("index", index, ShortIndex::refuse), IndexRead::ok);
  EXPECT_EQ(index, full);
  // six bytes: one entry and a half
  ::truncate("index", 6);
  EXPECT_EQ(read_index("index", index, ShortIndex::refuse), IndexRead::short_file);
  index.assign(4, -1);
  EXPECT_EQ(read_index("index", index, ShortIndex::zero_fill), IndexRead::ok);
  EXPECT_EQ(index, (std::vector<std::int32_t>{7, 0, 0, 0}));
  EXPECT_EQ(read_index("none", index, ShortIndex::zero_fill), IndexRead::missing);
  ASSERT_EQ(mkfifo("fifo", 0666), 0);
  alarm(60);  // refused without waiting for a writer
  testing::internal::CaptureStderr();
  EXPECT_EQ(read_index("fifo", index, ShortIndex::zero_fill), IndexRead::missing);
  testing::internal::GetCapturedStderr();
  alarm(0);
}

TEST_F(Zone, MissingZoneFileIsEmptyOrRefused) {
  auto none = [](const unsigned char*, long, double) { ADD_FAILURE(); };
  std::uint64_t bytes = 0;
  testing::internal::CaptureStdout();
  EXPECT_TRUE(read_zone("u001", 14, {0, 1}, MissingZone::empty, ra_of, none, &bytes));
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  testing::internal::CaptureStdout();
  EXPECT_FALSE(read_zone("u001", 14, {0, 1}, MissingZone::refuse, ra_of, none, &bytes));
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");  // the caller tells which file
  EXPECT_EQ(bytes, 0u);
  // an opened file's bytes are counted
  int n = 0;
  EXPECT_TRUE(read_zone(
      "zone", sizeof(double), {4.99, 5.51, 98}, MissingZone::refuse, ra_of,
      [&](const unsigned char*, long, double) { ++n; }, &bytes));
  EXPECT_EQ(n, 11);
  EXPECT_GE(bytes, 11 * sizeof(double));
}

}  // namespace
