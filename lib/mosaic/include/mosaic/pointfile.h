// The pointing file "pointcal.par" that pointcal leaves for the mosaic preview
// and the finding chart: the name of the first chosen CCD's reduced file, then
// the header pointing (astro::pointing_line), each line ended by a newline.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace mosaic {

// Its name in the folder dir; in the working folder for an empty dir.
std::string point_file(const std::string& dir = "");

// Its first two lines, each with its newline when it has one (a last line may
// lack it); fewer when the file ends before. Nothing when it cannot be opened:
// missing, or not a regular file (after the message of fopen_regular). What a
// reader takes from the lines is its own rule.
std::optional<std::vector<std::string>> read_point_file(const std::string& dir = "");

}  // namespace mosaic
