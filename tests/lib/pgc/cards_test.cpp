/*
 * Checks pgc's low-level helpers: finding an eight-byte keyword among 80-byte header cards,
 * reversing 2- and 4-byte groups in place, character and substring positions, stop, and file
 * sizes. Swaps are compared with a byte-by-byte reversal at every offset and length up to 40, and
 * the file tests work in a temporary folder that is restored at the end.
 */
#include <gtest/gtest.h>
#include <pgc/pgc.h>
#include <strings.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// 72 blank cards with the given keywords placed at the given cards.
std::vector<char> header(std::initializer_list<std::pair<int, const char*>> cards) {
  // 5760 blank bytes; card i starts at byte 80 * i, and keywords go in without their zero byte.
  std::vector<char> h(72 * 80, ' ');
  for (auto& [i, kw] : cards) std::memcpy(&h[80 * i], kw, std::strlen(kw));
  return h;
}

TEST(Indexpos, FindsFirstCardComparingExactlyEightBytes) {
  auto h = header({{3, "END     "},
                   {5, "GALLONG = 12"},
                   {40, "GALLONG = 13"},
                   {10, "CCD_NO: 2"},
                   {11, "CCD_NO  = 3"}});
  struct Case {
    const char* key;
    int n;
    int want;
  } cases[] = {
      {"GALLONG ", 72, 5},                    // first of two occurrences
      {"GALLONG ", 5, 5},                     // outside the searched cards: the "missing" answer n
      {"GALLONG ", 0, 0},                     // nothing searched
      {"GALLONG ", -3, 0},  {"END", 72, 72},  // the zero byte is compared too
      {"END     ", 72, 3},  {"CCD_NO: ", 72, 10},  // the colon is part of the keyword
      {"CCD_NO  ", 72, 11}, {"ccd_no: ", 72, 72},  // case-sensitive
      {"GALLONG ", 144, 5},
  };
  // 144 blank cards with h's 72 in front, so searches with n up to 144 stay inside the buffer.
  std::vector<char> big(144 * 80, ' ');
  std::memcpy(big.data(), h.data(), h.size());
  // indexpos answers the index of the first matching card below n, n when none matches, and 0 for
  // n of 0 or less.
  for (const auto& c : cases)
    EXPECT_EQ(pgc::indexpos(big.data(), c.key, c.n), c.want) << c.key << " n=" << c.n;
  // c_indexpos searches 72 cards and answers 72 when the keyword is missing.
  EXPECT_EQ(pgc::c_indexpos(h.data(), "GALLONG "), 5);
  EXPECT_EQ(pgc::c_indexpos(h.data(), "OBJECT  "), 72);
  auto last = header({{71, "OBJECT  "}});
  // Seen as an array of 80-character cards, the form c_indexpos takes, the last card, 71, is
  // found.
  char(*cards)[80] = reinterpret_cast<char(*)[80]>(last.data());
  EXPECT_EQ(pgc::c_indexpos(cards, "OBJECT  "), 71);
}

TEST(Swap, ReversesGroupsInPlaceAndIsItsOwnInverse) {
  struct Case {
    void (*fn)(void*, int);
    int nbyte;
    std::vector<unsigned char> want;
  } cases[] = {
      {pgc::swap4, 8, {4, 3, 2, 1, 8, 7, 6, 5}},
      {pgc::swap2, 8, {2, 1, 4, 3, 6, 5, 8, 7}},
      {pgc::swap4, 0, {1, 2, 3, 4, 5, 6, 7, 8}},
      {pgc::swap2, 0, {1, 2, 3, 4, 5, 6, 7, 8}},
      // Only whole groups below nbyte: nothing past the caller's count is touched.
      {pgc::swap4, 6, {4, 3, 2, 1, 5, 6, 7, 8}},
      {pgc::swap2, 3, {2, 1, 3, 4, 5, 6, 7, 8}},
  };
  for (const auto& c : cases) {
    std::vector<unsigned char> b{1, 2, 3, 4, 5, 6, 7, 8};
    c.fn(b.data(), c.nbyte);
    EXPECT_EQ(b, c.want) << "nbyte=" << c.nbyte;
  }
  // every length and alignment against a byte-by-byte reversal
  for (int group : {2, 4})
    for (int off = 0; off < 4; ++off)
      for (int nbyte = 0; nbyte <= 40; ++nbyte) {
        std::vector<unsigned char> v(48), want;
        for (int i = 0; i < 48; ++i) v[i] = static_cast<unsigned char>(i + 1);
        want = v;
        // The reference reverses only whole groups inside nbyte, starting at off, so trailing
        // bytes and the bytes before off stay as they are.
        for (int g = 0; g + group <= nbyte; g += group)
          std::reverse(want.begin() + off + g, want.begin() + off + g + group);
        (group == 2 ? pgc::swap2 : pgc::swap4)(v.data() + off, nbyte);
        ASSERT_EQ(v, want) << "group " << group << " offset " << off << " nbyte " << nbyte;
      }
  // 16384 bytes are swapped from offset 1 of a 16387-byte buffer: the i * 7 pattern makes every
  // group change, and a second swap restores it.
  std::vector<unsigned char> b(4096 * 4 + 3);
  for (std::size_t i = 0; i < b.size(); ++i) b[i] = static_cast<unsigned char>(i * 7);
  auto orig = b;
  pgc::swap4(b.data() + 1, 4096 * 4);  // unaligned start
  EXPECT_NE(b, orig);
  pgc::swap4(b.data() + 1, 4096 * 4);
  EXPECT_EQ(b, orig);
}

