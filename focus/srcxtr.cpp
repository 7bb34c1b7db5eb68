// srcxtr: runs the source extractor on a frame with the system's configuration and leaves the
// source list "test.cat": three leading lines, then magnitude, x and y of one source per line.
#include <mosaic/files.h>
#include <mosaic/guard.h>
#include <mosaic/sources.h>
#include <settings.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

int fail(const std::string& msg) {
  std::fprintf(stderr, "srcxtr: %s\n", msg.c_str());
  return 1;
}

// The extractor's arguments: the frame, the system's configuration, the catalogue's name.
std::vector<std::string> extractor_args(const std::string& frame, const std::string& conf,
                                        const std::string& cat) {
  return {mosaic::kExtractor,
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
}

int extract(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: srcxtr frame.fit\n", stderr);
    return 0;
  }
  // A name that begins with "-" would read as an option of the extractor.
  std::string frame = argv[1][0] == '-' ? std::string("./") + argv[1] : std::string(argv[1]);
  const std::string list = mosaic::kSourceList;
  // Refused at once, with the guard's message: the extractor would wait for
  // ever on a FIFO, and the list is written only over a regular file. A frame
  // that is missing or unreadable is the extractor's to tell.
  if (!mosaic::InFile(frame).ok() && errno == EINVAL) return 1;
  // The folder's turn until the list is written, so that a calibration here
  // never reads it as its own; started by focmark, it holds focmark's turn.
  mosaic::SourceListLock lock;
  if (!lock.ok())
    return fail(std::string("cannot lock ") + mosaic::kSourceListLock +
                " in the working directory: " + std::strerror(errno) + "; no " + list + " written");
  if (!mosaic::replaceable(list)) return 1;
  std::string tmp = "srcxtr-cat.XXXXXX";
  int fd = mosaic::temp_create(tmp);
  if (fd < 0)
    return fail(std::string("cannot make a temporary catalogue: ") + std::strerror(errno));
  close(fd);
  mosaic::ExtractorRun run =
      mosaic::run_extractor(extractor_args(frame, settings::config_dir(), tmp), "srcxtr", tmp);
  // An extractor that ended well but left no catalogue failed all the same.
  // A catalogue that ends mid-line was cut short (a full disk).
  bool ran = run.exited_ok && run.end != mosaic::RunEnd::missing && (!run.list || run.whole);
  std::vector<mosaic::Source> src;
  if (ran && run.list) src = mosaic::read_sources(run.list.get());
  bool bad = ran && (!run.list || std::ferror(run.list.get()));
  run.list.reset();
  mosaic::temp_drop(tmp);
  if (!ran) return fail("the source extractor failed on " + frame + "; no " + list + " written");
  if (bad) return fail("cannot read the extractor's catalogue; no " + list + " written");
  std::string text = "# 1 MAG_BEST\n# 2 X_IMAGE\n# 3 Y_IMAGE\n";
  char buf[80];
  for (const mosaic::Source& q : src) {
    int n = std::snprintf(buf, sizeof buf, "%8.4f %10.4f %10.4f\n", q.v, q.x, q.y);
    if (n > 0 && std::size_t(n) < sizeof buf) text += buf;
  }
  if (!mosaic::write_file(list, text)) return fail(list + " could not be written");
  return 0;
}

}  // namespace

int main(int argc, char** argv) { return mosaic::finish_report(extract(argc, argv), "srcxtr"); }
