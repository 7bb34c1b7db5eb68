// synthsky: synthetic UCAC3-format skies and mosaic frames with a known truth.
#include <cstdio>
#include <string>

#include <mosaic/files.h>

#include "synth.h"

namespace {

// Several commands share one runner, which gets the command word to tell them apart. A missing or
// unknown command prints the usage on standard error and returns 2.
int generate(int argc, char** argv) {
  // With no argument the command is empty, matches nothing and falls through to the usage.
  std::string cmd = argc > 1 ? argv[1] : "";
  if (cmd == "sky") return synth::run_sky(argc, argv);
  if (cmd == "raw" || cmd == "ccd" || cmd == "reduced") return synth::run_frame(cmd, argc, argv);
  if (cmd == "focus") return synth::run_focus(argc, argv);
  if (cmd == "bias" || cmd == "overscan") return synth::run_overscan(cmd, argc, argv);
  if (cmd == "calib" || cmd == "image") return synth::run_preview(cmd, argc, argv);
  if (cmd == "uband") return synth::run_uband(argc, argv);
  if (cmd == "fonts") return synth::run_fonts(argc, argv);
  std::fputs(synth::USAGE, stderr);
  return 2;
}

}  // namespace

// The chosen runner's status goes through mosaic::finish_report, with the program's name, before
// it becomes the exit status.
int main(int argc, char** argv) { return mosaic::finish_report(generate(argc, argv), "synthsky"); }
