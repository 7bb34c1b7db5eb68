// pointcal: split, reduce and calibrate one raw mosaic frame; report the pointing error.
#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include <mosaic/files.h>
#include <mosaic/names.h>

#include "pointcal.h"

namespace {

void banner() {
  static const char* const lines[] = {
      "\n\t******* get real coordination ********\n",
      "\n\tUsage: pointcal d5534.0045.fits [!]\n",
      "\n\t! means do 4_ccds coord. else do 2,3 only(save time)",
      "\n\t(need program: sex  support)\n",
      "\n\tnext may: quickview e5534.0045",
      "\n\tnext may: tilecut e5534.0045*.fit [!]",
      "\n\t------------\n\tif pointer error ~20m",
      "\n\tmosaicview, another window run starmaptav",
      "\n\tmove cursor in starmaptav, center fit",
      "\n\trun pointcal again\n\n",
  };
  for (const char* l : lines) std::fputs(l, stdout);
}

// Runs one step's program; true when it ended with status 0.
bool step(const std::vector<std::string>& argv) {
  bool ok = false;
  return mosaic::spawn_wait(argv, "pointcal", &ok) && ok;
}

int run_frame(int argc, char** argv) {
  if (argc < 2) {
    banner();
    return 0;
  }
  pcal::pointcal p;
  if (argc > 2 && argv[2][0] == '!') {
    p.m1 = 0;
    p.m2 = 4;
  }
  const std::string raw = argv[1];
  if (!mosaic::InFile(raw).ok()) {
    std::printf("\n\tinput file not found!\n");
    return 1;
  }
  // A frame that opens starts a new run: from here on a failed run must not leave an earlier
  // exposure's pointing file, which the preview would show as this one's. A mistyped name
  // leaves it.
  pcal::drop_par();

  p.f1 = mosaic::raw_stem(raw);
  const std::size_t b = mosaic::base_offset(p.f1);
  if (b >= p.f1.size()) {
    std::printf("\n\t%s: name too short to have a stem (like d5534.0045.fits)\n", raw.c_str());
    return 1;
  }
  if (mosaic::is_reduced(p.f1)) {
    // The reduced files would take the CCD files' names, and the clean-up would remove them.
    std::printf("\n\t%s: a raw frame's name must not begin with \"e\"\n", raw.c_str());
    return 1;
  }

  // A CCD whose split or reduction fails in this run is never taken from an
  // older file of the same name: that would report another exposure's result.
  // A step counts when its program ended with status 0 and left a new file.
  p.reduced_stem = mosaic::reduced_name(p.f1);
  std::array<pcal::FileId, 4> ccd_before, red_before;
  std::array<bool, 4> made{};
  for (int k = 0; k < 4; ++k) {
    ccd_before[k] = pcal::file_id(mosaic::ccd_name(p.f1, k + 1));
    red_before[k] = pcal::file_id(mosaic::ccd_name(p.reduced_stem, k + 1));
  }
  // A frame the splitter refused, even in part, is not calibrated from what it left.
  const bool split = step({"ccdsplit", raw});
  for (int k = 0; split && k < 4; ++k) {
    if (!pcal::made_since(ccd_before[k], mosaic::ccd_name(p.f1, k + 1))) continue;
    made[k] = step({"ovred", mosaic::ccd_name(p.f1, k + 1)}) &&
              pcal::made_since(red_before[k], mosaic::ccd_name(p.reduced_stem, k + 1));
  }

  // A calibration that failed is not read back, whatever cards the file holds.
  std::array<bool, 4> calibrated{};
  for (int k = p.m1; k < p.m2; ++k)
    if (made[k])
      calibrated[k] =
          step({"astrofit", mosaic::ccd_base(p.reduced_stem, k + 1), std::string(1, p.c)});

  // A pointing file that could not be written (its message said why) fails the run: the
  // preview would find none, or what stands under its name.
  bool par_written = true;
  for (int k = p.m1; k < p.m2; ++k) {
    const std::string name = mosaic::ccd_name(p.reduced_stem, k + 1);
    if (!made[k] || !pcal::read_head(p, name)) continue;
    if (k == p.m1) par_written = pcal::write_par(p, name);
    if (calibrated[k]) pcal::take_centre(p, k);
  }

  if (!pcal::mean_pointing(p)) {
    std::printf("Sorry, I cannot work out!!\n\n");
    return 1;
  }
  std::printf("%s\n", std::string(60, '-').c_str());
  if (!pcal::report(p)) return 1;
  pcal::cleanup(p);
  return par_written ? 0 : 1;
}

}  // namespace

// The report is the program's result: one that cannot be written is a failure.
int main(int argc, char** argv) { return mosaic::finish_report(run_frame(argc, argv), "pointcal"); }
