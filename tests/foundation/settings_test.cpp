/*
 * Checks the built-in settings: the configuration directory holds default.sex, default.param and
 * default.conv, and each of the four directories is absolute.
 */
#include <gtest/gtest.h>
#include <settings.h>

#include <filesystem>
#include <string>

namespace fs = std::filesystem;

TEST(Settings, ConfigDirHoldsTheExtractorFiles) {
  for (const char* f : {"default.sex", "default.param", "default.conv"})
    EXPECT_TRUE(fs::exists(fs::path(settings::CONFIG_DIR) / f)) << f;
}

TEST(Settings, EveryDirectoryIsAbsolute) {
  for (const char* d :
       {settings::CATALOG_DIR, settings::CONFIG_DIR, settings::CALIB_DIR, settings::PLOTDATA_DIR})
    EXPECT_TRUE(fs::path(d).is_absolute()) << d;
}
