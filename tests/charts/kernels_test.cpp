// Star and galaxy kernels and their two placements.
#include <charts/kernels.h>
#include <charts/page.h>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Reads the kernel's centre row from the peak outward, K.at(0,0) to K.at(n-1,0), so a whole radial
// profile is compared in one expectation.
std::vector<int> centre_row(const charts::Kernel& K, int n) {
  std::vector<int> v;
  for (int u = 0; u < n; ++u) v.push_back(K.at(u, 0));
  return v;
}

// The margin grows with the field up to 120' and then holds: 10' gives 0, 60' gives 4, and 120'
// and 240' both give 9.
TEST(Kernels, MarginFollowsTheField) {
  EXPECT_EQ(charts::kernel_margin(10), 0);
  EXPECT_EQ(charts::kernel_margin(30), 1);
  EXPECT_EQ(charts::kernel_margin(60), 4);
  EXPECT_EQ(charts::kernel_margin(120), 9);
  EXPECT_EQ(charts::kernel_margin(240), 9);
}

// K is reset with K = {} before each call, so every expectation sees only the kernel just drawn;
// brighter stars peak higher, 58 at magnitude 3 against 23 at magnitude 10.
TEST(Kernels, LevelsOfStarsAndGalaxies) {
  charts::Kernel K;
  charts::star_kernel(K, -1, 1, 10, 30);
  EXPECT_EQ(centre_row(K, 8), (std::vector<int>{23, 21, 15, 9, 5, 2, 1, 0}));
  K = {};
  charts::star_kernel(K, -1, 1, 14, 30);
  EXPECT_EQ(centre_row(K, 4), (std::vector<int>{16, 12, 4, 1}));
  K = {};
  charts::star_kernel(K, -1, 1, 18, 30);
  EXPECT_EQ(centre_row(K, 2), (std::vector<int>{16, 0}));
  EXPECT_EQ(K.at(0, 1), 0);
  K = {};
  charts::star_kernel(K, -1, 1, 3, 30);
  EXPECT_EQ(K.at(0, 0), 58);
  K = {};
  charts::star_kernel(K, -1, 9, 10, 240);
  EXPECT_EQ(K.at(0, 0), 20);
  // width exactly 0 (magnitude 18 on 60'): a single pixel of 16
  K = {};
  charts::star_kernel(K, -1, 4, 18, 60);
  EXPECT_EQ(K.at(0, 0), 16);
  EXPECT_EQ(K.at(1, 0), 0);
  K = {};
  // With 1 as the first argument the two diagonals differ: at offset 2 the short one (x and y
  // opposite) holds 3 while the long one is larger.
  charts::star_kernel(K, 1, 1, 12, 30);
  EXPECT_EQ(centre_row(K, 5), (std::vector<int>{9, 8, 6, 3, 1}));
  // the short diagonal (x and y opposite) and the long one
  EXPECT_EQ(K.at(1, -1), 6);
  EXPECT_EQ(K.at(2, -2), 3);
  EXPECT_EQ(K.at(3, -3), 0);
  EXPECT_GT(K.at(2, 2), K.at(2, -2));
}

// g89 adds kernels onto a background of 3, so two stars at the same point sum to 3 + 23 + 19;
// fifteen pixels out and at the far corner only the background is left.
TEST(Kernels, GreyMapAddsAndClipsAtTheCorner) {
  charts::GreyMap map;
  charts::MagRange range;
  charts::g89(map, range, -1, 0, 0, 1, 10, 30);
  charts::g89(map, range, -1, 0, 0, 1, 12, 30);
  EXPECT_EQ(map.at(0, 0), 3 + 23 + 19);
  EXPECT_GT(map.at(5, 0), 3);
  EXPECT_EQ(map.at(15, 0), 3);
  EXPECT_EQ(map.at(510, 510), 3);
  // MagRange starts at 99 and 0, so the first star sets both ends and the range then spans 10 to
  // 12.
  EXPECT_EQ(range.xm_min, 10);
  EXPECT_EQ(range.xm_max, 12);
  charts::MagRange empty;
  EXPECT_EQ(empty.xm_min, 99);
  EXPECT_EQ(empty.xm_max, 0);
}

// Unlike g89, g88 keeps the larger value per pixel: the magnitude-12 star drawn first is replaced
// by the magnitude-10 peak of 23, not added to it.
TEST(Kernels, PageKeepsTheLargerValueNorthUp) {
  auto page = std::make_unique<charts::Page>();
  charts::begin_page(*page);
  charts::g88(*page, -1, 0, 510, 1, 12, 30);
  charts::g88(*page, -1, 0, 510, 1, 10, 30);
  // chart (0, 510) is page column 40, row 40; the frame stays at 39
  EXPECT_EQ(page->at(40, 40), 23);
  EXPECT_EQ(page->at(39, 39), 0);
  EXPECT_EQ(page->at(39, 40), 0);
  EXPECT_EQ(page->at(40, 41), 21);  // one pixel south
  EXPECT_EQ(page->at(38, 38), 14);
}

}  // namespace
