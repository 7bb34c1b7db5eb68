#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "hdrlist.h"

namespace {

using hdrlist::header;

header blank_header() {
  header h;
  h.fill(' ');
  return h;
}

// Card k (from 1) set to text.
void card(header& h, int k, const std::string& text) {
  std::memcpy(h.data() + 80 * (k - 1), text.data(), std::min<std::size_t>(text.size(), 80));
}

TEST(Record, PiecesBehindTheKeys) {
  header h = blank_header();
  card(h, 1, "SIMPLE  =                    T");
  card(h, 4, "OBJECT  = 'M31 core'           / target");
  card(h, 5, "DATE-OBS= '2011-09-20'         / UT date");
  card(h, 6, "TIME-OBS= '03:12:45.5'         / UT time");
  card(h, 7, "EXPTIME =                120.0 / seconds");
  card(h, 8, "RA-OBS  = '00:42:44.30'        / telescope");
  card(h, 9, "DEC-OBS = '+41:16:09.0'        / telescope");
  const std::string r = hdrlist::record(3, "a_rather_long_frame_name.fits", h);
  EXPECT_EQ(r, "  3: a_rather_long_fr11-09-20 03:12:45  120  M31 cor00:42:44.30'+41:16:09.0'\n");
  EXPECT_EQ(r.size(), 5 + hdrlist::nline + 24 + 1);
  // the listing blanks the quotes in the header itself
  EXPECT_EQ(std::string(h.data() + 5 * 80 + 10, 1), " ");
  EXPECT_EQ(std::string(h.data() + 3 * 80 + 9, 2), "  ");
}

TEST(Record, KeysFoundAnywhereOrNowhere) {
  // A key in a comment before its card is taken; a missing key counts from the header's start.
  header h = blank_header();
  card(h, 1, "COMMENT OBJECT  = 'decoy'");
  card(h, 2, "OBJECT  = 'real'");
  std::string r = hdrlist::record(1, "x.fits", h);
  EXPECT_EQ(r.substr(5 + 16 + 8 + 9 + 5, 9), "  decoy' ");
  // no DATE-OBS: positions 13 to 20 of the header, after the object's quote was blanked
  EXPECT_EQ(r.substr(5 + 16, 8), "CT  =  d");
}

TEST(Record, KeyAtTheEndOfTheHeaderReadsBlanks) {
  header h = blank_header();
  const std::string tail = "EXPTIME=RA-OBS";
  std::memcpy(h.data() + h.size() - tail.size(), tail.data(), tail.size());
  const std::string r = hdrlist::record(12, "y.fits", h);
  EXPECT_EQ(r.size(), 5 + hdrlist::nline + 24 + 1);
  EXPECT_EQ(r.substr(5 + 16 + 8 + 9, 5), "     ");
  EXPECT_EQ(r.substr(5 + hdrlist::nline), std::string(24, ' ') + "\n");
}

}  // namespace
