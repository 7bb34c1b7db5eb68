// HP, LHP and QPS: the plot file bytes of single dots, lines, colours and
// halftone cells, pictures of other sizes, and failures.
#include "drive.h"
#include "pclread.h"

#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

// posix_spawnp below is given this environment, so the spawned gs sees the test's PATH and
// settings.
extern char **environ;

namespace {

using Bytes = std::vector<unsigned char>;

Bytes bytes(const std::string &s) { return Bytes(s.begin(), s.end()); }

// Each test writes x.hp, x.lh or x.ps under fixed names, relying on the InTmp fixture's working
// directory.
class Hp : public InTmp {};

// On the 2335 x 3199 surface, y 3199 is printer row 0 and y 0 is row 3199. For the dot at (8,
// 3194), 3199 - 3194 = 5 rows are skipped, giving "+5y"; the record starts at dot 8, and its one
// data byte is 0x80.
TEST_F(Hp, ExactPages) {
  const std::string rec0 = "\x1b*p+0y0X\x1b*r1A\x1b*b001W\x80\x1b*rB";
  const struct {
    const char *what;
    std::vector<Op> ops;
    std::string file;
  } cases[] = {
      {"empty page", {}, setup + eject},
      {"dot at the top left", {{15, {1}}, {13, {0, 3199}}}, setup + rec0 + eject},
      {"x 8 in the sixth row",
       {{15, {1}}, {13, {8, 3194}}},
       setup + "\x1b*p+5y8X\x1b*r1A\x1b*b001W\x80\x1b*rB" + eject},
      {"dot in the last row",
       {{15, {1}}, {13, {0, 0}}},
       setup + "\x1b*p+3199y0X\x1b*r1A\x1b*b001W\x80\x1b*rB" + eject},
  };
  // Every case reopens and rewrites x.hp, so slurp reads only the current case's page.
  for (const auto &c : cases) {
    picture(hpdriv_, "x.hp", 2335, 3199, c.ops);
    EXPECT_EQ(slurp("x.hp"), bytes(c.file)) << c.what;
  }
}

// In the LHP device x picks the printer row and y the dot within it, unflipped: (1, 0) is row 1
// dot 0, and the far corner (3199, 2335) is row 3199 dot 2335.
TEST_F(Hp, LandscapeBitOrder) {
  const struct {
    float x, y;
    int row, dot;
  } cases[] = {{0, 0, 0, 0}, {1, 0, 1, 0}, {0, 1, 0, 1}, {3199, 2335, 3199, 2335}};
  for (const auto &c : cases) {
    picture(lhdriv_, "x.lh", 3199, 2335, {{15, {1}}, {13, {c.x, c.y}}});
    EXPECT_EQ(pcl_dots(slurp("x.lh")), (std::set<std::pair<int, int>>{{c.row, c.dot}}))
        << c.x << "," << c.y;
  }
}

TEST_F(Hp, ColoursAndLines) {
  // A line sets both ends; colour 0 clears what it crosses; 7 and 15 (taken as 11) set.
  picture(hpdriv_, "x.hp", 2335, 3199,
          {{15, {7}},
           {12, {10, 3199, 20, 3199}},
           {15, {0}},
           {12, {12, 3199, 14, 3199}},
           {15, {15}},
           {13, {30, 3198}}});
  // Worked: the first line sets row 0 dots 10 to 20, the colour 0 line clears 12 to 14, and the
  // point at y 3198 lands on row 1, dot 30.
  std::set<std::pair<int, int>> want = {{1, 30}};
  for (int x = 10; x <= 20; ++x)
    if (x < 12 || x > 14) want.insert({0, x});
  EXPECT_EQ(pcl_dots(slurp("x.hp")), want);
}

// across and along give the dot offsets of a cell, in the order in which rising values fill it; n
// is how many of the first offsets each case expects. For example, 5.6 with 18 gives the first 6,
// and 50 with 40 stops at all 18.
TEST_F(Hp, HalftoneCells) {
  const int across[18] = {0, 0, 1, 0, -1, 1, 1, 2, -1, -1, -2, 0, 0, 2, -2, 1, -1, 0};
  const int along[18] = {0, 1, 0, -1, 0, 1, -1, 0, 1, -1, 0, 2, -2, 1, 1, 2, 2, 3};
  const struct {
    float d, levels;
    int n;
  } cases[] = {{0.4f, 8, 0}, {5.6f, 18, 6}, {30, 18, 18}, {12, 8, 8}, {50, 40, 18}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.d);
    // colour 0 must not matter: cells only set
    picture(hpdriv_, "x.hp", 2335, 3199, {{15, {0}}, {28, {100, 3000, c.d, c.levels}}});
    picture(lhdriv_, "x.lh", 3199, 2335, {{28, {100, 1000, c.d, c.levels}}});
    std::set<std::pair<int, int>> hp, lh;
    for (int k = 0; k < c.n; ++k) {
      // The HP cell at (100, 3000) is centred on row 3199 - 3000 = 199, dot 100. The LHP cell at
      // (100, 1000) is on row 100, dot 1000.
      hp.insert({199 + along[k], 100 + across[k]});   // rows down the page
      lh.insert({100 + across[k], 1000 + along[k]});  // printer row x, dots up in y
    }
    EXPECT_EQ(pcl_dots(slurp("x.hp")), hp);
    EXPECT_EQ(pcl_dots(slurp("x.lh")), lh);
  }
}

