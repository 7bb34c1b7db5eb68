// Header cards printed at the foot of the HP plot file's page.
#include <pgc/pgc.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {
const char kSmall[] = "\033(s17h9v0t\033&l8D\033&a9l64R\r";  // 17 cpi, 9 pt, 8 lpi, row 64
const char kTail[] = "\033&l0H";                             // page eject
static_assert(sizeof kSmall - 1 == 24 && sizeof kTail - 1 == 5);

void add_card(std::string& out, const char* head, int i) {
  out.append(head + 80L * i, 79);
  out.append("\r\n");
}
}  // namespace

// The text replaces the file's last five bytes (its page eject) and ends with
// a new eject. A missing file, or one too short to hold the eject, is left
// untouched with a message.
extern "C" void writetail_(const char* head) {
  std::FILE* f = std::fopen("pgplot.hp", "r+b");
  if (!f) {
    std::printf("writetail: cannot open pgplot.hp\n");
    return;
  }
  long size = -1;
  if (std::fseek(f, 0, SEEK_END) == 0) size = std::ftell(f);
  if (size < 5) {
    std::printf("writetail: pgplot.hp is shorter than its page eject\n");
    std::fclose(f);
    return;
  }
  std::string out(kSmall, 24);
  for (const char* key : {"DATE-OBS", "TIME    ", "EXPOSURE", "RA      ", "DEC     ", "HA      ",
                          "EPOCH   ", "OBJECT  ", "OBSERVER"}) {
    const int i = pgc::c_indexpos(head, key);
    if (i <= 71) add_card(out, head, i);
  }
  const int g = pgc::c_indexpos(head, "GALLONG ");
  for (int i = g; i <= g + 10 && i <= 71; ++i) add_card(out, head, i);
  out.append(kTail, 5);
  bool ok = std::fseek(f, size - 5, SEEK_SET) == 0 &&
            std::fwrite(out.data(), 1, out.size(), f) == out.size();
  ok = (std::fclose(f) == 0) && ok;
  if (!ok) std::printf("writetail: cannot write pgplot.hp\n");
}
