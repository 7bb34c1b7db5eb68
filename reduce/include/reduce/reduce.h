// reduce: what the splitter and the overscan reductions share.
//
// Geometry of the camera, the header rebuild of the reduced CCD file (puthead
// and its read-noise and gain tables), the per-row overscan medians, the turn,
// and the writer of the reduced file. Cards, names and files: <mosaic/...>.
#pragma once

#include <mosaic/cards.h>
#include <mosaic/files.h>
#include <mosaic/names.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace reduce {

// ---- geometry ---------------------------------------------------------------

constexpr int kCard = mosaic::kCardLen;
constexpr int kBlock = mosaic::kBlock;
constexpr int kAmpRows = 2048;  // one amplifier image of the raw frame
constexpr int kAmpCols = 2036;  // 2016 data columns + 20 overscan columns
constexpr int kAmpData = 2016;
constexpr int kCcdRows = 4096;  // CCD file
constexpr int kCcdCols = 4072;  // 4032 data columns + 2 x 20 overscan columns
constexpr int kCcdData = 4032;
constexpr int kRedRows = mosaic::kRedRows;  // reduced CCD file
constexpr int kRedCols = mosaic::kRedCols;
constexpr int kRedCards = mosaic::kCards;
constexpr std::size_t kCcdDataBytes = std::size_t(kCcdRows) * kCcdCols * 2;
constexpr std::size_t kRedDataBytes = std::size_t(kRedRows) * kRedCols * 4;

// ---- primary header of a raw frame or CCD file ---------------------------------

// The camera's primary header: 108 cards (three blocks), and one block more when
// "END     " is not among them; beyond that the data would be taken from the
// wrong place.
constexpr int kHeadCards = 108;
constexpr int kMaxHeadCards = kHeadCards + mosaic::kBlockCards;

enum class HeadRead { ok, no_end, too_short };

// Reads the first kHeadCards cards into h (kMaxHeadCards cards, zeroed first);
// false when the file is shorter.
bool read_head_cards(mosaic::InFile& in, char* h);
// After read_head_cards: reads the block more when END is not among the first
// cards; kh receives the number of cards read.
HeadRead read_head_rest(mosaic::InFile& in, char* h, int* kh);

// ---- CCD file header and data ----------------------------------------------

enum class CcdRead { ok, not_16, no_end, too_short };

// Reads the header of a CCD file into h (kMaxHeadCards cards): the primary
// header as above, checking BITPIX 16 and NAXIS 2 in between. kh receives the
// number of cards read.
CcdRead read_ccd_header(mosaic::InFile& in, char* h, int* kh);
// Reads the 4096 x 4072 values behind the header; false when the file is short.
bool read_ccd_data(mosaic::InFile& in, std::uint16_t* b);
// Prints the message of a failed read (standard output).
void ccd_read_message(CcdRead r, const std::string& name);

// ---- header rebuild -------------------------------------------------------

// Read-noise and gain texts (33 characters) per table (0: nights up to 5700,
// 1: later nights) and CCD 1 to 4.
extern const char* const rdnocal_text[2][4];
extern const char* const gaincal_text[2][4];

// Copies the first of the first 140 cards of h whose keyword is key into card
// i of head; when none matches, key and "=" go into columns 1 to 9 of that card.
void puthead(char* head, int i, const char* h, const char* key);

// Builds cards 1 to 33 and 72 of the reduced file's header (head: 72 cards,
// blanked here) from the CCD file header h (144 cards, unread ones zero) of the
// given night (later nights take the later tables). The
// CCD number is read back from card 8 into *k; false when card 8 holds no
// number (the header is then built as for a CCD outside 1 to 4).
bool rebuild_header(char* head, const char* h, int night, long* k);

// Writes the sky level into the "SKYADU  " card: " %20.2f " from column 10
// (the value in columns 11 to 30) and "/" in column 32; a note, when given,
// from column 34 with a blank in column 33 and after it. Nothing when the 72
// cards hold no such card.
void put_skyadu(char* head, float sky, std::string_view note = {});

// ---- overscan and turn --------------------------------------------------------

// Median of v[0..n-1] (n >= 1), truncated toward zero; v is left unchanged.
// Odd n: the middle value; even n: the mean of the two middle values, in
// single precision (mosaic::median).
int xmedian(const float* v, int n);

// Per-row medians of the left (columns 4032-4051) and right (4052-4071)
// overscan strips: from host-order CCD values (value = 32768 + signed), from
// the float image, or from the file's big-endian values as read.
void overscan_medians(const std::int16_t* b, float* xd1, float* xd2);
void overscan_medians(const float* a, float* xd1, float* xd2);
void overscan_medians_raw(const std::uint16_t* raw, float* xd1, float* xd2);

// The reduced image: stored row 4031 - s, column r = value(r, s) - (s < 2016 ?
// lev1[r] : lev2[r]) for CCD rows r and data columns s; the overscan columns
// are left behind. Only stored rows row0 .. row0 + nrows - 1 are made, into c
// from its first row (so a band can be made and written at a time); row0 and
// nrows are multiples of 32, else nothing is done and the result is false.
bool turn(const std::int16_t* b, const float* lev1, const float* lev2, float* c, int row0 = 0,
          int nrows = kRedRows);
bool turn(const float* a, const float* lev1, const float* lev2, float* c, int row0 = 0,
          int nrows = kRedRows);
bool turn_raw(const std::uint16_t* raw, const float* lev1, const float* lev2, float* c,
              int row0 = 0, int nrows = kRedRows);
// turn_raw with the floats left big-endian, as they go into the file.
bool turn_raw_be(const std::uint16_t* raw, const float* lev1, const float* lev2, float* c,
                 int row0 = 0, int nrows = kRedRows);

// Sky level of the reduced image from four 100 x 100 blocks about the centre;
// prints the four block levels. c holds stored rows from first_row on (the
// blocks lie in rows 1816 to 2215).
float stat4sky(const float* c, int first_row = 0);

// Writes the reduced file: zero bytes of the 72 cards become blanks, c is
// turned big-endian in place, then cards and floats go out. False when the
// file could not be written whole (nothing left under the name).
bool write_reduced(const std::string& name, char* head, float* c);

}  // namespace reduce
