// Header cards of the raw mosaic frame, the CCD file and the reduced CCD file.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "synth.h"
#include "util.h"

namespace synth {

// Pads with spaces to CARD characters, or cuts longer text.
static std::string pad80(std::string s) {
  s.resize(CARD, ' ');
  return s;
}

std::string card_text(const std::string& text) { return pad80(text); }

// Value right-aligned to end in column 30, "/" in column 32.
std::string card_num(const char* key, const std::string& value, const char* comment) {
  char b[128];
  // %-8.8s pads or cuts the key to 8 columns, "= " takes columns 9 and 10, the value is
  // right-aligned in columns 11 to 30 and cut at 20 characters, and " / " puts the slash in column
  // 32. card_num("BITPIX", "16", ...) puts "16" in columns 29 and 30.
  std::snprintf(b, sizeof b, "%-8.8s= %20.20s / %.46s", key, value.c_str(), comment);
  return pad80(b);
}

// Quoted text from column 11; the comment mark stays in column 32 while the text allows it.
std::string card_str(const char* key, const std::string& value, const char* comment) {
  std::string v = value;
  // Quoted values shorter than eight characters are padded inside the quotes: "i" becomes 'i
  // ', closing in column 20.
  if (v.size() < 8) v.resize(8, ' ');
  char b[160];
  std::snprintf(b, sizeof b, "%-8.8s= '%.66s'", key, v.c_str());
  std::string s = b;
  // A short card is padded to 31 columns so that the slash lands in column 32; a longer one gets
  // one space before it, and pad80 cuts what runs past column 80.
  if (s.size() < 31)
    s.resize(31, ' ');
  else
    s += ' ';
  s += "/ ";
  s += comment;
  return pad80(s);
}

std::string sexa(double v, bool hours) {
  char b[32];
  if (hours) {
    // Hours are rounded to centiseconds of time before being split, so no field reaches 60, and
    // reduced modulo 24 hours: 5.5 gives 1980000 and "05:30:00.00", and 23.999999999 rounds to 24
    // hours and wraps to "00:00:00.00".
    long long cs = std::llround(v * 360000.0) % (24LL * 360000);
    if (cs < 0) cs += 24LL * 360000;
    std::snprintf(b, sizeof b, "%02lld:%02lld:%05.2f", cs / 360000, cs / 6000 % 60,
                  (cs % 6000) / 100.0);
  } else {
    // Degrees are rounded to tenths of an arcsecond of the absolute value, with the sign written
    // separately: -20.5 gives 738000 and "-20:30:00.0", and -0.01 keeps its sign as "-00:00:36.0".
    long long ds = std::llround(std::fabs(v) * 36000.0);
    std::snprintf(b, sizeof b, "%c%02lld:%02lld:%04.1f", v < 0 ? '-' : '+', ds / 36000,
                  ds / 600 % 60, (ds % 600) / 10.0);
  }
  return b;
}

// Reads the number after the first character of the base name: "obs/n5712.fits" gives 5712. A base
// shorter than two characters, or one not followed by digits, gives 0.
int night_number(const std::string& name) {
  std::string base =
      name.substr(name.find_last_of('/') == std::string::npos ? 0 : name.find_last_of('/') + 1);
  if (base.size() < 2) return 0;
  return std::atoi(base.c_str() + 1);
}

// Read noise and gain of the sixteen amplifiers as the camera writes them (three characters).
static const char* const AMP_RDNOISE[16] = {"7.1", "6.9", "7.3", "9.7", "9.2", "9.6", "9.0", "9.2",
                                            "9.3", "9.0", "9.4", "9.5", "8.0", "8.0", "8.0", "8.0"};
// Indexed by amplifier n - 1 with n = 4(k - 1) + m, for the primary's per-amplifier cards and each
// extension header.
static const char* const AMP_GAIN[16] = {"1.8", "1.8", "1.8", "1.8", "2.3", "2.2", "2.2", "2.2",
                                         "2.3", "2.3", "2.3", "2.3", "2.1", "2.1", "2.1", "2.1"};

// Also returns the RA and Dec strings it writes, the true pointing plus the pointing errors, for
// the truth file.
Cards primary_header(const FrameOptions& o, const std::string& name, std::string& header_ra,
                     std::string& header_dec) {
  int Y = 0, M = 0, D = 0, h = 0, mi = 0, s = 0;
  // Fields the text does not supply stay 0.
  std::sscanf(o.date.c_str(), "%d-%d-%dT%d:%d:%d", &Y, &M, &D, &h, &mi, &s);
  std::string date = fmt("%04d-%02d-%02d", Y, M, D);
  // The olddate variant writes DD/MM/YY: 2003-07-15 becomes "15/07/03".
  std::string dateobs = o.variant == "olddate" ? fmt("%02d/%02d/%02d", D, M, Y % 100) : date;
  // err_ra_sec is in seconds of time: 5.5 hours with an error of 3 seconds gives "05:30:03.00".
  header_ra = sexa(o.ra_h + o.err_ra_sec / 3600.0, true);
  header_dec = sexa(o.dec_deg + o.err_dec_arcsec / 3600.0, false);
  std::string base =
      name.substr(name.find_last_of('/') == std::string::npos ? 0 : name.find_last_of('/') + 1);
  // A CCD file or reduced file "STEM_K.fit" carries the name of the raw frame "STEM.fits".
  size_t n = base.size();
  // "n5712_3.fit" has n = 11, ".fit" at 7, '_' at 5 and '3' at 6, so it becomes "n5712.fits";
  // "n5712_5.fit" stays as it is.
  if (n > 6 && base.compare(n - 4, 4, ".fit") == 0 && base[n - 6] == '_' && base[n - 5] >= '1' &&
      base[n - 5] <= '4')
    base = base.substr(0, n - 6) + ".fits";

  Cards c;
  c.push_back(card_num("SIMPLE", "T", "conforms to FITS standard"));
  c.push_back(card_num("BITPIX", "16", "bits per data value"));
  c.push_back(card_num("NAXIS", o.variant == "naxis" ? "2" : "0", "no data in the primary unit"));
  c.push_back(card_num("EXTEND", "T", "amplifier extensions follow"));
  c.push_back(card_num("NEXTEND", "16", "number of extensions"));
  c.push_back(card_str("ORIGIN", "synthsky", "synthetic mosaic frame"));
  c.push_back(card_str("DATE", date + fmt("T%02d:%02d:%02d", h, mi, s), "file written"));
  c.push_back(card_str("IMAGETYP", "object", "kind of exposure"));
  c.push_back(card_str("OBJECT", "SYNTH", "target"));
  c.push_back(card_str("DATE-OBS", dateobs, "UT date at start"));
  c.push_back(card_str("TIME-OBS", fmt("%02d:%02d:%02d.0", h, mi, s), "UT time at start"));
  c.push_back(card_num("EXPTIME", "60.0", "exposure time (s)"));
  c.push_back(card_str("RA", header_ra, "telescope right ascension"));
  c.push_back(card_str("DEC", header_dec, "telescope declination"));
  c.push_back(card_str("RA-OBS", header_ra, "telescope right ascension"));
  c.push_back(card_str("DEC-OBS", header_dec, "telescope declination"));
  c.push_back(card_str("HA", "+00:00:00.00", "hour angle at start"));
  c.push_back(card_num("EPOCH", "2000.0", "equinox of the pointing"));
  c.push_back(card_num("EQUINOX", "2000.0", "equinox of the pointing"));
  c.push_back(card_str("FILTER", "i", "filter"));
  c.push_back(card_num("FOCUSVAL", "1500", "focus position"));
  c.push_back(card_str("INSTRUME", "MOSAIC", "mosaic camera"));
  c.push_back(card_str("FILENAME", base, "original file name"));
  c.push_back(card_str("OBSERVER", "synthsky", "observer"));
  c.push_back(card_str("OPERATOR", "synthsky", "telescope operator"));
  c.push_back(card_num("SITEELEV", "2120", "site elevation (m)"));
  c.push_back(card_str("SITELAT", "+31:57:46.5", "site latitude"));
  c.push_back(card_str("SITELONG", "-111:36:01.6", "site longitude"));
  c.push_back(card_num("CAMTEMP", "-110.0", "camera temperature (C)"));
  c.push_back(card_str("READ_SPD", "normal", "readout speed"));
  c.push_back(card_num("TEMPS1", "-110.2", "sensor 1 temperature (C)"));
  c.push_back(card_str("WEATHER0", "air 5.2 C", "weather station"));
  c.push_back(card_str("WEATHER1", "humidity 35 %", "weather station"));
  c.push_back(card_str("WEATHER2", "wind 3.1 m/s", "weather station"));
  c.push_back(card_str("WEATHER3", "pressure 780 hPa", "weather station"));
  c.push_back(card_str("WEATHER4", "dew point -8.0 C", "weather station"));
  c.push_back(card_str("WEATHER5", "clouds none", "weather station"));
  c.push_back(card_num("RDNOISE", "7.0", "mean read noise (e-)"));
  c.push_back(card_num("GAIN", "1.8", "mean conversion gain (e-/DN)"));
  // "RDNOIS%-2d" and "GAIN%-4d" give eight-character keys such as "RDNOIS1 ", "RDNOIS16" and
  // "GAIN1   ", the same keys reduced_header looks up.
  for (int n = 1; n <= 16; ++n)
    c.push_back(card_num(fmt("RDNOIS%-2d", n).c_str(), AMP_RDNOISE[n - 1], "read noise (e-)"));
  for (int n = 1; n <= 16; ++n)
    c.push_back(card_num(fmt("GAIN%-4d", n).c_str(), AMP_GAIN[n - 1], "conversion gain (e-/DN)"));
  c.push_back(card_num("CCDBIN1", o.variant == "binned" ? "2" : "1", "binning along rows"));
  c.push_back(card_num("CCDBIN2", o.variant == "binned" ? "2" : "1", "binning along columns"));
  c.push_back(card_num("SATURATE", "65535", "saturation (DN)"));
  c.push_back(card_text(fmt("COMMENT   synthetic sky, seed %llu", (unsigned long long)o.seed)));
  // END closes the last block the header claims, so a FITS reader agrees on where the data start.
  size_t ncards = (o.cards == 144 || o.variant == "end4") ? 144 : 108;
  while (c.size() < ncards - 36 + 3) c.push_back(card_text("HISTORY   synthetic frame"));
  c.push_back(card_text("END"));
  while (c.size() < ncards) c.push_back(card_text(""));
  return c;
}

// Replaces the first eight cards, 0 to 7, and keeps the rest of the primary header.
Cards ccd_header(const Cards& primary, int k) {
  Cards c = primary;
  static const char* const text[8] = {
      "SIMPLE  =                    T ", "BITPIX  =                   16 ",
      "NAXIS   =                    2 ", "NAXIS1  =                 4072 / 4032+20*2",
      "NAXIS2  =                 4096 ", "BZERO   =                32768 ",
      "BSCALE  =                    1 ", "CCD_NO: =                    ? "};
  // The first seven become the fixed cards of a 16-bit single-CCD image of 4072 by 4096 values
  // with BZERO 32768.
  for (int i = 0; i < 7; ++i) c[i] = pad80(text[i]);
  std::string& c8 = c[7];
  // Only the first 31 characters of the eighth card are replaced; its tail from the primary card
  // stays, except for columns 34 to 60, which are blanked.
  std::memcpy(&c8[0], text[7], 31);
  // Index 29, column 30, is where card_num ends a value; the CCD digit replaces the '?'.
  c8[29] = char('0' + k);
  for (int col = 34; col <= 60; ++col) c8[col - 1] = ' ';
  // Column 32 of all eight cards gets the comment mark, including the fixed texts, whose padding
  // left a space there.
  for (int i = 0; i < 8; ++i) c[i][31] = '/';
  return c;
}

// The reduction's header rebuild, done here so that a reduced CCD file can be made directly.
static const char* const RN_TABLE[2][4] = {
    {" 7.1  6.9  7.3 13.7 / IDL results", " 9.2  9.6  9.0  9.2 / IDL results",
     "11.3  9.0 17.4 11.5 / IDL results", " 8.0  8.0  8.0  8.0 / IDL results"},
    {" 6.5  7.0  7.0  7.5 / IDL results", " 8.1  8.1  8.6  8.6 / IDL results",
     "10.8  9.3 10.2  9.3 / IDL results", "13.3  7.7  7.1  6.6 / IDL results"}};
static const char* const GAIN_TABLE[2][4] = {
    {"1.79 1.83 1.76 1.82 / IDL results", "2.26 2.17 2.24 2.20 / IDL results",
     "2.29 2.29 2.26 2.30 / IDL results", "2.10 2.10 2.10 2.10 / IDL results"},
    {"1.78 1.74 1.55 1.76 / IDL results", "1.84 1.80 1.80 1.81 / IDL results",
     "1.70 1.70 1.73 1.85 / IDL results", "1.65 1.72 1.85 1.89 / IDL results"}};

// Index of the first card among the first n whose eight-character key matches, or -1. The key must
// be eight characters with its padding, such as "RA      ".
static int find(const Cards& h, const char* key, size_t n) {
  n = std::min(n, h.size());
  for (size_t i = 0; i < n; ++i)
    if (h[i].compare(0, 8, key, 8) == 0) return int(i);
  return -1;
}
// Overwrites from a 1-based column and stops at the card's end.
static void put(std::string& card, int col, const std::string& s) {  // col 1-based
  for (size_t i = 0; i < s.size() && col - 1 + i < CARD; ++i) card[col - 1 + i] = s[i];
}
// Columns from to to, 1-based and inclusive, of the keyed card among the first 108, or blanks of
// that width. cols(in, "RDNOIS5 ", 28, 30) gives the three-character value that card_num
// right-aligned there, "9.2".
static std::string cols(const Cards& h, const char* key, int from, int to) {
  int i = find(h, key, 108);
  if (i < 0) return std::string(size_t(to - from + 1), ' ');
  return h[i].substr(size_t(from - 1), size_t(to - from + 1));
}

// Builds a 72-card header: five fixed cards, RA-OBS and DEC-OBS as cards 5 and 6, keys copied from
// the input as cards 7 to 28, RDNOCAL, GAINCAL and SKYADU as 30 to 32, END as 71, and blanks
// elsewhere.
Cards reduced_header(const Cards& in, int night, double sky) {
  Cards head(72, std::string(CARD, ' '));
  static const char* const fixed[5] = {
      "SIMPLE  =                    T ", "BITPIX  =                  -32 ",
      "NAXIS   =                    2 ", "NAXIS1  =                 4096 ",
      "NAXIS2  =                 4032 "};
  for (int i = 0; i < 5; ++i) {
    put(head[i], 1, fixed[i]);
    head[i][31] = '/';
  }
  auto puthead = [&](int card, const char* key) {
    // Searches up to 140 cards so that a 144-card input is covered.
    int i = find(in, key, 140);
    if (i >= 0)
      head[card] = in[i];
    else {
      // A key missing from the input yields a blank card holding only the key and '=' in column 9.
      head[card] = std::string(CARD, ' ');
      put(head[card], 1, key);
      head[card][8] = '=';
    }
  };
  static const char* const keys[] = {"CCD_NO: ", "DATE-OBS", "TIME-OBS", "EXPTIME ", "RA      ",
                                     "DEC     ", "HA      ", "EPOCH   ", "FILTER  ", "FOCUSVAL",
                                     "OBJECT  ", "INSTRUME", "RDNOISE ", "GAIN    ", "FILENAME",
                                     "OBSERVER", "SITEELEV", "CAMTEMP ", "READ_SPD", "TEMPS1  ",
                                     "WEATHER0", "WEATHER3"};
  // keys[i] becomes card 7 + i: CCD_NO is 7, RA 11, DEC 12, RDNOISE 19, GAIN 20, OBSERVER 22,
  // SITEELEV 23, WEATHER0 27 and WEATHER3 28.
  for (int i = 0; i < 22; ++i) puthead(7 + i, keys[i]);
  puthead(30, "RDNOCAL ");
  puthead(31, "GAINCAL ");
  puthead(32, "SKYADU  ");
  head[71] = pad80("END");
  // Copies of the RA and DEC cards with their keys changed to "RA-OBS  " and "DEC-OBS ".
  head[5] = head[11];
  head[6] = head[12];
  put(head[5], 3, "-OBS");
  put(head[6], 4, "-OBS");
  // atoi skips the blanks before column 30, where ccd_header put the digit; a missing CCD_NO card
  // gives 0 and no amplifier values are written.
  int k = std::atoi(head[7].c_str() + 28);
  for (int a = 0; a < 4; ++a) {
    int n = 4 * k - 3 + a;
    if (k < 1 || k > 4) break;
    // The four three-character values of amplifiers 4k - 3 to 4k go to columns 13, 18, 23 and 28:
    // for k = 2 the read noise card shows 9.2, 9.6, 9.0 and 9.2.
    put(head[19], 13 + 5 * a, cols(in, fmt("RDNOIS%-2d", n).c_str(), 28, 30));
    put(head[20], 13 + 5 * a, cols(in, fmt("GAIN%-4d", n).c_str(), 28, 30));
  }
  put(head[19], 32, fmt("/ Read noise (e-) for amp %2d--%2d", 4 * k - 3, 4 * k));
  head[19][63] = ' ';
  put(head[20], 32, fmt("/ Conversion gain (e-/DN) for amp %2d--%2d", 4 * k - 3, 4 * k));
  head[20][71] = ' ';
  if (k >= 1 && k <= 4) {
    // Nights above 5700 take the second row: night 5712 gives t = 1.
    int t = night > 5700 ? 1 : 0;
    // Each table text is 33 characters, filling columns 12 to 44, and column 45 is blanked after
    // it.
    put(head[30], 12, RN_TABLE[t][k - 1]);
    put(head[31], 12, GAIN_TABLE[t][k - 1]);
    head[30][44] = head[31][44] = ' ';
  }
  // OPERATOR's key and value go two columns after the OBSERVER card's comment mark, found in
  // columns 31 to 48, or in column 51 if there is none: a mark in column 32 puts them at column
  // 34.
  int at = 51;
  for (int col = 31; col <= 48; ++col)
    if (head[22][col - 1] == '/') {
      at = col + 2;
      break;
    }
  put(head[22], at, cols(in, "OPERATOR", 1, 30));
  // The first 23 columns of SITELAT and SITELONG follow on the SITEELEV card.
  put(head[23], 34, cols(in, "SITELAT ", 1, 23));
  put(head[23], 57, cols(in, "SITELONG", 1, 23));
  // WEATHER1 and WEATHER2 join the WEATHER0 card, WEATHER4 and WEATHER5 the WEATHER3 card.
  put(head[27], 30, cols(in, "WEATHER1", 11, 30));
  put(head[27], 53, cols(in, "WEATHER2", 11, 31));
  put(head[28], 30, cols(in, "WEATHER4", 11, 34));
  put(head[28], 57, cols(in, "WEATHER5", 11, 30));
  // Keeps the '=' in column 9, right-aligns the value to end in column 30, and leaves column 32
  // for the slash: 1000 appears as "1000.00".
  put(head[32], 10, fmt(" %20.2f ", sky));
  head[32][31] = '/';
  // Any NUL byte in the cards becomes a space, so the header holds only text.
  for (auto& c : head)
    for (auto& ch : c)
      if (ch == '\0') ch = ' ';
  return head;
}

Cards extension_header(int k, int m) {
  Cards c;
  // Extension number n from 1 to 16, the same n that indexes the amplifier tables.
  int n = 4 * (k - 1) + m;
  c.push_back(card_str("XTENSION", "IMAGE", "image extension"));
  c.push_back(card_num("BITPIX", "16", "bits per data value"));
  c.push_back(card_num("NAXIS", "2", "two axes"));
  // 2016 data columns plus 20 overscan columns, matching DATASEC and BIASSEC below.
  c.push_back(card_num("NAXIS1", "2036", "2016 data + 20 overscan columns"));
  c.push_back(card_num("NAXIS2", "2048", "rows"));
  c.push_back(card_num("PCOUNT", "0", ""));
  c.push_back(card_num("GCOUNT", "1", ""));
  c.push_back(card_num("BZERO", "32768", "unsigned 16-bit values"));
  c.push_back(card_num("BSCALE", "1", ""));
  c.push_back(card_str("EXTNAME", fmt("im%d", n), "extension name"));
  c.push_back(card_num("EXTVER", std::to_string(n), "extension number"));
  c.push_back(card_num("CCDNO", std::to_string(k), "CCD of this amplifier"));
  c.push_back(card_num("AMPNO", std::to_string(m), "amplifier of the CCD"));
  c.push_back(card_str("DATASEC", "[1:2016,1:2048]", "image columns"));
  c.push_back(card_str("BIASSEC", "[2017:2036,1:2048]", "overscan columns"));
  c.push_back(card_num("RDNOISE", AMP_RDNOISE[n - 1], "read noise (e-)"));
  c.push_back(card_num("GAIN", AMP_GAIN[n - 1], "conversion gain (e-/DN)"));
  c.push_back(card_num("CCDBIN1", "1", ""));
  c.push_back(card_num("CCDBIN2", "1", ""));
  while (c.size() < 24) c.push_back(card_text("COMMENT"));
  // The COMMENT filler puts AMPNAME at card 25; HISTORY then fills up to card 40, END is card 41,
  // and blanks complete the 72 cards.
  c.push_back(
      card_str("AMPNAME", fmt("ccd%d amp%d", k, m), fmt("amplifier %d of CCD %d", m, k).c_str()));
  // END in the second block: the 72 cards are the whole header for a FITS reader too.
  while (c.size() < 40) c.push_back(card_text("HISTORY   synthetic frame"));
  c.push_back(card_text("END"));
  while (c.size() < 72) c.push_back(card_text(""));
  return c;
}

}  // namespace synth
