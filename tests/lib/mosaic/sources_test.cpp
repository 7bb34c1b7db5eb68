// The source extractor's run and the reading of its list, by each reader's rule.
#include <mosaic/sources.h>

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "tmpdir.h"

namespace fs = std::filesystem;
using Sources = InTmpDir;

namespace {

// fmemopen serves the string's own buffer as a FILE, so text is taken by value and lives until the
// stream is closed.
std::vector<mosaic::Source> parse(std::string text, const mosaic::ListRule& rule) {
  std::FILE* f = fmemopen(text.data(), text.size(), "r");
  EXPECT_NE(f, nullptr);
  std::vector<mosaic::Source> out = mosaic::read_sources(f, rule);
  std::fclose(f);
  return out;
}

}  // namespace

TEST(SourceList, EachReaderByItsRule) {
  // focus and few differ only in the last value, and few yields two sources, so that value caps
  // how many are read; calib takes the defaults.
  const mosaic::ListRule calib{}, focus{3, 79, true, true, 2999}, few{3, 79, true, true, 2};
  // Three comment lines, a source, a word line, 79 blanks before "13 14 15" on one line, and a
  // last line without a line end; focus reads the word line and the blank piece as empty slots.
  const std::string text = "# 1 MAG\n# 2 X\n# 3 Y\n12.5 1000.5 500.25 7 8\nnot a source\n" +
                           std::string(79, ' ') + "13 14 15\n0.1 2 3";  // no last line end
  const std::vector<mosaic::Source> none = {{0, 0, 0}};
  struct Case {
    const char* what;
    std::string text;
    mosaic::ListRule rule;
    std::vector<mosaic::Source> want;
  } cases[] = {
      {"calibration: comments and words skipped, whole lines, the last line read",
       text,
       calib,
       {{12.5, 1000.5, 500.25}, {13, 14, 15}, {0.1, 2, 3}}},
      {"focus: three heading lines, every line a slot, pieces of 79, single precision",
       text,
       focus,
       {{12.5, 1000.5, 500.25}, {0, 0, 0}, {0, 0, 0}, {13, 14, 15}, {0.1f, 2, 3}}},
      {"focus: at most so many", text, few, {{12.5, 1000.5, 500.25}, {0, 0, 0}}},
      {"focus: a list that ends within its heading", "# 1\n12 13 14\n", focus, {}},
      {"focus: a line of one number", "#\n#\n#\n12\n", focus, {{12, 0, 0}}},
      {"calibration: a line of one number", "12\n", calib, {}},
  };
  for (const Case& c : cases) {
    std::vector<mosaic::Source> got = parse(c.text, c.rule);
    // ASSERT stops the case on a size mismatch, so the indexing below stays within both vectors.
    ASSERT_EQ(got.size(), c.want.size()) << c.what;
    for (std::size_t i = 0; i < got.size(); ++i) {
      // Values are compared exactly, so the focus case needs 0.1f: that rule reads in single
      // precision, and 0.1 widened from float differs from the double 0.1.
      EXPECT_EQ(got[i].v, c.want[i].v) << c.what << " " << i;
      EXPECT_EQ(got[i].x, c.want[i].x) << c.what << " " << i;
      EXPECT_EQ(got[i].y, c.want[i].y) << c.what << " " << i;
    }
  }
}

