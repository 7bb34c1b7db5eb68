// xkey WINDOW KEY: types KEY into WINDOW where the pointer is, after moving the pointer to
// the window's corner, and prints that corner ("x:X y:Y", as xdotool getmouselocation).
// The chart program's next cursor read warps the pointer from the corner to where the read
// starts, so the pointer leaving the corner shows that the program waits for the next key:
// a key that reaches the program before that is thrown away by the read.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  if (argc != 3 || argv[2][0] == 0 || argv[2][1] != 0) {
    std::fprintf(stderr, "usage: xkey WINDOW KEY (one character)\n");
    return 2;
  }
  Display* d = XOpenDisplay(nullptr);
  if (!d) {
    std::fprintf(stderr, "xkey: no display\n");
    return 1;
  }
  const Window w = std::strtoul(argv[1], nullptr, 0);
  Window root, child;
  int rx, ry, wx, wy;
  unsigned mask;
  if (!XQueryPointer(d, w, &root, &child, &rx, &ry, &wx, &wy, &mask)) {
    std::fprintf(stderr, "xkey: the pointer is not on the window's screen\n");
    return 1;
  }
  const char text[2] = {argv[2][0], 0};
  const KeySym sym = XStringToKeysym(text);
  KeySym lower, upper;
  XConvertCase(sym, &lower, &upper);
  const KeyCode code = XKeysymToKeycode(d, sym);
  if (sym == NoSymbol || code == 0) {
    std::fprintf(stderr, "xkey: no key for %s\n", text);
    return 1;
  }
  int cx, cy;
  XTranslateCoordinates(d, w, root, 0, 0, &cx, &cy, &child);
  XWarpPointer(d, None, w, 0, 0, 0, 0, 0, 0);
  XSync(d, False);
  XKeyEvent e{};
  e.display = d;
  e.window = w;
  e.root = root;
  e.subwindow = None;
  e.time = CurrentTime;
  e.x = wx;
  e.y = wy;
  e.x_root = rx;
  e.y_root = ry;
  e.state = sym != lower ? ShiftMask : 0;
  e.keycode = code;
  e.same_screen = True;
  e.type = KeyPress;
  XSendEvent(d, w, False, KeyPressMask, reinterpret_cast<XEvent*>(&e));
  e.type = KeyRelease;
  XSendEvent(d, w, False, KeyReleaseMask, reinterpret_cast<XEvent*>(&e));
  XSync(d, False);
  XCloseDisplay(d);
  std::printf("x:%d y:%d\n", cx, cy);
  return 0;
}
