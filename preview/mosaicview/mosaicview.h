// mosaicview: one grey picture of the four reduced CCD files of a calibrated
// frame, shown in the image viewer, then the finding chart on its pointing.
#pragma once

#include <array>
#include <string>
#include <vector>

#include <mosaic/cards.h>

namespace mview {

constexpr int kRows = mosaic::kRedRows;  // reduced CCD image
constexpr int kCols = mosaic::kRedCols;
constexpr int kPicW = 530, kPicH = 512;               // the picture
constexpr std::array<int, 4> kX0 = {0, 0, 274, 274};  // tile origin of CCDs 1 to 4:
constexpr std::array<int, 4> kY0 = {260, 0, 260, 0};  // lower left corner at (x0, y0 + 1)

// The program's state.
struct mosaicview {
  bool calib = false;                 // calibration mode: bias and flat frames applied
  std::string calib_dir;              // folder of "bias_%d.fit" and "f5822_%d.fit"
  std::string stem;                   // reduced stem of line 1 of the pointing file (a CCD file)
  std::vector<std::string> pointing;  // words of line 2: right ascension, declination
  std::string refusal;                // why line 2 was refused
  std::vector<float> image;           // CCD image, kRows x kCols, stored row 0 first
  std::vector<float> calib_frame;     // a calibration frame
  float sky = 0;                      // the CCD's sky level (card 33)
  std::vector<unsigned char> pic =
      std::vector<unsigned char>(kPicW * kPicH);  // row 0 at the bottom
};

// missing: no file of that name; refused: one that cannot be read (something
// other than a regular file, after the message).
enum class Par { ok, missing, refused, bad_name, no_pointing };

// Reads "pointcal.par" in dir: line 1 must be a reduced CCD file name ending in
// "_", a CCD digit 1 to 4 and ".fit", ended by a newline; line 2 the pointing,
// its right ascension and declination and nothing else (no_pointing, with the
// reason in m.refusal, otherwise: every word would reach the chart's command line).
Par readpar(mosaicview& m, const std::string& dir = ".");

// Reads CCD k's reduced file (the stem's CCD file k) and its sky
// level. False, after the message, when it is missing or not whole.
bool readccd(mosaicview& m, int k);

// Calibration mode: subtracts the bias frame and divides by the flat frame of CCD k
// from calib_dir. False when either frame was missing (the bias may have been
// subtracted), so that the CCD is levelled instead.
bool calibrate(mosaicview& m, int k);

// The 16 x 16 block means of image rows 16 to 4015 into CCD k's tile.
void tile(mosaicview& m, int k);

// Writes the picture as "pointcal.gif" (through a temporary name).
bool writepic(const mosaicview& m);

// Starts the image viewer on the picture (not waited for), then the finding
// chart on the pointing with a 63 arcminute field, and waits for the chart.
// False when either could not be started or the chart ended with a failure.
bool startviewers(const mosaicview& m);

// The whole run in the working folder, with m.calib and m.calib_dir set: the
// picture of the frame named by the pointing file, then the viewer and the chart.
// The exit status: 0 when the chart ran, 1 after a message.
int run(mosaicview& m);

}  // namespace mview
