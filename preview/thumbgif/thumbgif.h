// thumbgif: grey GIF thumbnails of FITS images, one beside each input file.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include <mosaic/cards.h>
#include <mosaic/files.h>

namespace thumb {

constexpr int kMaxSide = 8192;          // largest image side taken
constexpr int kBlock = mosaic::kBlock;  // one header block
constexpr int kCards = mosaic::kBlockCards;

// Frame kinds told by the header.
enum Kind { ordinary = 0, flat = 1, bias = 2 };

using Floats = std::vector<float, mosaic::ImageAlloc<float>>;

// The program's state.
struct thumbgif {
  std::vector<std::string> files;  // file arguments, a final "!..." dropped
  bool redo = false;               // make thumbnails that exist already again
  std::string f1;                  // input name, as given
  std::string f2;                  // thumbnail name: f1 with "gif" for its last three characters
  std::unique_ptr<mosaic::InFile> in;  // the input, open from its header to its thumbnail
  std::array<char, kBlock> head{};     // first header block
  int bitpix = 0;                      // BITPIX: 16, or -32 for 32-bit floats
  int naxis1 = 0, naxis2 = 0;          // columns and rows (exchanged by the turn)
  long bzero = 0;                      // added to 16-bit values (BZERO among the first 36 cards)
  long long data_at = 0;               // byte of the file at which the data begin
  int i8 = 1;                          // shrink factor: 1, 2, 4, 8 or 16
  int kind = ordinary;                 // frame kind from the first 36 cards
  float sky = 0;                       // sky level shown as grey 50
  std::array<float, 4> levels{};       // levelling: subtracted from each quadrant as it is read
  bool whole = false;                  // the image is held in image (turned, or from a pipe)
  Floats image;                        // the whole image, naxis1 columns a row, row 0 first
  Floats work;                         // the turned image while it is made
  Floats rows;                         // rows read from the file, as floats
  std::vector<unsigned char> raw;      // rows as the file stores them
  std::vector<double> colsum;          // column sums of the block row being made
  std::vector<unsigned char> pic;      // thumbnail, naxis1/i8 x naxis2/i8, row 0 first
};

// Arguments: files, and redo when the last begins with "!" or only one file is given.
void getargs(thumbgif& t, int argc, char** argv);

// The thumbnail name of f1 into f2; false when f1 has fewer than three characters
// or the thumbnail name would be f1 itself (a name ending in "gif").
bool thumbname(thumbgif& t);

// Outcome of reading an input; every value but ok has its message.
enum class Read { ok, missing, too_big, too_small, bad_bitpix, no_end, short_data };
const char* message(Read r);

// Opens f1 (into in): the first block, BITPIX (16 or -32), NAXIS1, NAXIS2, BZERO, the shrink
// factor, the rest of the header up to END, and a check that the whole image follows
// (the image itself is read as it is needed; from a pipe, whole into image).
Read readhead(thumbgif& t);

// Rows r0 to r0 + n - 1 of the image as floats (naxis1 a row); null when they
// cannot be read.
const float* getrows(thumbgif& t, int r0, int n);

// The same rows of a 32-bit file as it stores them (big-endian), read from the
// file into raw; null when they cannot be read.
const unsigned char* getraw(thumbgif& t, int r0, int n);

// Frame kind from the first 36 cards.
void framekind(thumbgif& t);

// Sky level (turning a CCD file of the splitter, levelling its quadrants to 0),
// then the levelling of files named "e...", then the sky of flat and bias frames.
// False when the image could not be read.
bool skylevel(thumbgif& t);

// Block values of the thumbnail into pic: floor(naxis1 / i8) x floor(naxis2 / i8).
// False when the image could not be read.
bool shrink(thumbgif& t);

// Writes the thumbnail under f2 (through a temporary name); prints f2 when it is written.
bool writegif(thumbgif& t);

}  // namespace thumb