// The expected set replays each cell's 18 offsets at the HP mapping row = 3199 - y, then keeps
// only the dots inside 3200 rows by 2336 dots. For example, (-5, -5) is centred on row 3204, and
// only its offsets that reach row 3199 or less, at a dot of 0 or more, survive.
TEST_F(Hp, CellsAtThePageEdgeStayInside) {
  // Cells at the corners and beyond: their dots outside the page are dropped.
  picture(hpdriv_, "x.hp", 2335, 3199,
          {{28, {0, 0, 99, 99}},
           {28, {2335, 3199, 18, 18}},
           {28, {2335, 0, 18, 18}},
           {28, {0, 3199, 18, 18}},
           {28, {-5, -5, 18, 18}},
           {28, {2340, 3205, 18, 18}}});
  const int across[18] = {0, 0, 1, 0, -1, 1, 1, 2, -1, -1, -2, 0, 0, 2, -2, 1, -1, 0};
  const int along[18] = {0, 1, 0, -1, 0, 1, -1, 0, 1, -1, 0, 2, -2, 1, 1, 2, 2, 3};
  std::set<std::pair<int, int>> want;
  for (auto [x, row] :
       {std::pair{0, 3199}, {2335, 0}, {2335, 3199}, {0, 0}, {-5, 3204}, {2340, -6}})
    for (int k = 0; k < 18; ++k) {
      const int r = row + along[k], c = x + across[k];
      if (r >= 0 && r < 3200 && c >= 0 && c < 2336) want.insert({r, c});
    }
  EXPECT_EQ(pcl_dots(slurp("x.hp")), want);
  // For LHP the test only checks that every dot lies on the page. The QPS picture is checked only
  // by picture's own assertions: the open succeeds, and no opcode returns nbuf -1.
  picture(lhdriv_, "x.lh", 3199, 2335, {{28, {3199, 2335, 18, 18}}, {28, {0, 0, 18, 18}}});
  for (const auto &[x, y] : pcl_dots(slurp("x.lh")))
    EXPECT_TRUE(x >= 0 && x < 3200 && y >= 0 && y < 2336);
  picture(qpdriv_, "x.ps", 2303, 3179, {{28, {2303, 0, 18, 18}}, {28, {0, 3179, 18, 18}}});
}

TEST_F(Hp, BlankRectangle) {
  // Set a 16 x 16 block, then clear columns from 5 on in pairs and the bands of y 1 to 8.
  std::vector<Op> ops = {{15, {1}}};
  // Each op 12 draws dots x 0 to 15 at one y; in LHP, x is the printer row, so the pairs in want
  // are {x, y}.
  for (int y = 0; y < 16; ++y) ops.push_back({12, {0, float(y), 15, float(y)}});
  ops.push_back({29, {4, 0, 4, 8}});
  picture(lhdriv_, "x.lh", 3199, 2335, ops);
  std::set<std::pair<int, int>> want;
  for (int x = 0; x < 16; ++x)
    for (int y = 0; y < 16; ++y)
      if (!(x >= 4 && x <= 7 && y < 16)) want.insert({x, y});
  EXPECT_EQ(pcl_dots(slurp("x.lh")), want);
}

