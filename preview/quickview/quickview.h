// quickview: thumbnails of one frame's CCD files, shown in the image viewer.
#pragma once

#include <string>
#include <vector>

namespace qview {

// Names that stem followed by tail ("*.fit") matches, as the shell expands a
// pattern: sorted, and the pattern itself when nothing matches. The stem's own
// characters are taken literally; a stem that begins with "-" is taken as
// "./stem", so that no started program reads a name as an option.
std::vector<std::string> expand(const std::string& stem, const std::string& tail);

}  // namespace qview
