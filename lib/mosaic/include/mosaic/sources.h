// The source extractor's run in the working folder and the source list it
// leaves: the names, the folder's turn with them, the run and the list's reading.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <mosaic/files.h>

namespace mosaic {

// The source extractor, looked up on PATH.
inline constexpr char kExtractor[] = "sex";
// The source list that the extractor (or the focus tools' wrapper) leaves in
// the working folder.
inline constexpr char kSourceList[] = "test.cat";
// The lock file of the folder's turn with the extractor's files.
inline constexpr char kSourceListLock[] = "test.cat.lock";

// The folder's turn with the extractor's files: runs in one folder share the
// configuration copies and the list, so a calibration holds it from its
// copies to the end of the list's reading, the focus tools from before the
// extractor starts to the end of the list's reading or writing, and the
// clean-up that removes the list holds it too. Waits for the turn (at once
// for one handed down); ok() is false when kSourceListLock cannot be made or
// locked.
class SourceListLock : public FileLock {
 public:
  SourceListLock() : FileLock(kSourceListLock) {}
  // hand_down(): for a program that starts another which takes the turn itself.
};

// How a run of the extractor ended.
enum class RunEnd {
  listed,       // it left a list, open in ExtractorRun::list
  kept_folder,  // a folder was under the list's name before (keep_folder): nothing started
  not_removed,  // the old list could not be removed (errno in err): nothing started
  not_regular,  // something other than a regular file or a folder was under the name (the
                // guard's message said so): nothing started, nothing removed
  folder,       // it left a folder under the list's name
  missing,      // it left no list that can be opened
};

// What run_extractor leaves to its caller.
struct ExtractorRun {
  RunEnd end = RunEnd::missing;  // how the run ended
  int err = 0;                   // errno of not_removed
  bool exited_ok = false;        // the program ended normally with status 0
  bool whole = false;            // listed: the list is empty or ends with a line end
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> list{nullptr, std::fclose};  // listed: the list
};

// True when the extractor may make its list under `list`: nothing is there, a
// regular file, or a folder (which run_extractor's caller decides on).
// Otherwise (a FIFO, a device, a link) false, after the guard's message: the
// extractor would write through it, and removing it would lose it.
bool list_replaceable(const std::string& list = kSourceList);

// Starts argv (the extractor or a wrapper of it, the frame's name among the
// arguments) and waits for it as spawn_wait does, so that an interrupt reaches
// it, then opens the list named `list` it left. The old list is removed first:
// an earlier frame's list must never pass for this one's. keep_folder refuses a
// folder under the name before the run (a plain removal takes an empty one);
// anything list_replaceable refuses is refused before the run too.
// Messages are the caller's, but for spawn_wait's own when nothing could start.
ExtractorRun run_extractor(const std::vector<std::string>& argv, const char* who,
                           const std::string& list = kSourceList, bool keep_folder = false);

// One source of a list: magnitude, then x and y in pixels counted from 1.
struct Source {
  double v, x, y;
};

// How a reader takes the lines of a list. The defaults are the calibration's:
// lines of any length, a last line without a line end included, a line whose
// first three fields are not numbers (a "#" comment) skipped.
struct ListRule {
  int heading = 0;              // leading lines skipped whatever they hold
  std::size_t piece = 0;        // lines read in pieces of at most this many characters, each
                                // piece a line of its own; 0: whole lines
  bool every_line = false;      // every further line a source, the numbers it lacks 0
  bool single = false;          // numbers read in single precision
  std::size_t most = SIZE_MAX;  // sources taken at most: the lines after them are not read
};

// The sources of an open list, read to its end; ferror(f) afterwards tells a
// failed read.
std::vector<Source> read_sources(std::FILE* f, const ListRule& rule = {});

}  // namespace mosaic
