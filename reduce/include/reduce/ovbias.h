// ovbias: the overscan and bias reduction. A CCD file becomes a reduced CCD
// file with a smoothed overscan profile chosen gate by gate, the frame fix
// table's per-frame fixes, a reduced bias frame subtracted and the sky level
// measured (and, for a few frames, the gates levelled).
//
// Gates: gate 1 is rows 0-2047 of the left profile (yd1), gate 2 rows 0-2047
// of the right one (yd2), gate 3 rows 2048-4095 of yd1, gate 4 rows 2048-4095
// of yd2. Profile row r is CCD-file row r.
#pragma once
#include <reduce/reduce.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace reduce::ovbias {

constexpr int kHalf = 2048;  // rows of one profile half (one gate)

// State of one run.
struct Ovbias {
  std::string name;  // first argument: the CCD file, as given
  std::string bias;  // second argument: the reduced bias frame
  int argc = 0;      // argument count; above 3 the grading sums are printed and the curves plotted
  std::vector<char> h = std::vector<char>(kMaxHeadCards * kCard);  // CCD file header, unread: 0
  std::vector<char> head = std::vector<char>(kRedCards * kCard);   // reduced file header
  int kh = 0;                                                      // CCD file header cards read
  // The CCD file's values as stored (big-endian). The image `a` of the
  // reduction is 32768 + the signed value; it is formed where it is read.
  // A regular file is mapped (map) rather than read into b.
  mosaic::Image<std::uint16_t> b{kCcdDataBytes / 2};
  std::shared_ptr<const unsigned char> map;  // the mapped CCD file, when it is
  const std::uint16_t* values() const {
    return map ? reinterpret_cast<const std::uint16_t*>(map.get() + kh * kCard) : b.data();
  }
  std::vector<float> xd1 = std::vector<float>(kCcdRows);  // per-row medians, left overscan strip
  std::vector<float> xd2 = std::vector<float>(kCcdRows);  // per-row medians, right overscan strip
  std::vector<float> yd1 =
      std::vector<float>(kCcdRows);  // left profile: 99-row running median, then final
  std::vector<float> yd2 = std::vector<float>(kCcdRows);  // right profile, the same
  std::vector<float> zd1 =
      std::vector<float>(kCcdRows);  // left 499-row running median (grading, plot)
  std::vector<float> zd2 = std::vector<float>(kCcdRows);  // right 499-row running median
  std::array<char, 4> osmark{'0', '0', '0', '0'};         // method marks of gates 1 to 4
  int selector = 0;  // method selector of the fix table: 1-4 force a gate to method 4, 5 no method
                     // 4, 6 constant profiles
  float avsky = 0;   // levelling factor (0: no levelling)
  float aslope = 0;  // levelling slope per column
  int night = 0;     // night number of the name (0 when none)
  int frame = 0;     // frame number of the name (0 when none)
  long ccd = 0;      // CCD number from card 8 of the rebuilt header
};

// ---- profiles and marks ------------------------------------------------------

// Shell sort of v[0..n-1], ascending.
void sortx1(float* v, int n);
// Running median of v (a half of n values) at position i, window at most w
// wide, centred and shrunk toward the ends, never below 9; truncated toward zero.
int xmed2(const float* v, int n, int i, int w);
// out[i] = xmed2(v, n, i, w) for every i of the half, by a sliding sorted window.
void xmed2_all(const float* v, int n, int w, float* out);
// v[0..n-1] becomes its running minimum: from the start when flag is non-zero,
// from the end when it is 0.
void adjustslope(float* v, int n, int flag);
// y[k] and z[k], i0 < k < i1, become the straight line from y[i0] to y[i1].
void insert(float* y, float* z, int i0, int i1);
// Per-row overscan medians and the 99- and 499-row running medians of each half.
void make_profiles(Ovbias& st);
// Grades one gate (n rows of its profile halves yd and zd, its pixels at
// rowoff, coloff of the CCD values b) and returns its mark; yd becomes the
// gate's final profile. Prints " %d_%d " with the grading sums when argc > 3.
char judge(float* yd, float* zd, int n, int rowoff, int coloff, int argc, int selector, int gate,
           const std::uint16_t* b);
// Marks of the four gates, the slope adjustment of early nights, the marks in
// the INSTRUME card and on standard output.
void grade(Ovbias& st);

// ---- frame fix table ---------------------------------------------------------

// Stage 1: selector, levelling factor and slope, interpolations.
void fix_stage1(Ovbias& st);
// Stages 2 (nights 5858 to 5866 only), 3, 4 and 5.
void fix_stages(Ovbias& st);
// Rules per stage and distinct keys of the whole table (for checking the table).
std::array<int, 5> fix_rule_counts();
int fix_distinct_keys();

// ---- sky level and output ----------------------------------------------------

// What the levelling adds to each gate: for gate g, when on[g], column t of
// the gate gains diff[g] - t * aslope.
struct Levelling {
  std::array<bool, 4> on{};
  std::array<float, 4> diff{};
  float aslope = 0;
  // True when a levelled gate has some of stored rows row0 .. row0 + nrows - 1.
  bool levels(int row0, int nrows) const;
};
// Rows of the reduced image that hold the four sky blocks (1616-2415).
constexpr int kSkyRow0 = 1600, kSkyRows = 832;
// Block levels of the four gates from the bias-subtracted reduced rows in c
// (stored rows from first_row on); prints them; the sky level into *sky and
// the levelling of the gates marked '4' (none when factor is 0).
Levelling stat4sky(const float* c, int first_row, float* sky, float factor,
                   const std::array<char, 4>& osmark, float aslope);
// Adds the levelling to stored rows row0 .. row0 + nrows - 1 held in c.
void level_rows(float* c, int row0, int nrows, const Levelling& lev);

// The overscan plot (with a third argument).
void plot_overscan(Ovbias& st);

// ---- input and output ----------------------------------------------------------

// Opens and checks the CCD file, takes the night and frame numbers from its
// name, rebuilds the header and reads the values; false (a message printed)
// when the run must end.
bool read_input(Ovbias& st);
// Subtracts the profiles and the bias frame, turns, measures the sky, levels,
// writes the reduced file and reports it; false (a message printed, no output)
// on failure.
bool write_output(Ovbias& st);

}  // namespace reduce::ovbias
