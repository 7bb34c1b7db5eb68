// The prompt-free page advance against the plotting library's own: the same
// panels, viewports and windows, step by step, on two devices open at once.
#include <pgf/pgf.h>

#include <cpgplot.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "gifread.h"

#include <array>
#include <filesystem>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace {

// In a fresh folder for the test's GIF pages.
struct TmpDir {
  std::filesystem::path dir, old;
  TmpDir() {
    const auto *info = testing::UnitTest::GetInstance()->current_test_info();
    dir = std::filesystem::temp_directory_path() /
          ("pgpage1_" + std::string(info->name()) + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    old = std::filesystem::current_path();
    std::filesystem::current_path(dir);
  }
  ~TmpDir() {
    std::filesystem::current_path(old);
    std::filesystem::remove_all(dir);
  }
};

struct Layout {
  const char *what;
  int nx, ny;   // cpgsubp arguments (negative nx: column by column)
  float paper;  // cpgpap width in inches, 0 for none
};

// Draws nine panels on QGIF, turning them with the given page advance;
// returns the decoded pages.
std::vector<DecodedGif> draw(const Layout &l, void (*advance)()) {
  std::vector<DecodedGif> pages;
  if (cpgopen("/QGIF") <= 0) return pages;
  if (l.paper > 0) cpgpap(l.paper, 0.8f);
  cpgsubp(l.nx, l.ny);
  cpgsch(1.7f);
  testing::internal::CaptureStdout();
  for (int step = 0; step < 9; ++step) {
    advance();
    cpgsvp(0.1f, 0.9f, 0.2f, 0.8f);
    cpgswin(0, 10 + step, 0, 1);
    cpgsci(2 + step);
    cpgbox("BCNT", 0, 0, "BCNT", 0, 0);
    cpgmove(0, 0);
    cpgdraw(5, 1);
  }
  cpgclos();
  std::istringstream lines(testing::internal::GetCapturedStdout());
  std::string line;
  while (std::getline(lines, line))
    pages.push_back(decode_gif_file(line.substr(line.rfind(' ') + 1)));
  return pages;
}

// The same pictures as with the library's own page advance, pixel for pixel.
TEST(Pgpage1, SamePagesAsTheLibrarysPageAdvance) {
  TmpDir tmp;
  const Layout layouts[] = {{"2 x 2 by rows", 2, 2, 0},
                            {"3 x 2 by columns", -3, 2, 0},
                            {"fixed paper", 2, 3, 5},
                            {"one panel", 1, 1, 0}};
  for (const Layout &l : layouts) {
    SCOPED_TRACE(l.what);
    const std::vector<DecodedGif> a = draw(l, [] { cpgpage(); });
    const std::vector<DecodedGif> b = draw(l, pgpage1_);
    ASSERT_FALSE(a.empty());
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) {
      ASSERT_TRUE(a[i].ok && b[i].ok);
      EXPECT_TRUE(a[i].pixels == b[i].pixels) << "page " << i;
    }
  }
}

// Each panel gets a dot of its own colour at its centre on the QGIF device;
// the decoded pages show where the panels went.
TEST(Pgpage1, PanelOrderTwoByTwo) {
  TmpDir tmp;
  ASSERT_GT(cpgopen("/QGIF"), 0);
  cpgpap(4, 1);  // 300 x 300 device units
  cpgsubp(2, 2);
  testing::internal::CaptureStdout();
  for (int k = 0; k < 5; ++k) {
    pgpage1_();
    cpgsvp(0, 1, 0, 1);
    cpgswin(0, 1, 0, 1);
    cpgsci(2 + k);
    cpgpt1(0.5f, 0.5f, -1);
  }
  cpgclos();
  // The device counts the pictures of the whole run: take the names it printed.
  std::istringstream lines(testing::internal::GetCapturedStdout());
  std::vector<DecodedGif> pages;
  for (std::string line; std::getline(lines, line);)
    pages.push_back(decode_gif_file(line.substr(line.rfind(' ') + 1)));
  ASSERT_EQ(pages.size(), 2u);
  ASSERT_TRUE(pages[0].ok && pages[1].ok);
  // Panel (column, row) of each colour's dot.
  auto where = [](const DecodedGif &g, int colour) {
    for (int r = 0; r < g.img_height; ++r)
      for (int c = 0; c < g.img_width; ++c)
        if (g.pixels[size_t(r) * g.img_width + c] == colour)
          return std::pair{c < g.img_width / 2 ? 1 : 2, r < g.img_height / 2 ? 1 : 2};
    return std::pair{0, 0};
  };
  EXPECT_EQ(where(pages[0], 2), (std::pair{1, 1}));
  EXPECT_EQ(where(pages[0], 3), (std::pair{2, 1}));
  EXPECT_EQ(where(pages[0], 4), (std::pair{1, 2}));
  EXPECT_EQ(where(pages[0], 5), (std::pair{2, 2}));
  EXPECT_EQ(where(pages[1], 6), (std::pair{1, 1}));
  EXPECT_EQ(where(pages[1], 2), (std::pair{0, 0}));
}

TEST(Pgpage1, NoDeviceOpenIsReportedUnderPgpage) {
  char name[] = "/tmp/pgpage1_XXXXXX";
  const int fd = mkstemp(name);
  std::fflush(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(fd, 1);
    dup2(fd, 2);
    pgpage1_();
    std::exit(0);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  close(fd);
  std::ifstream in(name);
  const std::string out{std::istreambuf_iterator<char>(in), {}};
  std::remove(name);
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_NE(out.find("PGPAGE"), std::string::npos) << out;
}

}  // namespace