TEST_F(Hp, OtherViewSurfacesLandOnThePage) {
  // A small picture: its top row is the first printed row, its left edge the first dot.
  picture(hpdriv_, "x.hp", 300, 200, {{15, {1}}, {13, {0, 200}}, {13, {300, 0}}, {13, {5, 100}}});
  // On a 300 x 200 surface the flip uses 200: (0, 200) is row 0, and (300, 0) is row 200, dot 300.
  EXPECT_EQ(pcl_dots(slurp("x.hp")), (std::set<std::pair<int, int>>{{0, 0}, {200, 300}, {100, 5}}));
  // An odd number of bytes a row (ixdim 3) draws and writes the same rows.
  picture(hpdriv_, "x.hp", 20, 10, {{15, {1}}, {13, {20, 0}}, {13, {0, 10}}});
  EXPECT_EQ(pcl_dots(slurp("x.hp")), (std::set<std::pair<int, int>>{{0, 0}, {10, 20}}));
  picture(lhdriv_, "x.lh", 20, 30, {{15, {1}}, {13, {20, 30}}, {13, {19, 0}}});
  EXPECT_EQ(pcl_dots(slurp("x.lh")), (std::set<std::pair<int, int>>{{20, 30}, {19, 0}}));
  // QPS: a narrow, short picture is painted from the page's top left, full 2304-dot rows.
  picture(qpdriv_, "x.ps", 300, 200, {{15, {1}}, {13, {0, 200}}, {13, {300, 0}}});
  const Bytes f = slurp("x.ps");
  const std::string ps(f.begin(), f.end()), b17(17, 'b');
  EXPECT_NE(
      ps.find("\n0 dline\na8" + std::string(31, '0') + b17 + "\n200 dline\nbba" +
              std::string(10, '0') + "08" + std::string(20, '0') + std::string(15, 'b') + "\n"),
      std::string::npos);
}

// The HP and QPS opcodes are interleaved, and the HP file must still hold only its own dot at row
// 0.
TEST_F(Hp, TwoPrintersOpenAtOnce) {
  ASSERT_EQ(call(hpdriv_, 9, {}, "a.hp").rbuf[1], 1.0f);
  ASSERT_EQ(call(qpdriv_, 9, {}, "a.ps").rbuf[1], 1.0f);
  call(hpdriv_, 11, {2335, 3199});
  call(hpdriv_, 15, {1});
  call(hpdriv_, 13, {0, 3199});
  call(qpdriv_, 11, {2303, 3179});  // clears its own bitmap only
  call(qpdriv_, 15, {1});
  call(qpdriv_, 13, {100, 100});
  call(hpdriv_, 14);
  call(qpdriv_, 14);
  call(hpdriv_, 10);
  call(qpdriv_, 10);
  EXPECT_EQ(pcl_dots(slurp("a.hp")), (std::set<std::pair<int, int>>{{0, 0}}));
}

// dev is static because a lambda without captures is needed to convert to child_output's plain
// function pointer. The forked child inherits dev as it was set just before the call.
TEST_F(Hp, FileThatCannotBeCreated) {
  static Driver dev;
  for (Driver f : {hpdriv_, lhdriv_, qpdriv_}) {
    Reply r = call(f, 9, {}, "no/such/dir/x.out");
    dev = f;
    const std::string err = child_output([] { call(dev, 9, {}, "no/such/dir/x.out"); });
    // A failed open reports 0 in rbuf[1] and -1 in nbuf.
    EXPECT_EQ(r.rbuf[1], 0.0f);
    EXPECT_EQ(r.nbuf, -1);
    EXPECT_NE(err.find("%PGPLOT, Cannot open graphics device no/such/dir/x.out"), std::string::npos)
        << err;
  }
  // None of the failed opens created the missing directory.
  EXPECT_FALSE(std::filesystem::exists("no"));
  // Nothing appears under the final name before the device closes.
  ASSERT_EQ(call(hpdriv_, 9, {}, "late.hp").rbuf[1], 1.0f);
  call(hpdriv_, 11, {2335, 3199});
  call(hpdriv_, 14);
  // After end-of-picture (opcode 14), late.hp still does not exist; it appears only on close
  // (opcode 10).
  EXPECT_FALSE(std::filesystem::exists("late.hp"));
  call(hpdriv_, 10);
  // The 22 bytes are an empty page: the 17-byte setup followed by the 5-byte eject.
  EXPECT_EQ(slurp("late.hp").size(), 22u);
}

