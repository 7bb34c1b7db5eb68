// hdrlist: lists the working directory's "*.fits" files by their headers.
#include <clocale>
#include <cstdio>

#include <mosaic/files.h>

#include "hdrlist.h"

int main(int argc, char** argv) {
  std::setlocale(LC_COLLATE, "");  // name order as the observer's shell sorts
  hdrlist::hdrlist h;
  h.quiet = argc == 2;
  if (!hdrlist::list_names(h)) return mosaic::finish_report(1, "hdrlist");
  if (!h.quiet) hdrlist::heading(stdout);
  int status = 0;
  for (const std::string& name : h.names) {
    ++h.number;
    if (!hdrlist::read_head(h, name)) status = 1;
    const std::string r = hdrlist::record(h.number, name, h.head);
    if (!h.quiet) std::fwrite(r.data(), 1, r.size(), stdout);
  }
  // The listing is the program's result: one that is lost is a failure, and says so.
  return mosaic::finish_report(status, "hdrlist");
}
