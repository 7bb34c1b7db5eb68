// Card layouts of the CCD file and the reduced file.
#include <reduce/reduce.h>
#include <reduce/split.h>

#include <mosaic/reduced.h>

#include <gtest/gtest.h>

#include "tmpdir.h"

#include <cstring>
#include <string>
#include <vector>

using namespace reduce;

namespace {

// Pads a card to its 80 columns with spaces and cuts anything longer at 80, so "END" becomes END
// followed by 77 spaces.
std::string pad(const std::string& s) { return (s + std::string(80, ' ')).substr(0, 80); }

// Header of a CCD file as the splitter leaves it (CCD 3), END in card 69.
std::vector<std::string> ccd_header_cards() {
  // The 21 cards from SIMPLE to GAIN hold CCD_NO: as card 8, with its digit in column 30 (index 29
  // of the string); card 294 of the tables test writes that digit.
  std::vector<std::string> c = {
      "SIMPLE  =                    T /",
      "BITPIX  =                   16 /",
      "NAXIS   =                    2 /",
      "NAXIS1  =                 4072 / 4032+20*2",
      "NAXIS2  =                 4096 /",
      "BZERO   =                32768 /",
      "BSCALE  =                    1 /",
      "CCD_NO: =                    3 /X                           123456789ABCDEFGHIJK",
      "DATE-OBS=         '2009-01-15' / UT date",
      "TIME-OBS=        '14:22:05.12' / UT time",
      "EXPTIME =                 60.0 / seconds",
      "RA      =        '05:30:00.00' / right ascension",
      "DEC     =        '+30:00:00.0' / declination",
      "HA      =        '-00:12:00.0' / hour angle",
      "EPOCH   =               2000.0 / equinox",
      "FILTER  =                  'R' / filter",
      "FOCUSVAL=                  245 / focus",
      "OBJECT  =            'field 1' / object",
      "INSTRUME=           'mosaic4k' / camera",
      "RDNOISE =                  8.0 / read noise",
      "GAIN    =                  2.0 / gain                      tail of the gain card",
  };
  // Adds 32 per-amplifier cards, an RDNOIS and a GAIN card for each amp in turn; %-2d keeps the
  // keyword at eight characters, so amp 1 gives "RDNOIS1 =" and amp 10 gives "RDNOIS10=". For CCD
  // 3 the rebuild picks amps 9 to 12, whose read noise is 5+9*0.3=7.7 up to 8.6.
  for (int n = 1; n <= 16; ++n) {
    char a[81], b[81];
    std::snprintf(a, sizeof a, "RDNOIS%-2d=                  %.1f / amp %d", n, 5 + n * 0.3, n);
    std::snprintf(b, sizeof b, "GAIN%-4d=                 %.2f / amp %d", n, 1.5 + n * 0.02, n);
    c.push_back(a);
    c.push_back(b);
  }
  std::vector<std::string> rest = {
      "FILENAME=         'd5534.0045' / file",      "OBSERVER=            'someone' / observer",
      "OPERATOR=           'night op' / operator",  "SITEELEV=                 1000 / metres",
      "SITELAT =          '+40:23:36' / latitude",  "SITELONG=          '117:34:28' / longitude",
      "CAMTEMP =               -110.0 / camera",    "READ_SPD=               'fast' / read speed",
      "TEMPS1  =               -100.1 / sensor",    "WEATHER0=      'w0 value text' / weather 0",
      "WEATHER1=      'w1 value text' / weather 1", "WEATHER2=      'w2 value text' / weather 2",
      "WEATHER3=      'w3 value text' / weather 3", "WEATHER4=      'w4 value text' / weather 4",
      "WEATHER5=      'w5 value text' / weather 5", "END",
  };
  // 21 + 32 + 16 cards put END at card 69, inside the first 36-card block past 36, as the
  // function's comment says.
  c.insert(c.end(), rest.begin(), rest.end());
  return c;
}

// 144-card buffer: given cards, blank cards up to ncards, zero bytes after.
std::vector<char> header(const std::vector<std::string>& cards, int ncards = 108) {
  // 144 cards are four 36-card blocks of 2880 bytes; everything past ncards stays zero bytes
  // rather than blanks.
  std::vector<char> h(144 * 80, '\0');
  // Indices past the end of cards get pad("") and so become blank cards, which keeps the default
  // 108 cards a full three blocks.
  for (int i = 0; i < ncards; ++i) {
    std::string c = pad(i < static_cast<int>(cards.size()) ? cards[i] : "");
    std::memcpy(h.data() + i * 80, c.data(), 80);
  }
  return h;
}

// Card numbers are 1-based, so card 1 starts at byte 0 and card 72 at byte 5680.
std::string card(const std::vector<char>& head, int i) {
  return std::string(head.data() + (i - 1) * 80, 80);
}

// Every card whose first eight characters equal the key is replaced, and a key that matches
// nothing leaves the list unchanged; "END" matches only a card that is exactly END, since longer
// cards give eight characters to compare.
void set_card(std::vector<std::string>& cards, const std::string& key, const std::string& text) {
  for (auto& c : cards)
    if (c.compare(0, 8, key) == 0) c = text;
}

}  // namespace

