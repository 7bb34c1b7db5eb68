// Fixtures of the plotting-extension tests: a working folder, the generated
// fonts, a device whose world coordinates are its device coordinates.
#pragma once
#include "drive.h"
#include "gifread.h"

#include <cpgplot.h>
#include <gtest/gtest.h>
#include <fcntl.h>
#include <mosaic/files.h>
#include <sys/wait.h>

#include <string>

// Runs a program with its arguments; true when it exits with status 0.
inline bool run(const std::vector<std::string> &args) {
  bool ok = false;
  return mosaic::spawn_wait(args, "test", &ok) && ok;
}

class PlotTest : public InTmp {
 protected:
  void SetUp() override {
    InTmp::SetUp();
    fonts = (dir_ / "fonts").string();
    std::filesystem::create_directory(fonts);
    ASSERT_TRUE(run({std::string(BIN_DIR) + "/synthsky", "fonts", "--dir", fonts}));
  }
  // Opens the device, the whole view surface as viewport, world = device units.
  void open(const char *device, float inches = 0, float aspect = 1) {
    ASSERT_GT(cpgopen(device), 0);
    if (inches > 0) cpgpap(inches, aspect);
    cpgpage();
    float x1, x2, y1, y2;
    cpgsvp(0, 1, 0, 1);
    cpgqvp(3, &x1, &x2, &y1, &y2);
    width = x2 - x1;
    height = y2 - y1;
    cpgswin(0, width, 0, height);
    // Begin the picture (the extensions draw into one begun by the caller).
    cpgsci(0);
    cpgpt1(0, 0, -1);
    cpgsci(1);
  }
  // Closes the device; for QGIF returns the decoded picture.
  DecodedGif close_gif() {
    testing::internal::CaptureStdout();
    cpgclos();
    const std::string line = testing::internal::GetCapturedStdout();
    const size_t at = line.rfind("  ");
    if (at == std::string::npos) return {};
    return decode_gif_file(line.substr(at + 2, line.size() - at - 3));
  }
  std::string fonts;
  float width = 0, height = 0;
};

// Colour index of QGIF device pixel (x, y) of a picture of height h device units.
inline int qgif_at(const DecodedGif &g, int x, int y, int h) {
  return g.pixels.at(size_t(h + 19 - y) * g.img_width + 19 + x);
}
