// pointcal: runs the split, reduction and calibration of one raw mosaic frame and reports the
// telescope's pointing error.
#pragma once

#include <mosaic/cards.h>

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace pcal {

// The program's state.
struct pointcal {
  int m1 = 1, m2 = 3;             // chosen CCDs: 0-based index of the first, and one past the last
  std::array<int, 4> w{};         // CCD calibrated (1) or not (0)
  std::array<double, 4> x{};      // each calibrated CCD's centre: RA (h), J2000
  std::array<double, 4> y{};      // each calibrated CCD's centre: Dec (deg), J2000
  double cal_ra = 0, cal_de = 0;  // calibrated pointing: RA (h), Dec (deg), J2000
  double head_ra = 0, head_de = 0;  // header pointing (RA-OBS, DEC-OBS): RA (h), Dec (deg)
  double epoch = 2000;              // epoch of the observation, from DATE-OBS
  std::array<char, mosaic::kHeadBytes> head{};  // 72 cards of the reduced file read last
  std::string f1;            // the raw frame's stem (d5534.0045): names of the CCD files
  std::string reduced_stem;  // the stem with "e" first (e5534.0045): names of the reduced files
  char c = '%';              // mode handed to the calibration
};

// What tells a file apart from an older one of the same name: a program that
// writes through a temporary name gives it another inode, one that rewrites it
// another change time.
struct FileId {
  bool exists = false;
  unsigned long long dev = 0, ino = 0;
  long long ctime_s = 0, ctime_ns = 0, size = 0;
};
FileId file_id(const std::string& name);
// True when the file `name` exists and is not the one `before` was taken of.
bool made_since(const FileId& before, const std::string& name);

// Epoch of the observation from the text of a DATE-OBS card (from column 9), to a tenth of a year;
// nothing when the text holds no real date.
std::optional<double> date_epoch(std::string_view text);

// Keeps only the CCDs of complete diagonal pairs (1-4, 2-3) and averages their centres into
// the calibrated pointing, by the mosaic's layout also near a pole. False when no pair is
// complete, or (with a message) when the centres put the pointing on the pole.
bool mean_pointing(pointcal& p);

// Header minus calibrated right ascension, reduced into (-12, 12] hours.
double ra_difference(double header, double calibrated);

// Text of columns first..last of card k (both counted from 1), cut at a zero byte.
std::string card_text(const pointcal& p, int k, int first, int last);

// Reads the 72 cards of a reduced CCD file into p.head. False when it cannot be read.
bool read_head(pointcal& p, const std::string& name);

// Writes "pointcal.par" from p.head (first chosen CCD's file name given).
bool write_par(const pointcal& p, const std::string& name, const std::string& dir = ".");

// Removes an earlier run's "pointcal.par", so that a run that writes none leaves none.
void drop_par(const std::string& dir = ".");

// Takes the calibrated centre of CCD k (0-based) from p.head and prints its line. False when
// the header carries no plate solution.
bool take_centre(pointcal& p, int k);

// Header pointing and epoch from p.head, then the OBS, CAL and offset lines. False, with a
// message and nothing printed, when the header's DATE-OBS holds no real date.
bool report(pointcal& p);

// Removes a file; a missing one is no failure, any other is told on standard error.
void remove_file(const std::string& name);

// Removes the frame's four CCD files and "test.cat".
void cleanup(const pointcal& p);

}  // namespace pcal