// ---- QPS ------------------------------------------------------------------

std::string qps_header() {
  // These are the 26 lines of the PostScript prologue. "N dline" moves N rows on, then images one
  // 2304-dot row. Each of the row's 18 groups of 128 dots starts with a letter: 'a' reads 32 hex
  // digits, 'b' is blank, 'c' is all set, and 'd' uses the r_bkg1 pattern.
  static const char *lines[] = {"%! Quorl_ps map_dump",
                                "erasepage initgraphics",
                                "[-1 0 0 -1 4700 6500] setmatrix",
                                "0 0 translate",
                                "2 2 scale",
                                "/r_data 16 string def",
                                "/r_zero 16 string def",
                                "/r_full 16 string def",
                                "/r_bkg1 16 string def",
                                "currentfile r_full readhexstring FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF",
                                "currentfile r_bkg1 readhexstring 22222222222222222222222222222222",
                                "clear",
                                "/dline {0 exch translate 2304 1 true matrix",
                                "{currentfile read pop dup 97 eq",
                                "{pop currentfile r_data readhexstring pop}",
                                "{dup 98 eq",
                                "{pop r_zero}",
                                "{dup 99 eq",
                                "{pop r_full}",
                                "{100 eq",
                                "{r_bkg1}",
                                "ifelse}",
                                "ifelse}",
                                "ifelse}",
                                "ifelse",
                                "}imagemask} def"};
  std::string h;
  for (const char *l : lines) h += std::string(l) + "\n";
  return h;
}

class Qps : public InTmp {};

// The surface is 2303 x 3179, so y 3179 is row 0. A dot at y 3170 is row 9; the next dot, at y
// 3166, is row 13 and is written as "4 dline" from row 9. An empty page has no rows between the
// header and showpage.
TEST_F(Qps, ExactPrograms) {
  const std::string b17(17, 'b');
  const struct {
    const char *what;
    std::vector<Op> ops;
    std::string body;
  } cases[] = {
      {"empty page", {}, ""},
      {"dot at the top left",
       {{15, {1}}, {13, {0, 3179}}},
       "0 dline\na8" + std::string(31, '0') + b17 + "\n"},
      {"full row",
       {{15, {1}}, {12, {0, 3179, 2303, 3179}}},
       "0 dline\n" + std::string(18, 'c') + "\n"},
      {"first 128 dots", {{15, {1}}, {12, {0, 3179, 127, 3179}}}, "0 dline\nc" + b17 + "\n"},
      {"first 32 dots of a group",
       {{15, {1}}, {12, {0, 3178, 31, 3178}}},
       "1 dline\na" + std::string(8, 'F') + std::string(24, '0') + b17 + "\n"},
      {"three blank rows between",
       {{15, {1}}, {13, {0, 3170}}, {18, {}}, {13, {0, 3166}}},
       "9 dline\na8" + std::string(31, '0') + b17 + "\n4 dline\na8" + std::string(31, '0') + b17 +
           "\n"},
  };
  for (const auto &c : cases) {
    picture(qpdriv_, "x.ps", 2303, 3179, c.ops);
    const Bytes f = slurp("x.ps");
    EXPECT_EQ(std::string(f.begin(), f.end()), qps_header() + c.body + "showpage\n") << c.what;
  }
}