// Night 5534 and CCD 3 fix the calibration tables in cards 31 and 32; every one of the 72 cards is
// checked, so any shift in layout fails here.
TEST(Rebuild, WholeHeaderOfCcd3ByteForByte) {
  auto h = header(ccd_header_cards());
  std::vector<char> head(72 * 80);
  long k = 0;
  // The returned k is the CCD number read from card 8; the return value is true only when that
  // number could be read.
  ASSERT_TRUE(rebuild_header(head.data(), h.data(), 5534, &k));
  EXPECT_EQ(k, 3);
  put_skyadu(head.data(), 774.26f);
  // The BITPIX, NAXIS1 and NAXIS2 cards show the reduced file as 32-bit floats, 4096 by 4032.
  // RA-OBS and DEC-OBS repeat the RA and DEC cards. Card 21 keeps columns 73 to 80 of the source
  // GAIN card after its new comment.
  std::vector<std::string> want(72, "");
  const char* expected[] = {
      "SIMPLE  =                    T /",
      "BITPIX  =                  -32 /",
      "NAXIS   =                    2 /",
      "NAXIS1  =                 4096 /",
      "NAXIS2  =                 4032 /",
      "RA-OBS  =        '05:30:00.00' / right ascension",
      "DEC-OBS =        '+30:00:00.0' / declination",
      "CCD_NO: =                    3 /X                           123456789ABCDEFGHIJK",
      "DATE-OBS=         '2009-01-15' / UT date",
      "TIME-OBS=        '14:22:05.12' / UT time",
      "EXPTIME =                 60.0 / seconds",
      "RA      =        '05:30:00.00' / right ascension",
      "DEC     =        '+30:00:00.0' / declination",
      "HA      =        '-00:12:00.0' / hour angle",
      "EPOCH   =               2000.0 / equinox",
      "FILTER  =                  'R' / filter",
      "FOCUSVAL=                  245 / focus",
      "OBJECT  =            'field 1' / object",
      "INSTRUME=           'mosaic4k' / camera",
      "RDNOISE =   7.7  8.0  8.3  8.6 / Read noise (e-) for amp  9--12",
      "GAIN    =   .68  .70  .72  .74 / Conversion gain (e-/DN) for amp  9--12 ain card",
      "FILENAME=         'd5534.0045' / file",
      "OBSERVER=            'someone' / OPERATOR=           'night op'",
      "SITEELEV=                 1000 / SITELAT =          '+40SITELONG=          '117",
      "CAMTEMP =               -110.0 / camera",
      "READ_SPD=               'fast' / read speed",
      "TEMPS1  =               -100.1 / sensor",
      "WEATHER0=      'w0 value text     'w1 value text'        'w2 value text'",
      "WEATHER3=      'w3 value text     'w4 value text' / w        'w5 value text'",
      "",
      "RDNOCAL =  11.3  9.0 17.4 11.5 / IDL results",
      "GAINCAL =  2.29 2.29 2.26 2.30 / IDL results",
      "SKYADU  =               774.26 /",
  };
  // Cards 34 to 71 are expected blank, and END is fixed at card 72.
  for (int i = 0; i < 33; ++i) want[i] = expected[i];
  want[71] = "END";
  for (int i = 1; i <= 72; ++i) EXPECT_EQ(card(head, i), pad(want[i - 1])) << "card " << i;
}

