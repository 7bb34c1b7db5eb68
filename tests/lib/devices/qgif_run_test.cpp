// The file names of one program run's QGIF pictures (the device counts the
// pictures of the whole run, so this runs in a process of its own).
#include "drive.h"
#include "gifread.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class QgifRun : public InTmp {};

std::string one_picture(int colour) {
  call(qgdriv_, 11, {1, 1});
  call(qgdriv_, 15, {float(colour)});
  call(qgdriv_, 13, {0, 0});
  testing::internal::CaptureStdout();
  call(qgdriv_, 14);
  std::string line = testing::internal::GetCapturedStdout();
  return line.substr(line.rfind("  ") + 2, line.size() - line.rfind("  ") - 3);
}

TEST_F(QgifRun, NumberedNamesAcrossOpenings) {
  std::vector<std::string> names;
  ASSERT_EQ(call(qgdriv_, 9).rbuf[1], 1.0f);
  for (int p = 1; p <= 40; ++p) names.push_back(one_picture(p % 100));
  call(qgdriv_, 10);
  // A later opening keeps the run's count and leaves "pgplot.gif" alone.
  ASSERT_EQ(call(qgdriv_, 9).rbuf[1], 1.0f);
  call(qgdriv_, 10);
  ASSERT_EQ(call(qgdriv_, 9).rbuf[1], 1.0f);
  for (int p = 41; p <= 80; ++p) names.push_back(one_picture(p % 100));
  call(qgdriv_, 10);
  EXPECT_EQ(names[0], "pgplot.gif");
  EXPECT_EQ(names[1], "pgplot1.gif");
  EXPECT_EQ(names[9], "pgplot9.gif");
  EXPECT_EQ(names[10], "pgplotA.gif");
  EXPECT_EQ(names[35], "pgplotZ.gif");
  EXPECT_EQ(names[36], "pgplot[.gif");
  EXPECT_EQ(names[71], "pgplot~.gif");
  EXPECT_EQ(names[72], "pgplot73.gif");
  EXPECT_EQ(names[79], "pgplot80.gif");
  for (size_t i = 0; i < names.size(); ++i) {
    DecodedGif g = decode_gif_file(names[i]);
    ASSERT_TRUE(g.ok) << names[i];
    EXPECT_EQ(g.pixels.at(size_t(20) * 40 + 19), (i + 1) % 100 <= 102 ? (i + 1) % 100 : 1)
        << names[i];
  }
  // Nothing else was left in the folder (no empty or temporary files).
  size_t files = 0;
  for (const auto &e : std::filesystem::directory_iterator(".")) files += e.is_regular_file();
  EXPECT_EQ(files, names.size());
}

}  // namespace
