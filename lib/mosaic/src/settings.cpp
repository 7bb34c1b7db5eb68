// Where a program finds the extractor's files and the Chinese fonts: the build tree's for the
// programs and tests that run there, the installed ones for a program installed with them under
// any prefix (cmake --install --prefix), the configured prefix's for an outside program.
#include <settings.h>

#include <algorithm>
#include <system_error>

namespace settings {

namespace fs = std::filesystem;

namespace {

// "dir" lies in "top" or below it; both exist.
bool inside(const fs::path& dir, const fs::path& top) {
  std::error_code ec;
  fs::path d = fs::canonical(dir, ec);
  if (ec) return false;
  fs::path t = fs::canonical(top, ec);
  if (ec) return false;
  auto [t_end, d_end] = std::mismatch(t.begin(), t.end(), d.begin(), d.end());
  return t_end == t.end();
}

Places running() {
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  return places(ec ? fs::path() : exe.parent_path(), LAYOUT);
}

const Places& found() {
  static const Places p = running();
  return p;
}

}  // namespace

Places places(const fs::path& program_dir, const Layout& layout) {
  if (!program_dir.empty() && inside(program_dir, layout.build_bin))
    return {layout.build_config, layout.build_plotdata};
  fs::path data = layout.installed_data;
  std::error_code ec;
  if (!program_dir.empty() && fs::is_directory(program_dir / layout.data_from_bin, ec))
    data = (program_dir / layout.data_from_bin).lexically_normal();
  return {(data / "config").string(), (data / "plotdata").string()};
}

const char* config_dir() { return found().config.c_str(); }
const char* plotdata_dir() { return found().plotdata.c_str(); }

}  // namespace settings
