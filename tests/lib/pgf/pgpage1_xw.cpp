// Turns three pages of the X window with prompting on, by the prompt-free
// page advance ("pgpage1") or by the library's own ("library").
#include <pgf/pgf.h>

#include <cpgplot.h>
#include <cstdio>
#include <cstring>

int main(int argc, char **argv) {
  const bool own = argc > 1 && std::strcmp(argv[1], "library") == 0;
  if (cpgopen("/XWINDOW") <= 0) return 1;
  cpgask(1);
  for (int page = 0; page < 3; ++page) {
    if (own)
      cpgpage();
    else
      pgpage1_();
    cpgsvp(0.1f, 0.9f, 0.1f, 0.9f);
    cpgswin(0, 1, 0, 1);
    cpgbox("BC", 0, 0, "BC", 0, 0);
    cpgmove(0, 0);
    cpgdraw(1, float(page + 1) / 3);
  }
  cpgask(0);
  cpgclos();
  std::puts("done");
  return 0;
}
