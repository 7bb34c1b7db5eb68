// Header of the reduced CCD file, rebuilt from the CCD file's header.
#include <reduce/reduce.h>

#include <mosaic/reduced.h>

#include <cstdio>
#include <cstring>

namespace reduce {

const char* const rdnocal_text[2][4] = {
    {" 7.1  6.9  7.3 13.7 / IDL results", " 9.2  9.6  9.0  9.2 / IDL results",
     "11.3  9.0 17.4 11.5 / IDL results", " 8.0  8.0  8.0  8.0 / IDL results"},
    {" 6.5  7.0  7.0  7.5 / IDL results", " 8.1  8.1  8.6  8.6 / IDL results",
     "10.8  9.3 10.2  9.3 / IDL results", "13.3  7.7  7.1  6.6 / IDL results"},
};
const char* const gaincal_text[2][4] = {
    {"1.79 1.83 1.76 1.82 / IDL results", "2.26 2.17 2.24 2.20 / IDL results",
     "2.29 2.29 2.26 2.30 / IDL results", "2.10 2.10 2.10 2.10 / IDL results"},
    {"1.78 1.74 1.55 1.76 / IDL results", "1.84 1.80 1.80 1.81 / IDL results",
     "1.70 1.70 1.73 1.85 / IDL results", "1.65 1.72 1.85 1.89 / IDL results"},
};

namespace {

std::span<char> cards72(char* head) { return {head, mosaic::kHeadBytes}; }
// Card k (from 1) of the 72 output cards.
char* card(char* head, int k) { return mosaic::card(cards72(head), k); }

// Copies columns [from, from + n) of the first of the first 108 input cards
// (those always read) with this keyword into columns [to, to + n) of out;
// blanks when none has it.
void overlay(char* out, int to, const char* h, const char* key, int from, int n) {
  const std::span<const char> h108(h, kHeadCards * kCard);
  if (const char* c = mosaic::card(h108, mosaic::card_find(h108, key)))
    std::memcpy(out + to - 1, c + from - 1, static_cast<std::size_t>(n));
  else
    std::memset(out + to - 1, ' ', static_cast<std::size_t>(n));
}

// The fixed cards: keyword and value in columns 1 to 31, "/" in column 32.
void fixed_card(char* c, const char* key, const char* value) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%-8.8s=%21s ", key, value);
  std::memcpy(c, buf, mosaic::red::kValueEnd + 1);
  c[mosaic::red::kSlashCol - 1] = '/';
}

}  // namespace

void puthead(char* head, int i, const char* h, const char* key) {
  const std::span<const char> h140(h, 140 * kCard);
  char* c = card(head, i + 1);
  if (const char* from = mosaic::card(h140, mosaic::card_find(h140, key))) {
    std::memcpy(c, from, kCard);
  } else {
    std::memcpy(c, key, mosaic::red::kKeyLen);
    c[mosaic::red::kEqualsCol - 1] = '=';
  }
}

bool rebuild_header(char* head, const char* h, int night, long* k) {
  namespace red = mosaic::red;
  std::memset(head, ' ', kRedCards * kCard);

  fixed_card(card(head, red::kSimple), "SIMPLE", "T");
  fixed_card(card(head, red::kBitpix), "BITPIX", "-32");
  fixed_card(card(head, red::kNaxis), "NAXIS", "2");
  fixed_card(card(head, red::kNaxis1), "NAXIS1", "4096");
  fixed_card(card(head, red::kNaxis2), "NAXIS2", "4032");

  for (int i = 0; i < static_cast<int>(red::kCopied.size()); ++i)
    puthead(head, red::kCcdNo - 1 + i, h, red::kCopied[static_cast<std::size_t>(i)].data());
  puthead(head, red::kRdnocal - 1, h, "RDNOCAL ");
  puthead(head, red::kGaincal - 1, h, "GAINCAL ");
  puthead(head, red::kSkyadu - 1, h, "SKYADU  ");
  std::memcpy(card(head, red::kEnd), "END", 3);

  // RA and DEC kept once more under the keywords the readers take the pointing from.
  int ra = mosaic::card_find(cards72(head), "RA");
  if (ra && ra < kRedCards) {
    std::memcpy(card(head, red::kRaObs), card(head, ra), 2 * kCard);
    std::memcpy(card(head, red::kRaObs), "RA-OBS  ", red::kKeyLen);
    std::memcpy(card(head, red::kDecObs), "DEC-OBS ", red::kKeyLen);
  }

  auto ccd = red::int_value(cards72(head), red::kCcdNo);
  *k = ccd ? *ccd : 0;
  // Tables are indexed only for CCDs 1 to 4.
  bool known = ccd && *ccd >= 1 && *ccd <= 4;
  long long k4 = static_cast<long long>(*k) * 4;
  int late = mosaic::later_night(night) ? 1 : 0;

  // The amplifiers' values of the CCD file's per-amplifier cards (keys of the
  // form given, numbered by amplifier), then the card's comment.
  auto amplifiers = [&](int to, const char* form, const char* comment) {
    char key[9];
    char text[96];
    for (int j = 0; known && j < 4; ++j) {
      std::snprintf(key, sizeof key, form, k4 - 3 + j);
      overlay(card(head, to), red::kAmpCols[j], h, key, red::kAmpFrom, red::kAmpLen);
    }
    std::snprintf(text, sizeof text, comment, k4 - 3, k4);
    mosaic::card_put(cards72(head), to, red::kSlashCol, text);
  };
  amplifiers(red::kRdnoise, "RDNOIS%-2lld", "/ Read noise (e-) for amp %2lld--%2lld");
  amplifiers(red::kGain, "GAIN%-4lld", "/ Conversion gain (e-/DN) for amp %2lld--%2lld");

  if (known) {
    mosaic::card_put(cards72(head), red::kRdnocal, red::kTableCol, rdnocal_text[late][*k - 1]);
    mosaic::card_put(cards72(head), red::kGaincal, red::kTableCol, gaincal_text[late][*k - 1]);
  }

  // Operator behind the comment mark of the OBSERVER card.
  char* obs = card(head, red::kObserver);
  int at = red::kOperatorCol;
  for (int col = red::kMarkFrom; col <= red::kMarkTo; ++col) {
    if (obs[col - 1] == '/') {
      at = col + 2;
      break;
    }
  }
  overlay(obs, at, h, "OPERATOR", 1, red::kOperatorLen);

  for (const auto& c : red::kCarried)
    overlay(card(head, c.k), c.col, h, c.key.data(), c.from, c.len);

  return ccd.has_value();
}

void put_skyadu(char* head, float sky, std::string_view note) {
  const auto h = cards72(head);
  const int k = mosaic::card_find(h, "SKYADU");
  if (!k) return;
  char text[64];
  std::snprintf(text, sizeof text, " %20.2f ", sky);
  mosaic::card_put(h, k, mosaic::red::kValueCol - 1, text);
  char* c = mosaic::card(h, k);
  c[mosaic::red::kSlashCol - 1] = '/';
  if (!note.empty()) {
    c[mosaic::red::kNoteCol - 2] = ' ';
    mosaic::card_put(h, k, mosaic::red::kNoteCol, note);
  }
}

}  // namespace reduce