// The card map against the header the rebuild writes: each named card holds its
// keyword, and the map's readers give back what was written (the pointing as
// the camera quotes it).
TEST(Rebuild, CardMapReadsWhatTheRebuildWrote) {
  namespace red = mosaic::red;
  auto cards = ccd_header_cards();
  // These values start just after the equals sign instead of ending at column 30; pointing_text
  // still returns them, from after the opening quote with the closing quote kept.
  set_card(cards, "RA      ", "RA      = '05:30:10.00'        / right ascension");
  set_card(cards, "DEC     ", "DEC     = '+29:59:40.0'        / declination");
  auto h = header(cards);
  std::vector<char> head(72 * 80);
  long k = 0;
  ASSERT_TRUE(rebuild_header(head.data(), h.data(), 5534, &k));
  put_skyadu(head.data(), 774.26f);
  struct Named {
    int card;
    const char* key;
  } named[] = {
      {red::kSimple, "SIMPLE  "},   {red::kBitpix, "BITPIX  "},   {red::kNaxis, "NAXIS   "},
      {red::kNaxis1, "NAXIS1  "},   {red::kNaxis2, "NAXIS2  "},   {red::kRaObs, "RA-OBS  "},
      {red::kDecObs, "DEC-OBS "},   {red::kCcdNo, "CCD_NO: "},    {red::kRa, "RA      "},
      {red::kInstrume, "INSTRUME"}, {red::kRdnoise, "RDNOISE "},  {red::kGain, "GAIN    "},
      {red::kObserver, "OBSERVER"}, {red::kSiteelev, "SITEELEV"}, {red::kWeather0, "WEATHER0"},
      {red::kWeather3, "WEATHER3"}, {red::kRdnocal, "RDNOCAL "},  {red::kGaincal, "GAINCAL "},
      {red::kSkyadu, "SKYADU  "},   {red::kEnd, "END     "}};
  // Each constant of the card map is a 1-based card number, checked against the first eight
  // columns the rebuild wrote there.
  for (const auto& n : named) EXPECT_EQ(card(head, n.card).substr(0, 8), n.key) << n.card;
  // The copied keywords sit in consecutive cards starting at the CCD_NO: card.
  for (std::size_t i = 0; i < red::kCopied.size(); ++i)
    EXPECT_EQ(card(head, red::kCcdNo + static_cast<int>(i)).substr(0, 8), red::kCopied[i]);

  // The readers take the whole 72-card header as a span, not a single card.
  const std::span<const char> r(head.data(), head.size());
  EXPECT_EQ(red::int_value(r, red::kBitpix), -32);
  EXPECT_EQ(red::int_value(r, red::kNaxis), 2);
  EXPECT_EQ(red::int_value(r, red::kNaxis1), mosaic::kRedCols);
  EXPECT_EQ(red::int_value(r, red::kNaxis2), mosaic::kRedRows);
  EXPECT_EQ(red::int_value(r, red::kCcdNo), 3);
  // kCcdDigitCol is 1-based, hence the -1 before indexing.
  EXPECT_EQ(card(head, red::kCcdNo)[red::kCcdDigitCol - 1], '3');
  EXPECT_EQ(red::sky_level(r), 774.26f);
  EXPECT_EQ(red::pointing_text(r, red::kRaObs), "05:30:10.00'");
  EXPECT_EQ(red::pointing_text(r, red::kDecObs), "+29:59:40.0'");
  EXPECT_EQ(card(head, red::kRdnocal).substr(red::kTableCol - 1, 4), "11.3");
}

// The primary header: 108 cards, a block more without END among them, END then
// among the 144; the splitter and the reductions read it alike.
TEST_F(InTmpDir, PrimaryHeaderOfThreeOrFourBlocks) {
  // want and kh describe read_head_rest, which runs only when read_head_cards has read the first
  // 108 cards.
  struct Case {
    int end_at;  // card of END, 0 for none
    int cards;   // whole cards in the file
    bool first;  // the first 108 read
    HeadRead want;
    int kh;
  } cases[] = {{69, 108, true, HeadRead::ok, 108},      {108, 108, true, HeadRead::ok, 108},
               {109, 144, true, HeadRead::ok, 144},     {144, 144, true, HeadRead::ok, 144},
               {0, 144, true, HeadRead::no_end, 144},   {109, 143, true, HeadRead::too_short, 108},
               {69, 107, false, HeadRead::too_short, 0}};
  for (const auto& c : cases) {
    std::vector<char> bytes;
    // Every card is a COMMENT card except card end_at, which is END; with end_at 0 no card holds
    // END.
    for (int i = 1; i <= c.cards; ++i) {
      const std::string t = pad(i == c.end_at ? "END" : "COMMENT");
      bytes.insert(bytes.end(), t.begin(), t.end());
    }
    write_file("primary.fits", bytes);
    mosaic::InFile in("primary.fits");
    // The 'x' fill shows any byte that read_head_cards leaves alone, so the zero at card 109
    // proves the function wrote it.
    std::vector<char> h(kMaxHeadCards * kCard, 'x');
    ASSERT_EQ(read_head_cards(in, h.data()), c.first) << c.end_at;
    if (!c.first) continue;
    EXPECT_EQ(h[kHeadCards * kCard], '\0');  // cards not read stay zero
    int kh = 0;
    // END within 108 cards gives 108. END in the fourth block gives 144. 144 cards with no END
    // give no_end. A fourth block one card short gives too_short, with kh left at 108.
    EXPECT_EQ(read_head_rest(in, h.data(), &kh), c.want) << c.end_at;
    EXPECT_EQ(kh, c.kh) << c.end_at;
  }
}