// Ghostscript paints the file: every dot of the bitmap is a 2 x 2 block of
// device pixels at 600 dpi, the page turned by the header's matrix.
TEST_F(Qps, GhostscriptPaintsTheBitmap) {
  std::vector<Op> ops = {{15, {1}}, {12, {0, 3179, 2303, 0}}, {12, {100, 3000, 900, 3000}}};
  std::set<std::pair<int, int>> dots;  // {row, x}
  for (int k = 0; k < 40; ++k) {
    // The multipliers spread 40 dots over the 2304 x 3180 bitmap, reduced modulo its width and
    // height.
    const float x = float((k * 379) % 2304), y = float((k * 811) % 3180);
    ops.push_back({13, {x, y}});
  }
  for (int k = 0; k < 10; ++k) ops.push_back({28, {float(300 + 20 * k), 1500, float(k * 2), 18}});
  picture(qpdriv_, "x.ps", 2303, 3179, ops);
  pid_t pid;
  const char *argv[] = {"gs",        "-q",
                        "-dSAFER",   "-dBATCH",
                        "-dNOPAUSE", "-sDEVICE=pgmraw",
                        "-r600",     "-sOutputFile=x.pgm",
                        "x.ps",      nullptr};
  // gs must be found on PATH and exit with status 0, or the test stops here.
  ASSERT_EQ(posix_spawnp(&pid, "gs", nullptr, nullptr, const_cast<char **>(argv), environ), 0);
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  std::ifstream in("x.pgm", std::ios::binary);
  std::string magic, tok;
  std::vector<int> nums;
  in >> magic;
  // After P5, the PGM header holds width, height and maxval; tokens starting with '#' drop the
  // rest of that comment line.
  while (nums.size() < 3 && in >> tok) {
    if (tok[0] == '#')
      std::getline(in, tok);
    else
      nums.push_back(std::stoi(tok));
  }
  // A single whitespace byte separates maxval from the binary pixels.
  in.get();
  const int w = nums.at(0), h = nums.at(1);
  ASSERT_EQ(magic, "P5");
  std::vector<unsigned char> px(size_t(w) * h);
  in.read(reinterpret_cast<char *>(px.data()), px.size());
  // The same dots, read back from the painted page.
  std::set<std::pair<int, int>> painted;
  for (int r = 0; r < h; ++r)
    for (int c = 0; c < w; ++c)
      if (px[size_t(r) * w + c] < 128) painted.insert({r, c});
  std::set<std::pair<int, int>> expect;
  // Rebuild the bitmap dots from the PostScript rows themselves.
  const Bytes f = slurp("x.ps");
  std::istringstream ps(std::string(f.begin(), f.end()));
  std::string line;
  // Skips the 26 prologue lines of qps_header.
  for (int i = 0; i < 26; ++i) std::getline(ps, line);
  int row = 0;
  while (std::getline(ps, line) && line != "showpage") {
    // The dline number is added to the row, since it is a step from the previous row.
    row += std::stoi(line);
    std::string code;
    std::getline(ps, code);
    size_t p = 0;
    for (int g = 0; g < 18; ++g) {
      const char k = code[p++];
      for (int d = 0; d < 128; ++d) {
        bool set = k == 'c';
        // In an 'a' group, dot d is bit 3 - d % 4 of hex digit d / 4, the high bit first; letters
        // other than 'a' and 'c' add no dots.
        if (k == 'a') set = (std::stoi(code.substr(p + d / 4, 1), nullptr, 16) >> (3 - d % 4)) & 1;
        if (set) expect.insert({row, 128 * g + d});
      }
      // An 'a' group's 32 digits follow its letter, so the next group's letter begins 32
      // characters on.
      if (k == 'a') p += 32;
    }
  }
  ASSERT_FALSE(expect.empty());
  // The header's matrix turns the page: bitmap dot (x, row) is the 2 x 2
  // block of device pixels left of column 4700 - 2x and above row 6500 - 2 row.
  std::set<std::pair<int, int>> mapped;
  for (const auto &[r, x] : expect)
    for (int a = 1; a <= 2; ++a)
      for (int b = 1; b <= 2; ++b) mapped.insert({6500 - 2 * r - a, 4700 - 2 * x - b});
  // The sizes are compared first, so a gross mismatch shows up as a count rather than only as a
  // failed set equality.
  EXPECT_EQ(painted.size(), mapped.size());
  EXPECT_TRUE(painted == mapped);
}

}  // namespace
