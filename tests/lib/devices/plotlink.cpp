// Links the plotting library statically and draws on a named device: a line and a text.
// Usage: plotlink DEVICE   (for instance "/null", "out.gif/gif", "/xw")
#include <cpgplot.h>
#include <cstdio>

int main(int argc, char** argv) {
  if (argc < 2) {
    std::puts("usage: plotlink device");
    return 2;
  }
  if (cpgopen(argv[1]) <= 0) {
    std::printf("cannot open device %s\n", argv[1]);
    return 1;
  }
  cpgask(0);  // no page prompt: tests run without a terminal
  cpgenv(0.0f, 1.0f, 0.0f, 1.0f, 0, 0);
  float x[2] = {0.1f, 0.9f};
  float y[2] = {0.1f, 0.9f};
  cpgline(2, x, y);
  cpgtext(0.2f, 0.5f, "plot link");
  char type[32];
  int len = sizeof type;
  cpgqinf("TYPE", type, &len);
  cpgclos();
  std::printf("device type %.*s\n", len, type);
  return 0;
}
