// focstat: centre, central value, sky, seeing and ring radius of each image of the focus
// sequences that the mark list of a reduced focus frame names.
#include <mosaic/files.h>
#include <mosaic/guard.h>
#include <mosaic/names.h>

#include <cstdio>
#include <memory>
#include <string>

#include "focstat.h"

namespace {

void banner() {
  std::fputs(
      "\n\t ********get center_ADU sky seeing ring_R *******\n"
      "\n\t before run: ccdsplit focus.0067.fits  (divide to 4 file)"
      "\n\t before run: ovred focus.0067_?  (-overscan,addfit,x-y)"
      "\n\t before run: focmark eocus.0067_?  (produce *_?.dat)\n"
      "\n\t Ex: focstat eocus.0067_?\n\n",
      stdout);
}

// With no argument, the usage is shown and 0 is returned.
int measure_frame(int argc, char** argv) {
  if (argc < 2) {
    banner();
    return 0;
  }
  static focstat::Focstat s;
  s.f2 = mosaic::fit_name(argv[1], mosaic::FitArg::bare);
  // The mark list is named from the argument exactly as given, with ".dat" appended.
  s.f3 = std::string(argv[1]) + ".dat";
  if (!mosaic::InFile(s.f2).ok()) {
    std::printf("%s not found!\n", s.f2.c_str());
    return 1;
  }
  // The list is opened before the image is read, so a missing list ends the run without the frame
  // being loaded.
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> list(mosaic::fopen_regular(s.f3, "r"),
                                                       std::fclose);
  if (!list) {
    std::printf("%s not found!\n", s.f3.c_str());
    return 1;
  }
  const auto frame = focstat::readframe(s);
  switch (frame.error()) {
    case mosaic::FrameError::none: break;
    case mosaic::FrameError::missing: std::printf("%s not found!\n", s.f2.c_str()); return 1;
    // No message is printed for this refusal here.
    case mosaic::FrameError::bitpix16: return 1;  // a CCD file that was never reduced
    case mosaic::FrameError::no_size:
    case mosaic::FrameError::size: std::printf("NAXIS err!\n"); return 1;
    case mosaic::FrameError::short_head:
    case mosaic::FrameError::short_image:
      std::fprintf(stderr, "focstat: %s is %s\n", s.f2.c_str(), frame.why().c_str());
      return 1;
  }
  // A list line longer than 129 characters arrives in pieces, and each piece goes to sequence as a
  // line of its own.
  char line[130];
  while (std::fgets(line, sizeof line, list.get())) focstat::sequence(s, line);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  return mosaic::finish_report(measure_frame(argc, argv), "focstat");
}
