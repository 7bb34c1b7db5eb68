// Frame names: the name as given, with or without ".fit".
#include <mosaic/names.h>

#include "focmark.h"

namespace focmark {

bool names(Focmark& s, const std::string& arg) {
  if (!mosaic::is_reduced(arg)) return false;
  s.f2 = mosaic::fit_name(arg, mosaic::FitArg::either);
  s.f1 = s.f2.substr(0, s.f2.size() - 4);
  s.f3 = s.f1 + ".dat";
  return true;
}

}  // namespace focmark
