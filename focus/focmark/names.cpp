// Frame names: the name as given, with or without ".fit".
#include <mosaic/names.h>

#include "focmark.h"

namespace focmark {

bool names(Focmark& s, const std::string& arg) {
  if (!mosaic::is_reduced(arg)) return false;
  s.f1 = arg;
  const std::size_t len = s.f1.size();
  if (len >= 4 && s.f1[len - 3] == 'f' && s.f1[len - 2] == 'i') s.f1.resize(len - 4);
  s.f2 = s.f1 + ".fit";
  s.f3 = s.f1 + ".dat";
  return true;
}

}  // namespace focmark
