/* Links the installed plotting extensions and pgf from C: the glyph index of a
 * GB2312 code and back, and pgf's byte swap. */
#include <pgf/pgf.h>
#include <plotext/plotext.h>
#include <stdio.h>

int main(void) {
  int code = 1601, index = n_lib__(&code), two = 2;
  unsigned char b[2] = {1, 2};
  swap2_(b, &two);
  printf("%d %d %d%d\n", index, n_code__(&index), b[0], b[1]);
  return 0;
}