// Each case sets up l.cat, runs a shell script as the extractor, and checks how the run ended and
// what is left.
TEST_F(Sources, RunNeverPassesAnEarlierList) {
  struct Case {
    const char* what;
    const char* before;  // "list", "folder" (empty), "full" (a folder with a file in it) or ""
    const char* script;  // what the started program does
    bool keep_folder;
    mosaic::RunEnd end;
    bool exited_ok;
    const char* first;  // the list's first line, when listed
    bool whole;         // the list ends with a line end (or is empty)
  } cases[] = {
      {"a list left, status not looked at", "list", "echo '10 20 30' >l.cat; exit 3", false,
       mosaic::RunEnd::listed, false, "10 20 30", true},
      {"a list cut mid-line", "", "printf '1 2 3\\n4 5' >l.cat", false, mosaic::RunEnd::listed,
       true, "1 2 3", false},
      {"an empty list", "", ": >l.cat", false, mosaic::RunEnd::listed, true, nullptr, true},
      {"nothing left: the old list is gone", "list", "exit 0", false, mosaic::RunEnd::missing, true,
       nullptr, false},
      {"a folder left", "", "mkdir l.cat", false, mosaic::RunEnd::folder, true, nullptr, false},
      {"an unreadable folder left", "", "mkdir -m 0 l.cat", false, mosaic::RunEnd::folder, true,
       nullptr, false},
      {"an empty folder before goes", "folder", "echo '1 2 3' >l.cat", false,
       mosaic::RunEnd::listed, true, "1 2 3", true},
      {"a folder before, kept", "folder", "touch started", true, mosaic::RunEnd::kept_folder, false,
       nullptr, false},
      {"a folder that cannot go", "full", "touch started", false, mosaic::RunEnd::not_removed,
       false, nullptr, false},
      {"a FIFO before, kept", "fifo", "touch started", false, mosaic::RunEnd::not_regular, false,
       nullptr, false},
      {"a link before, kept", "link", "touch started", true, mosaic::RunEnd::not_regular, false,
       nullptr, false},
  };
  write_file("target", {'k', '\n'});
  for (const Case& c : cases) {
    // Clear the previous case's list and marker, so each case starts from only what its before
    // field sets up.
    fs::remove_all("l.cat");
    fs::remove("started");
    std::string b = c.before;
    if (b == "list") write_file("l.cat", {'9', ' ', '9', ' ', '9', '\n'});
    if (b == "folder" || b == "full") fs::create_directory("l.cat");
    if (b == "full") write_file("l.cat/x", {});
    if (b == "fifo") {
      ASSERT_EQ(mkfifo("l.cat", 0644), 0);
    }
    if (b == "link") fs::create_symlink("target", "l.cat");
    testing::internal::CaptureStderr();
    mosaic::ExtractorRun r =
        mosaic::run_extractor({"sh", "-c", c.script}, "test", "l.cat", c.keep_folder);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(r.end, c.end) << c.what;
    EXPECT_EQ(r.exited_ok, c.exited_ok) << c.what;
    EXPECT_EQ(r.whole, c.whole) << c.what;
    // A FIFO or link found beforehand is neither opened nor removed: its type is the same after
    // the run.
    if (c.end == mosaic::RunEnd::not_regular) {
      EXPECT_NE(said.find("l.cat: not a regular file, left as it is"), std::string::npos) << said;
      EXPECT_EQ(fs::symlink_status("l.cat").type(),
                b == "fifo" ? fs::file_type::fifo : fs::file_type::symlink)
          << c.what;
    }
    // A list handle is open only when the run ended listed; a list left by an earlier run is
    // removed first, as the missing case shows.
    EXPECT_EQ(bool(r.list), c.end == mosaic::RunEnd::listed) << c.what;
    EXPECT_FALSE(fs::exists("started")) << c.what;  // refused before the program started
    if (c.end == mosaic::RunEnd::not_removed) {
      // The full folder holds a file, so removing it fails with ENOTEMPTY, and err carries that
      // errno.
      EXPECT_EQ(r.err, ENOTEMPTY) << c.what;
    }
    if (c.end == mosaic::RunEnd::kept_folder || c.end == mosaic::RunEnd::not_removed) {
      EXPECT_TRUE(fs::is_directory("l.cat")) << c.what;
    }
    if (c.end == mosaic::RunEnd::missing) {
      EXPECT_FALSE(fs::exists("l.cat")) << c.what;
    }
    if (c.first) {
      char line[80] = {};
      // The first line is read through the handle the run returned, not by reopening l.cat.
      ASSERT_NE(std::fgets(line, sizeof line, r.list.get()), nullptr) << c.what;
      EXPECT_EQ(std::string(line), std::string(c.first) + "\n") << c.what;
    }
    // Give the mode-0 folder its permissions back, so remove_all can clear it before the next
    // case.
    if (fs::is_directory("l.cat")) fs::permissions("l.cat", fs::perms::owner_all);
  }
  fs::remove_all("l.cat");
}