TEST(Text, IndexAndNindex) {
  EXPECT_EQ(pgc::index("abcabc", 'c'), 2);
  EXPECT_EQ(pgc::index("abc", 'x'), -1);
  // A zero byte is not found: the answer is -1, not the terminator's position.
  EXPECT_EQ(pgc::index("abc", '\0'), -1);
  struct Case {
    const char* a;
    const char* b;
    int want;
  } cases[] = {
      {"hello world", "world", 6}, {"aab", "ab", 1}, {"abc", "abcd", -1},
      {"abab", "abx", -1},         {"abc", "", -1},  {"", "a", -1},
      {"xyzxyz", "xyz", 0},
  };
  // nindex answers the first position of b in a, or -1, also for an empty b.
  for (const auto& c : cases) EXPECT_EQ(pgc::nindex(c.a, c.b), c.want) << c.a << "|" << c.b;
}

TEST(Text, SystemCallsStillReachTheCLibrary) {
  // The library's index lives in namespace pgc; the C library's own stays reachable.
  const char* s = "abc";
  // The C library's index returns a pointer, pgc::index an offset.
  EXPECT_EQ(::index(s, 'b'), s + 1);
  EXPECT_EQ(pgc::index(s, 'b'), 1);
}

TEST(Text, StopPrintsAndEndsWithStatusZero) {
  const std::string out =
      (std::filesystem::temp_directory_path() / ("pgc_stop_" + std::to_string(::getpid())))
          .string();
  // stop runs in a death-test child whose stdout goes to the file; the parent reads it back.
  EXPECT_EXIT(
      {
        std::freopen(out.c_str(), "w", stdout);
        pgc::stop("all done");
      },
      testing::ExitedWithCode(0), "");
  std::FILE* f = std::fopen(out.c_str(), "rb");
  ASSERT_NE(f, nullptr);
  char buf[64] = {};
  std::size_t got = std::fread(buf, 1, sizeof buf - 1, f);
  std::fclose(f);
  std::remove(out.c_str());
  EXPECT_EQ(std::string(buf, got), "all done\n");
}

TEST(Files, FileSizeAndBlankEndedName) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("pgc_fs_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const fs::path cwd = fs::current_path();
  fs::current_path(dir);
  {
    std::FILE* f = std::fopen("test.cat", "wb");
    std::fwrite("0123456789", 1, 10, f);
    std::fclose(f);
    std::fclose(std::fopen("empty", "wb"));
  }
  EXPECT_EQ(pgc::file_size("test.cat"), 10);
  EXPECT_EQ(pgc::file_size("empty"), 0);
  EXPECT_EQ(pgc::file_size("missing"), 0);
  struct Case {
    std::string field;
    int want;
  } cases[] = {
      {"test.cat" + std::string(72, ' '), 10},
      {std::string("test.cat\0zz", 11), 10},
      {"missing" + std::string(10, ' '), 0},
      {"test.cat", 10},  // field exactly as long as the name
  };
  for (const auto& c : cases) {
    int flen = -1;
    // filesize_ takes the name as a field plus its length; the name ends at the first blank or
    // zero byte, or at the field's end.
    filesize_(c.field.data(), &flen, c.field.size());
    EXPECT_EQ(flen, c.want) << c.field;
  }
  fs::current_path(cwd);
  fs::remove_all(dir);
}

TEST(Files, DispdotPrintsDotsOnOneLine) {
  testing::internal::CaptureStdout();
  // dispdot_ prints one dot per call and no line end.
  for (int i = 0; i < 10; ++i) dispdot_();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "..........");
}

}  // namespace