// Values are read from the value field's first column: a BITPIX of -16 or a
// NAXIS of 102 is no 16-bit CCD file, and a CCD number of 103 no CCD 3 (read
// from column 29 they were 16, 2 and 3).
TEST_F(InTmpDir, CcdFileValuesReadWhole) {
  struct Case {
    const char* text;  // replaces the card of its keyword
    CcdRead want;
  } cases[] = {{"BITPIX  =                   16 /", CcdRead::ok},
               {"BITPIX  =                  -16 /", CcdRead::not_16},
               {"NAXIS   =                  102 /", CcdRead::not_16}};
  for (const auto& c : cases) {
    auto cards = ccd_header_cards();
    // The first eight characters of the text are its keyword, so each case replaces exactly one
    // card.
    set_card(cards, std::string(c.text, 8), c.text);
    write_file("ccd.fit", header(cards));
    mosaic::InFile in("ccd.fit");
    std::vector<char> h(kMaxHeadCards * kCard);
    int kh = 0;
    EXPECT_EQ(read_ccd_header(in, h.data(), &kh), c.want) << c.text;
  }
  auto cards = ccd_header_cards();
  // CCD 103 is read whole, not from its last digit, and matches no table, so card 31 keeps only
  // its keyword.
  cards[7] = "CCD_NO: =                  103 /";
  auto h = header(cards);
  std::vector<char> head(72 * 80);
  long k = 0;
  ASSERT_TRUE(rebuild_header(head.data(), h.data(), 5534, &k));
  EXPECT_EQ(k, 103);
  EXPECT_EQ(card(head, 31), pad("RDNOCAL ="));
}

// The table depends on both the CCD and the night: 5700 and 5701 give different tables for CCD 1.
// Nights 0 and 9999 still find a table, and CCD n names amps 4n-3 to 4n.
TEST(Rebuild, TablesFollowTheNightNumber) {
  struct Case {
    int ccd, night;
    const char* rdno;
    const char* gain;
    const char* comment;
  } cases[] = {
      {3, 5534, "11.3  9.0 17.4 11.5 / IDL results", "2.29 2.29 2.26 2.30 / IDL results", " 9--12"},
      {3, 5824, "10.8  9.3 10.2  9.3 / IDL results", "1.70 1.70 1.73 1.85 / IDL results", " 9--12"},
      {1, 5700, " 7.1  6.9  7.3 13.7 / IDL results", "1.79 1.83 1.76 1.82 / IDL results", " 1-- 4"},
      {1, 5701, " 6.5  7.0  7.0  7.5 / IDL results", "1.78 1.74 1.55 1.76 / IDL results", " 1-- 4"},
      {2, 0, " 9.2  9.6  9.0  9.2 / IDL results", "2.26 2.17 2.24 2.20 / IDL results", " 5-- 8"},
      {4, 9999, "13.3  7.7  7.1  6.6 / IDL results", "1.65 1.72 1.85 1.89 / IDL results", "13--16"},
  };
  for (const auto& c : cases) {
    auto cards = ccd_header_cards();
    // Only the digit in column 30 changes; the rest of card 8 stays as the generator wrote it.
    cards[7][29] = static_cast<char>('0' + c.ccd);
    auto h = header(cards);
    std::vector<char> head(72 * 80);
    long k = 0;
    ASSERT_TRUE(rebuild_header(head.data(), h.data(), c.night, &k));
    // Columns 12 to 45 hold the four table values and their comment, plus one trailing blank.
    EXPECT_EQ(card(head, 31).substr(11, 34), std::string(c.rdno) + " ") << c.night;
    EXPECT_EQ(card(head, 32).substr(11, 34), std::string(c.gain) + " ") << c.night;
    // Card 20's comment ends with the amp range in columns 58 to 63 and card 21's in columns 66 to
    // 71.
    EXPECT_EQ(card(head, 20).substr(57, 6), c.comment);
    EXPECT_EQ(card(head, 21).substr(65, 6), c.comment);
  }
}

