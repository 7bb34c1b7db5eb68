// Outputs of the charts: whole or not at all under their names.
#pragma once

#include <string>
#include <string_view>

namespace charts {

// The whole text written to name through a temporary in its folder, renamed
// onto it; false (and the old file kept) when not written.
bool write_file(const std::string& name, std::string_view text);

// Copies from onto to in-process, through a temporary; false (to unchanged)
// when it could not be read or written whole.
bool copy_file(const std::string& from, const std::string& to);

}  // namespace charts
