// Checked input, whole-or-nothing output, and programs started without a shell.
#include <mosaic/files.h>

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "tmpdir.h"

namespace fs = std::filesystem;
using Files = InTmpDir;

namespace {
std::string slurp(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
int entries() { return static_cast<int>(std::distance(fs::directory_iterator("."), {})); }
}  // namespace

TEST_F(Files, OutputAppearsOnlyOnCommit) {
  write_file("out.fit", {'o', 'l', 'd'});
  for (bool drop_old : {false, true}) {
    {
      mosaic::OutFile out;
      ASSERT_TRUE(out.open("out.fit", drop_old));
      ASSERT_TRUE(out.write_all("new"));
      EXPECT_EQ(slurp("out.fit"), "old");  // not committed: the old file stands
    }
    EXPECT_EQ(entries(), 1);  // the temporary is gone
    EXPECT_EQ(slurp("out.fit"), "old");
  }
  ASSERT_TRUE(mosaic::write_file("out.fit", "new\n"));
  EXPECT_EQ(slurp("out.fit"), "new\n");
  EXPECT_EQ(entries(), 1);
  struct stat st;
  ASSERT_EQ(stat("out.fit", &st), 0);
  mode_t mask = umask(0);
  umask(mask);
  EXPECT_EQ(st.st_mode & 0777, 0666 & ~mask);
  // A folder that does not exist: nothing written, nothing reported as written.
  EXPECT_FALSE(mosaic::write_file("nowhere/out.fit", "x"));
}

TEST_F(Files, InputIsCheckedAndCopiedWhole) {
  write_file("in.dat", {'a', 'b', 'c'});
  fs::create_directory("dir");
  EXPECT_FALSE(mosaic::InFile("dir").ok());
  EXPECT_FALSE(mosaic::InFile("none").ok());
  mosaic::InFile in("in.dat");
  ASSERT_TRUE(in.ok());
  EXPECT_EQ(in.regular_size(), 3);
  EXPECT_TRUE(in.same_file("./in.dat"));
  char b[4];
  // Reads at a place leave the reading position where it was.
  ASSERT_TRUE(in.read_at(b, 2, 1));
  EXPECT_EQ(std::string(b, 2), "bc");
  EXPECT_FALSE(in.read_at(b, 2, 2));
  ASSERT_TRUE(in.read_exact(b, 1));
  EXPECT_EQ(b[0], 'a');
  EXPECT_FALSE(in.read_exact(b, 3));

  ASSERT_TRUE(mosaic::copy_file("in.dat", "copy.dat"));
  EXPECT_EQ(slurp("copy.dat"), "abc");
  EXPECT_FALSE(mosaic::copy_file("none", "copy.dat"));
  EXPECT_FALSE(mosaic::copy_file("dir", "copy.dat"));
  EXPECT_EQ(slurp("copy.dat"), "abc");
}

TEST_F(Files, SpawnTakesAnArgumentVectorNotAShell) {
  // A name a shell would split, expand or run reaches the program as one argument.
  const std::string odd = "a b;touch c $(x) *'\"";
  ASSERT_TRUE(mosaic::spawn_wait({"touch", odd}, "test"));
  EXPECT_TRUE(fs::exists(odd));
  EXPECT_EQ(entries(), 1);
  bool ok = false;
  ASSERT_TRUE(mosaic::spawn_wait({"true"}, "test", &ok));
  EXPECT_TRUE(ok);
  ASSERT_TRUE(mosaic::spawn_wait({"false"}, "test", &ok));
  EXPECT_FALSE(ok);
  testing::internal::CaptureStderr();
  EXPECT_FALSE(mosaic::spawn_wait({"no-such-program-here"}, "test"));
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "test: cannot start no-such-program-here: No such file or directory\n");
  // In the background: started, not waited for.
  ASSERT_TRUE(mosaic::spawn_background({"sh", "-c", "sleep 0.2; touch late", "x y"}, "test"));
  EXPECT_FALSE(fs::exists("late"));
  testing::internal::CaptureStderr();
  EXPECT_FALSE(mosaic::spawn_background({"no-such-program-here"}, "test"));
  EXPECT_NE(testing::internal::GetCapturedStderr(), "");
}

TEST(Image, LargeAndSmallBuffers) {
  mosaic::Image<float> big(std::size_t(3) << 20);
  big[big.size() - 1] = 1;
  mosaic::Image<char> small(10);
  small[9] = 1;
  std::vector<int, mosaic::ImageAlloc<int>> v;
  v.resize(1000);
  v[999] = 2;
  EXPECT_EQ(v[999], 2);
}