// OPERATOR is written into the OBSERVER card after its slash and a space, so it moves with the
// slash: column 34 in the first case and column 42 in the second.
TEST(Rebuild, OperatorPlacementFollowsTheObserverCard) {
  struct Case {
    const char* observer;  // empty: no OBSERVER card
    const char* want;
  } cases[] = {
      {"OBSERVER=            'someone' / observer",
       "OBSERVER=            'someone' / OPERATOR=           'night op'"},
      {"OBSERVER=                 'someone'    / observer",
       "OBSERVER=                 'someone'    / OPERATOR=           'night op'"},
      {"", "OBSERVER=                                         OPERATOR=           'night op'"},
  };
  for (const auto& c : cases) {
    auto cards = ccd_header_cards();
    // The empty case drops the OBSERVER card by turning it into a COMMENT card, so the rebuild
    // finds no OBSERVER keyword.
    set_card(cards, "OBSERVER", *c.observer ? c.observer : "COMMENT   no observer");
    auto h = header(cards);
    std::vector<char> head(72 * 80);
    long k = 0;
    rebuild_header(head.data(), h.data(), 5534, &k);
    // The return value is ignored; only the layout of card 23 is checked.
    EXPECT_EQ(card(head, 23), pad(c.want));
  }
}

// SITELAT, CAMTEMP and END move to cards 111 to 113, past the first 108 cards but within the 140
// that puthead searches.
TEST(Rebuild, OverlaysLookOnlyAtTheFirst108Cards) {
  // END in the fourth block: puthead still finds cards there, the overlays do not.
  auto cards = ccd_header_cards();
  set_card(cards, "SITELAT ", "COMMENT   moved");
  set_card(cards, "CAMTEMP ", "COMMENT   moved");
  set_card(cards, "END", "COMMENT   moved");
  while (cards.size() < 110) cards.push_back("COMMENT   filler");
  cards.push_back("SITELAT =          '+40:23:36' / latitude");
  cards.push_back("CAMTEMP =               -110.0 / camera");
  cards.push_back("END");
  // All 144 cards are written, so the moved cards come after blank and filler cards, not after
  // zero bytes.
  auto h = header(cards, 144);
  std::vector<char> head(72 * 80);
  long k = 0;
  ASSERT_TRUE(rebuild_header(head.data(), h.data(), 5534, &k));
  // The SITELAT part of the overlay stays blank while SITELONG, still in the first 108 cards, is
  // filled in.
  EXPECT_EQ(card(head, 24),
            pad("SITEELEV=                 1000 /                        SITELONG=          '117"));
  // CAMTEMP is copied by puthead and so is still found at card 112.
  EXPECT_EQ(card(head, 25), pad("CAMTEMP =               -110.0 / camera"));
}

// CCD 5 and the missing FILTER card are expected to leave bare keywords or source values, not to
// make the rebuild fail.
TEST(Rebuild, MissingKeywordsAndCcdOutsideOneToFour) {
  auto cards = ccd_header_cards();
  cards[7] = "CCD_NO: =                    5 /";
  set_card(cards, "FILTER  ", "COMMENT   no filter");
  auto h = header(cards);
  std::vector<char> head(72 * 80);
  long k = 0;
  ASSERT_TRUE(rebuild_header(head.data(), h.data(), 5534, &k));
  EXPECT_EQ(k, 5);
  // A missing keyword leaves a card holding only the keyword and equals sign.
  EXPECT_EQ(card(head, 16), pad("FILTER  ="));
  // No amplifier values, no table texts; the comments still name 17 to 20.
  EXPECT_EQ(card(head, 20), pad("RDNOISE =                  8.0 / Read noise (e-) for amp 17--20"));
  // Only 71 columns are compared, because columns 72 to 80 of card 21 carry the source GAIN card's
  // tail.
  EXPECT_EQ(
      card(head, 21).substr(0, 71),
      pad("GAIN    =                  2.0 / Conversion gain (e-/DN) for amp 17--20").substr(0, 71));
  EXPECT_EQ(card(head, 31), pad("RDNOCAL ="));
  EXPECT_EQ(card(head, 32), pad("GAINCAL ="));
}

