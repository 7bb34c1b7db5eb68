// The key loop that ends every display pass of a chart: keys move, resize or
// re-centre the field (a new pass), pick stars into the pick list, write a
// catalogue extract or a chart GIF, or end the program.
#pragma once

#include <charts/chart.h>

#include <cstdio>
#include <string>

namespace charts {

// The pick list of one pass: created or emptied by the pass, one line per
// pick, flushed at once so that a copy holds every pick so far.
class PickList {
 public:
  ~PickList() { close(); }
  // false after a message when it cannot be created (picks are then shown
  // but not listed)
  bool open(const std::string& name);
  void append(const std::string& pick, int x, int y);
  void close();

 private:
  std::FILE* f_ = nullptr;
  std::string name_;
};

// What a chart program lends the key loop.
class KeyHost {
 public:
  virtual ~KeyHost() = default;
  virtual ChartFrame& frame() = 0;      // centre and field of the pass
  virtual const StarList& stars() = 0;  // chart star list of the pass
  virtual double epoch() = 0;           // chart epoch of the listed positions
  virtual PickList& picks() = 0;
  virtual std::string& last_pick() = 0;  // the pick line shown below the chart
  virtual std::string pick_text(int pick, int star) = 0;
  virtual void catalogue(char key) = 0;  // "C", "c"
  virtual void chart_gif() = 0;          // "G", "g"
};

enum class KeyEnd { new_pass, quit };

// key_loop: reads keys with the cursor starting at the chart centre until a
// key starts a new pass or ends the program. A cursor that cannot be read
// ends the program.
KeyEnd key_loop(KeyHost& host);

// Name of the chart GIF of the window: "<prefix>%02d.gif" with the raised
// counter; from the 99th on every GIF is number 99.
std::string next_gif_name(const char* prefix, int* counter);

}  // namespace charts
