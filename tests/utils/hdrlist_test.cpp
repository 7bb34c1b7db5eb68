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

// Characters of a record as a terminal counts them (the record is UTF-8 throughout).
std::size_t characters(const std::string& s) {
  std::size_t n = 0;
  for (unsigned char c : s) n += (c & 0xC0) != 0x80;
  return n;
}

// Valid UTF-8 in a name and an OBJECT text shows as it is; a control character shows as one
// "?", each byte of an invalid sequence as one; every piece keeps its width in characters.
TEST(Record, Utf8ShownControlsAndInvalidBytesAsQuestionMarks) {
  struct {
    const char* what;
    std::string text;   // at most 6 characters as shown, so that the object piece holds it all
    std::string shown;  // as the record shows it
  } cases[] = {
      {"2-byte", "Caf\xC3\xA9", "Caf\xC3\xA9"},
      {"no-break space, the first after the controls",
       "a\xC2\xA0"
       "b",
       "a\xC2\xA0"
       "b"},
      {"3-byte",
       "\xE2\x82\xAC"
       "12",
       "\xE2\x82\xAC"
       "12"},
      {"4-byte",
       "\xF0\x9D\x84\x9E"
       "x",
       "\xF0\x9D\x84\x9E"
       "x"},
      {"overlong 2-byte",
       "a\xC0\xAF"
       "b",
       "a??b"},
      {"overlong 3-byte", "\xE0\x80\xAF", "???"},
      {"overlong 4-byte", "\xF0\x80\x80\xAF", "????"},
      {"truncated", "\xC3x\xE2\x82y", "?x??y"},
      {"lone continuation bytes", "\x80\xBF", "??"},
      {"surrogate", "\xED\xA0\x80", "???"},
      {"beyond U+10FFFF", "\xF4\x90\x80\x80\xF5", "?????"},
      {"escape sequence", "\x1B[2J", "?[2J"},
      {"DEL and NUL", std::string("\x7F\0", 2), "??"},
      {"C1 control (CSI)",
       "\xC2\x9B"
       "2J",
       "?2J"},
  };
  for (const auto& c : cases) {
    header h = blank_header();
    card(h, 2, "OBJECT  = '" + c.text + "'");  // the missing keys read the blank card 1
    const std::string r = hdrlist::record(1, c.text + ".fits", h);
    const std::size_t shown = characters(c.shown), extra = c.shown.size() - shown;
    EXPECT_EQ(r.substr(5, 16 + extra), c.shown + ".fits" + std::string(11 - shown, ' ')) << c.what;
    EXPECT_EQ(r.substr(5 + 16 + extra + 8 + 9 + 5, 9 + extra),
              "  " + c.shown + "'" + std::string(6 - shown, ' '))
        << c.what;
    EXPECT_EQ(characters(r), 5 + hdrlist::nline + 24 + 1) << c.what;
  }
}

TEST(Record, NameCutAfterSixteenCharactersNotBytes) {
  header h = blank_header();
  const std::string r =
      hdrlist::record(1, "\xC3\x85ngstr\xC3\xB6m_0045_long\xF0\x9D\x84\x9E.fits", h);
  EXPECT_EQ(r.substr(5, 16 + 2), "\xC3\x85ngstr\xC3\xB6m_0045_lo");
  EXPECT_EQ(characters(r), 5 + hdrlist::nline + 24 + 1);
  // a 4-byte character in the sixteenth place is kept whole
  EXPECT_EQ(hdrlist::record(1, "abcdefghijklmno\xF0\x9D\x84\x9E.fits", h).substr(5, 19),
            "abcdefghijklmno\xF0\x9D\x84\x9E");
}

}  // namespace
