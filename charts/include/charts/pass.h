// The chart pass every chart program runs, and the key loop's view of the
// program: the program gives its texts and the steps that depend on its
// catalogue (reading the list, the kernels, the extract, the title).
#pragma once

#include <charts/program.h>

#include <string>

namespace charts {

// The texts and limits of a chart program's pass.
struct PassText {
  const char* catalog_line;   // help line of the catalogue keys
  const char* gif_line;       // help line of the GIF key
  double dc_lo, dc_hi;        // centre declinations the chart takes, degrees
  double w_lo, w_hi;          // fields the chart takes, arcminutes
  const char* catalogue;      // catalogue named when the window holds no object
  double full_limit;          // limit below which that message hints at the field
  const char* prefix;         // "<prefix>.tmp" pick list, "<prefix>.coo" its copy, GIF names
  const char* window_ylabel;  // y caption in the window
  const char* page_ylabel;    // y caption on the page
  std::size_t coo_line;       // characters of a pick-list line the page shows
  bool cross_hair;            // the cross-hair through the centre, else the small cross
};

// A chart program as the pass and its key loop see it.
class ChartProgram : public KeyHost {
 public:
  ChartProgram(ChartState& p, const PassText& text) : p_(p), text_(text) {}
  ChartState& state() { return p_; }
  const PassText& text() const { return text_; }

  ChartFrame& frame() override { return p_.frame; }
  const StarList& stars() override { return p_.stars; }
  double epoch() override { return p_.epoch; }
  PickList& picks() override { return p_.picks; }
  std::string& last_pick() override { return p_.last_pick; }
  void chart_gif() override;

  // The program's steps of a pass.
  virtual bool read_stars() = 0;             // the pass's list; false after a message
  virtual void map_star(int i, int b) = 0;   // star i into the grey map (kernel margin b)
  virtual void page_star(int i, int b) = 0;  // star i onto the page
  virtual bool write_catalogue() = 0;        // catalogue mode's extract under p.f1
  virtual std::string title() = 0;           // the chart title of the pass
  virtual void before_show() {}              // after the map, before the window opens

  // The page of the pass (the stars, the captions and the pick-list copy)
  // under p.f1; false (with a message) when not written.
  bool write_page();

 protected:
  // The catalogue key's end: the message when written, else status 1.
  void extract_done(const std::string& name, bool written);

 private:
  ChartState& p_;
  const PassText& text_;
};

// chart_pass: one pass of a chart program: the window brought into range, the
// star list, the grey map, then the catalogue extract or the GIF of the
// catalogue and GIF modes, or the window and its keys; true for a new pass.
bool chart_pass(ChartProgram& prog);

}  // namespace charts
