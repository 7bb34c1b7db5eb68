// Pathname expansion of "stem*.fit" with a literal stem.
#include <glob.h>

#include "quickview.h"

namespace qview {

std::vector<std::string> expand(const std::string& stem, const std::string& tail) {
  // A stem such as "-x" becomes "./-x", so that no program started on the names reads it as an
  // option.
  const std::string lead = stem.starts_with('-') ? "./" : "";
  std::string pattern = lead;
  for (char c : stem) {
    // A backslash before each glob metacharacter makes the stem match only itself: stem "a*b" with
    // tail "*.fit" gives the pattern "a\*b*.fit".
    if (c == '*' || c == '?' || c == '[' || c == '\\') pattern += '\\';
    pattern += c;
  }
  pattern += tail;
  std::vector<std::string> names;
  glob_t g;
  if (glob(pattern.c_str(), 0, nullptr, &g) == 0)
    for (std::size_t i = 0; i < g.gl_pathc; ++i) names.push_back(g.gl_pathv[i]);
  globfree(&g);
  // When nothing matches or glob fails, the unexpanded name is passed on, as a shell does.
  if (names.empty()) names.push_back(lead + stem + tail);
  return names;
}

}  // namespace qview
