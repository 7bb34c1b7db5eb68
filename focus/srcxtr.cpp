// srcxtr: runs the source extractor on a frame with the system's configuration and leaves the
// source list "test.cat": three leading lines, then magnitude, x and y of one source per line.
#include <mosaic/files.h>
#include <mosaic/guard.h>
#include <settings.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

int fail(const std::string& msg) {
  std::fprintf(stderr, "srcxtr: %s\n", msg.c_str());
  return 1;
}

// Runs the extractor with an argument vector and waits; true when it ended with status 0.
bool extract(const std::string& frame, const std::string& conf, const std::string& cat) {
  std::vector<std::string> args = {"sex",
                                   frame,
                                   "-c",
                                   conf + "/default.sex",
                                   "-PARAMETERS_NAME",
                                   conf + "/default.param",
                                   "-FILTER_NAME",
                                   conf + "/default.conv",
                                   "-CATALOG_TYPE",
                                   "ASCII_HEAD",
                                   "-CATALOG_NAME",
                                   cat};
  bool ok = false;
  return mosaic::spawn_wait(args, "srcxtr", &ok) && ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: srcxtr frame.fit\n", stderr);
    return 2;
  }
  // A name that begins with "-" would read as an option of the extractor.
  std::string frame = argv[1][0] == '-' ? std::string("./") + argv[1] : std::string(argv[1]);
  std::string tmp = "srcxtr-cat.XXXXXX";
  int fd = mosaic::temp_create(tmp);
  if (fd < 0)
    return fail(std::string("cannot make a temporary catalogue: ") + std::strerror(errno));
  close(fd);
  bool ran = extract(frame, settings::config_dir(), tmp);
  std::ifstream in(tmp);
  std::string text = "# 1 MAG_BEST\n# 2 X_IMAGE\n# 3 Y_IMAGE\n", line;
  char buf[80];
  while (ran && std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    double m, x, y;
    if (std::sscanf(line.c_str(), "%lf %lf %lf", &m, &x, &y) != 3) continue;
    int n = std::snprintf(buf, sizeof buf, "%8.4f %10.4f %10.4f\n", m, x, y);
    if (n > 0 && std::size_t(n) < sizeof buf) text += buf;
  }
  bool bad = ran && in.bad();
  in.close();
  mosaic::temp_drop(tmp);
  if (!ran) return fail("the source extractor failed on " + frame + "; no test.cat written");
  if (bad) return fail("cannot read the extractor's catalogue; no test.cat written");
  if (!mosaic::write_file("test.cat", text)) return fail("test.cat could not be written");
  return 0;
}
