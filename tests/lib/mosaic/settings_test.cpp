#include <gtest/gtest.h>
#include <settings.h>

#include <filesystem>
#include <string>

#include "tmpdir.h"

namespace fs = std::filesystem;

TEST(Settings, ConfigDirHoldsTheExtractorFiles) {
  for (const char* f : {"default.sex", "default.param", "default.conv"})
    EXPECT_TRUE(fs::exists(fs::path(settings::config_dir()) / f)) << f;
}

TEST(Settings, EveryDirectoryIsAbsolute) {
  for (const char* d : {settings::CATALOG_DIR, settings::config_dir(), settings::CALIB_DIR,
                        settings::plotdata_dir()})
    EXPECT_TRUE(fs::path(d).is_absolute()) << d;
}

// A program of the build tree (this test among them) reads the build tree's folders.
TEST(Settings, TheBuildTreeReadsItsOwnFolders) {
  EXPECT_STREQ(settings::config_dir(), settings::LAYOUT.build_config);
  EXPECT_STREQ(settings::plotdata_dir(), settings::LAYOUT.build_plotdata);
}

using SettingsPlaces = InTmpDir;

// Which folders a program reads, by where it lies.
TEST_F(SettingsPlaces, ByTheProgramsFolder) {
  for (const char* d : {"build/bin/tests", "inst/bin", "inst/share/mosaiccal", "other/bin"})
    fs::create_directories(d);
  const std::string top = fs::current_path().string(), bin = top + "/build/bin";
  const settings::Layout layout = {bin.c_str(), "/b/config", "/b/plotdata", "../share/mosaiccal",
                                   "/usr/local/share/mosaiccal"};
  struct Case {
    std::string program_dir, config, plotdata;
  } cases[] = {
      {top + "/build/bin", "/b/config", "/b/plotdata"},
      {top + "/build/bin/tests", "/b/config", "/b/plotdata"},
      {top + "/build/bin/../bin", "/b/config", "/b/plotdata"},
      // installed under any prefix: the data installed beside it
      {top + "/inst/bin", top + "/inst/share/mosaiccal/config",
       top + "/inst/share/mosaiccal/plotdata"},
      // an outside program linking the installed libraries: the configured prefix
      {top + "/other/bin", "/usr/local/share/mosaiccal/config",
       "/usr/local/share/mosaiccal/plotdata"},
      {top + "/build", "/usr/local/share/mosaiccal/config", "/usr/local/share/mosaiccal/plotdata"},
      {"", "/usr/local/share/mosaiccal/config", "/usr/local/share/mosaiccal/plotdata"},
  };
  for (const Case& c : cases) {
    settings::Places p = settings::places(c.program_dir, layout);
    EXPECT_EQ(p.config, c.config) << c.program_dir;
    EXPECT_EQ(p.plotdata, c.plotdata) << c.program_dir;
  }
  // A build tree moved away is no longer one.
  fs::rename("build", "moved");
  EXPECT_EQ(settings::places(top + "/moved/bin", layout).config,
            "/usr/local/share/mosaiccal/config");
}
