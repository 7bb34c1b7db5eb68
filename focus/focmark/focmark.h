// focmark: marks the first image of every focus sequence on a reduced focus frame.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include <mosaic/cards.h>

namespace focmark {

constexpr int kSlots = 3000;       // source list
constexpr int kMaxSources = 2999;  // lines of the source list taken at most
constexpr int kMaxMarks = 1000;
constexpr int kCols = mosaic::kRedCols, kRows = mosaic::kRedRows;

// The program's state.
struct Focmark {
  std::vector<float> x1 = std::vector<float>(kSlots);    // source magnitude
  std::vector<float> x2 = std::vector<float>(kSlots);    // source x (pixels from 1)
  std::vector<float> x3 = std::vector<float>(kSlots);    // source y
  int n = 0;                                             // sources read
  std::vector<float> u = std::vector<float>(kMaxMarks);  // mark x
  std::vector<float> v = std::vector<float>(kMaxMarks);  // mark y
  std::vector<float> w = std::vector<float>(kMaxMarks);  // mark magnitude
  int ip = 0;                                            // marks kept
  int lost = 0;                                          // marks found beyond kMaxMarks
  std::string f1;                                        // frame name without ".fit"
  std::string f2;                                        // frame name with ".fit"
  std::string f3;                                        // mark list: the name with ".dat"
};

// Frame names from the command-line name; false when it does not begin with "e".
bool names(Focmark& s, const std::string& arg);
// Removes a stale "test.cat" (a folder there is refused), starts srcxtr on the frame and
// reads the new source list, all in the folder's turn on "test.cat.lock". False (with a
// message) when no source list could be had.
bool sources(Focmark& s);
// The source lines of an open "test.cat": its first three lines skipped.
void read_sources(Focmark& s, std::FILE* f);
// 1 when no source lies within 2 pixels of (x, y) in both axes, else 0.
int ifm(const Focmark& s, float x, float y);
// Marks the first image of each focus sequence among the sources.
void find_marks(Focmark& s);
// Writes "a.fit", the frame with a cross zeroed at each mark. False with a message when
// the frame cannot be read whole or the file cannot be written.
bool mark(const Focmark& s);
// Zeroes the crosses of the marks in a 4032 x 4096 image of 4-byte values.
void burn_crosses(const Focmark& s, float* b);
// Writes the mark list f3. False with a message when it cannot be written.
bool write_marks(const Focmark& s);

}  // namespace focmark