// Card 8 with a blank or non-numeric value makes rebuild_header return false, and no table is
// written.
TEST(Rebuild, CardEightWithoutANumber) {
  for (const char* c8 : {"CCD_NO: =                      /", "CCD_NO: =                    x /"}) {
    auto cards = ccd_header_cards();
    cards[7] = c8;
    auto h = header(cards);
    std::vector<char> head(72 * 80);
    // k starts at 7, but only the return value and card 31 are checked after a failed read.
    long k = 7;
    EXPECT_FALSE(rebuild_header(head.data(), h.data(), 5534, &k));
    EXPECT_EQ(card(head, 31), pad("RDNOCAL ="));
  }
  // No CCD_NO: card at all (a CCD_NO card without the colon is another keyword).
  auto cards = ccd_header_cards();
  // CCD_NO without the colon has a different eight-character keyword, so the header has no CCD_NO:
  // card.
  cards[7] = "CCD_NO  =                    3 /";
  auto h = header(cards);
  std::vector<char> head(72 * 80);
  long k = 0;
  EXPECT_FALSE(rebuild_header(head.data(), h.data(), 5534, &k));
  // The missing CCD card still gets its keyword in card 8 of the rebuilt header.
  EXPECT_EQ(card(head, 8), pad("CCD_NO: ="));
}

// OBJECT appears in cards 31 and 61 and FILTER in card 141; the search ends before card 141.
TEST(Puthead, SearchesTheFirst140Cards) {
  std::vector<char> h(144 * 80, '\0');
  std::string a = pad("OBJECT  = 'first'"), b = pad("OBJECT  = 'second'"), f = pad("FILTER  = 'R'");
  std::memcpy(h.data() + 30 * 80, a.data(), 80);
  std::memcpy(h.data() + 60 * 80, b.data(), 80);
  std::memcpy(h.data() + 140 * 80, f.data(), 80);
  std::vector<char> head(72 * 80, ' ');
  // puthead's card index is 0-based, so index 3 writes card 4 and index 4 writes card 5.
  puthead(head.data(), 3, h.data(), "OBJECT  ");
  puthead(head.data(), 4, h.data(), "FILTER  ");
  // The first match wins: card 31's OBJECT, not card 61's.
  EXPECT_EQ(card(head, 4), a);
  // FILTER beyond the 140 cards gives only the keyword, and the space fill of head shows the rest
  // of the card blanked.
  EXPECT_EQ(card(head, 5), pad("FILTER  ="));
}

TEST(CcdCards, FirstEightCardsByteForByte) {
  std::vector<char> head(108 * 80);
  std::string eight = "IMAGETYP=             'object' /X" +
                      std::string("abcdefghijklmnopqrstuvwxyz0123456789ABCDEFGHIJK");
  for (int i = 0; i < 108; ++i) {
    std::string c = pad(i == 7 ? eight : "CAMERA  = 'card " + std::to_string(i) + "' / comment");
    std::memcpy(head.data() + i * 80, c.data(), 80);
  }
  // ccd_cards rewrites the first eight cards whatever they held, including card 8's text after its
  // value, and sets the CCD digit from its argument.
  ccd_cards(head.data(), 2);
  const char* want[8] = {
      "SIMPLE  =                    T /",
      "BITPIX  =                   16 /",
      "NAXIS   =                    2 /",
      "NAXIS1  =                 4072 / 4032+20*2",
      "NAXIS2  =                 4096 /",
      "BZERO   =                32768 /",
      "BSCALE  =                    1 /",
      "CCD_NO: =                    2 /X                           123456789ABCDEFGHIJK",
  };
  for (int i = 0; i < 8; ++i) EXPECT_EQ(card(head, i + 1), pad(want[i]));
  // Card 9 and the cards after it are left alone.
  EXPECT_EQ(card(head, 9), pad("CAMERA  = 'card 8' / comment"));
  // A second call on the same buffer only changes the digit, here to 4.
  ccd_cards(head.data(), 4);
  EXPECT_EQ(
      card(head, 8),
      pad("CCD_NO: =                    4 /X                           123456789ABCDEFGHIJK"));
}
