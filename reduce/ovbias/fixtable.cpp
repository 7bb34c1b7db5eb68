// The frame fix table: frames whose overscan needs a treatment the grading
// does not give them, and the five points of the run where the fixes act.
// The tables follow the rules in their given order; a key matches the first
// sixteen characters of the run's first argument exactly.
#include <reduce/ovbias.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>

namespace reduce::ovbias {

namespace {

// Chooses the profile pair an interpolation rule works on in fix_stage1: left is yd1 and zd1,
// right is yd2 and zd2.
enum class Side { left, right };

// One rule a line, in the order the rules are tried.
// clang-format off

// ---- stage 1 ----

struct SelectorRule {
  const char* key;
  // Copied to st.selector and passed to judge for every gate. A selector equal to a gate number (1
  // to 4) sends that gate straight to method 4 and, on early nights, spares it the adjustslope
  // pass. With 5 or 6, every other gate that passes neither of the first two tests takes method 3
  // rather than 4, and 6 also fills zd with the averaged level first. In stage 2, a CCD 4 frame
  // whose selector is still 0 gets its gate 4 raw medians.
  int selector;
};
// fix_stage1 scans the whole table, so if a key appeared twice, its last entry would be the
// selector that stays.
const SelectorRule kSelector[] = {
    {"d5508_0087_3.fit", 2},
    {"d5473_0026_1.fit", 3},
    {"d5508_0089_1.fit", 4},
    {"d5535_0132_1.fit", 4},
    {"d5827_0092_4.fit", 5},
    {"d5824_0015_4.fit", 6},
    {"d5824_0039_2.fit", 6},
    {"d5824_0057_3.fit", 6},
    {"d5825_0047_2.fit", 6},
    {"d5825_0051_2.fit", 6},
    {"d5825_0057_2.fit", 6},
    {"d5825_0061_2.fit", 6},
    {"d5825_0067_1.fit", 6},
    {"d5826_0102_1.fit", 6},
    {"d5827_0094_2.fit", 6},
    {"d5827_0096_2.fit", 6},
    {"d5827_0151_3.fit", 6},
    {"d5828_0054_4.fit", 6},
    {"d5828_0070_3.fit", 6},
    {"d5859_0062_3.fit", 6},
    {"d5859_0141_1.fit", 6},
    {"d5860_0013_2.fit", 6},
    {"d5860_0046_2.fit", 6},
    {"d5860_0052_3.fit", 6},
    {"d5861_0077_4.fit", 6},
    {"d5861_0109_2.fit", 6},
    {"d5862_0026_4.fit", 6},
    {"d5862_0042_2.fit", 6},
    {"d5862_0044_1.fit", 6},
    {"d5862_0090_3.fit", 6},
    {"d5862_0120_1.fit", 6},
    {"d5862_0121_4.fit", 6},
    {"d5862_0128_2.fit", 6},
    {"d5862_0174_2.fit", 6},
    {"d5864_0058_2.fit", 6},
    {"d5864_0059_1.fit", 6},
    {"d5864_0121_4.fit", 6},
    {"d5864_0133_3.fit", 6},
    {"d5864_0168_1.fit", 6},
    {"d5864_0172_4.fit", 6},
    {"d5865_0128_4.fit", 6},
    {"d5865_0149_4.fit", 6},
    {"d5865_0154_2.fit", 6},
    {"d5865_0165_1.fit", 6},
    {"d5866_0106_4.fit", 6},
    {"d5866_0173_1.fit", 6},
    {"d5866_0189_3.fit", 6},
    {"d5866_0204_2.fit", 6},
};

struct LevelRule {
  const char* key;
  // Copied into st and passed to stat4sky when the output is written. fix_stage1 resets avsky to 0
  // on every run but sets aslope only on a match.
  float avsky, aslope;
};
const LevelRule kLevel[] = {
    {"d5824_0039_3.fit", 0.49f, 0.016f},
    {"d5827_0018_3.fit", 0.8f, 0.0f},
};

// One end copy (row `to` takes row `from`; to < 0: none) and its span.
struct InterpStep {
  // to and from are rows within one profile half. i0 and i1 are the ends of the span: they keep
  // their values, and every row strictly between them is replaced by the straight line joining
  // them. Example {2047, 1900, 1900, 2047}: row 2047 first takes row 1900's value, so both ends
  // are equal and rows 1901 to 2046 become flat at that value.
  int to, from, i0, i1;
};
struct InterpRule {
  const char* key;
  Side side;
  // How many entries of step are used, 1 or 2; the steps run in order, so a second step sees the
  // first one's result.
  int steps;
  InterpStep step[2];
};
// Every rule whose key matches is applied, in table order.
const InterpRule kInterp[] = {
    {"d5507.0087_2.fit", Side::left, 1, {{-1, -1, 3000, 3500}}},
    {"d5534_0098_3.fit", Side::right, 1, {{-1, -1, 3200, 3800}}},
    {"d5888_0039_1.fit", Side::right, 1, {{-1, -1, 2500, 3300}}},
    {"d5888_0050_3.fit", Side::left, 1, {{0, 500, 0, 450}}},
    {"d5888_0096_1.fit", Side::left, 1, {{-1, -1, 1500, 2000}}},
    {"d5889_0036_3.fit", Side::right, 1, {{0, 200, 0, 180}}},
    {"d5889_0079_2.fit", Side::right, 1, {{-1, -1, 1700, 2040}}},
    {"d5889_0112_3.fit", Side::right, 1, {{2047, 1900, 1900, 2047}}},
    {"d5889_0124_2.fit", Side::left, 1, {{-1, -1, 2048, 2400}}},
    {"d5889_0127_3.fit", Side::right, 1, {{-1, -1, 3600, 4050}}},
    {"d5891_0056_4.fit", Side::left, 1, {{2048, 2600, 2048, 2600}}},
    {"d5891_0060_4.fit", Side::left, 1, {{4095, 3900, 3900, 4095}}},
    {"d5891_0141_1.fit", Side::left, 2, {{2047, 1900, 1950, 2047}, {2048, 2200, 2048, 2150}}},
    {"d5892_0038_4.fit", Side::right, 1, {{2048, 4095, 2048, 4095}}},
    {"d5892_0043_2.fit", Side::right, 1, {{-1, -1, 2048, 2100}}},
    {"d5892_0048_4.fit", Side::left, 2, {{2047, 1900, 1950, 2047}, {2048, 2200, 2048, 2150}}},
    {"d5892_0081_1.fit", Side::left, 2, {{2047, 1900, 1950, 2047}, {2048, 2200, 2048, 2200}}},
    {"d5892_0163_4.fit", Side::left, 2, {{2047, 1500, 1500, 2047}, {2048, 2500, 2048, 2500}}},
    {"d5893_0188_3.fit", Side::left, 1, {{-1, -1, 1000, 1500}}},
    {"d5894_0196_3.fit", Side::right, 2, {{2047, 1800, 1800, 2047}, {2048, 2200, 2048, 2200}}},
    {"d5895_0126_1.fit", Side::right, 1, {{4095, 3500, 3500, 4095}}},
    {"d5895_0212_2.fit", Side::right, 1, {{-1, -1, 200, 1800}}},
    {"d5896_0062_4.fit", Side::left, 1, {{-1, -1, 1400, 2030}}},
    {"d5896_0066_4.fit", Side::right, 2, {{2047, 1900, 1900, 2047}, {2048, 2100, 2048, 2100}}},
    {"d5896_0073_3.fit", Side::right, 1, {{-1, -1, 10, 1200}}},
};

// ---- stage 2 (nights 5858 to 5866) ----

const char* const kRaw3Stage2[] = {
    "d5859_0154_4.fit", "d5859_0158_4.fit", "d5859_0159_4.fit", "d5859_0160_4.fit",
    "d5863_0041_4.fit", "d5863_0130_4.fit", "d5863_0139_4.fit", "d5863_0144_4.fit",
    "d5863_0153_4.fit", "d5863_0156_4.fit", "d5866_0150_4.fit", "d5866_0165_4.fit",
    "d5866_0166_4.fit", "d5866_0167_4.fit", "d5866_0168_4.fit",
};

// Each clears the right selection that CCD 4 made.
const char* const kExempt[] = {
    "d5859_0055_4.fit", "d5859_0066_4.fit", "d5859_0078_4.fit", "d5859_0093_4.fit",
    "d5859_0112_4.fit", "d5860_0017_4.fit", "d5860_0019_4.fit", "d5860_0024_4.fit",
    "d5860_0033_4.fit", "d5860_0038_4.fit", "d5860_0039_4.fit", "d5860_0058_4.fit",
    "d5860_0066_4.fit", "d5860_0080_4.fit", "d5861_0080_4.fit", "d5861_0083_4.fit",
    "d5861_0084_4.fit", "d5861_0125_4.fit", "d5861_0130_4.fit", "d5861_0143_4.fit",
    "d5861_0152_4.fit", "d5861_0166_4.fit", "d5862_0024_4.fit", "d5862_0027_4.fit",
    "d5862_0052_4.fit", "d5862_0065_4.fit", "d5862_0091_4.fit", "d5862_0177_4.fit",
    "d5862_0201_4.fit", "d5863_0035_4.fit", "d5863_0057_4.fit", "d5863_0076_4.fit",
    "d5863_0082_4.fit", "d5863_0088_4.fit", "d5863_0127_4.fit", "d5863_0135_4.fit",
    "d5863_0137_4.fit", "d5863_0155_4.fit", "d5863_0167_4.fit", "d5864_0023_4.fit",
    "d5864_0046_4.fit", "d5864_0064_4.fit", "d5864_0093_4.fit", "d5864_0109_4.fit",
    "d5864_0149_4.fit", "d5864_0160_4.fit", "d5864_0167_4.fit", "d5865_0038_4.fit",
    "d5865_0065_4.fit", "d5865_0093_4.fit", "d5865_0103_4.fit", "d5865_0128_4.fit",
    "d5865_0129_4.fit", "d5865_0156_4.fit", "d5865_0178_4.fit", "d5865_0186_4.fit",
    "d5865_0187_4.fit", "d5866_0058_4.fit", "d5866_0061_4.fit", "d5866_0071_4.fit",
    "d5866_0073_4.fit", "d5866_0083_4.fit", "d5866_0136_4.fit", "d5866_0142_4.fit",
    "d5866_0150_4.fit", "d5866_0167_4.fit", "d5866_0175_4.fit", "d5866_0204_4.fit",
    "d5866_0246_4.fit",
};

// gate is 1 to 4. offsets() subtracts value from every row of that gate's half profile.
struct OffsetRule {
  const char* key;
  int gate;
  float value;
};
// A key may carry one rule per side. For d5864_0022_1, gate 4 (right) takes 3 and gate 1 (left)
// takes 2, and both are subtracted. Two rules for the same side leave only the later one in force.
const OffsetRule kOffsetStage2[] = {
    {"d5862_0022_2.fit", 4, -2.0f},
    {"d5862_0023_2.fit", 4, -2.0f},
    {"d5862_0104_1.fit", 4, 2.0f},
    {"d5862_0174_2.fit", 2, 20.0f},
    {"d5862_0201_1.fit", 3, -4.0f},
    {"d5862_0201_2.fit", 4, -4.0f},
    {"d5862_0174_2.fit", 2, 20.0f},
    {"d5863_0065_2.fit", 4, 6.0f},
    {"d5863_0131_3.fit", 2, 6.0f},
    {"d5864_0022_1.fit", 4, 3.0f},
    {"d5864_0022_1.fit", 1, 2.0f},
    {"d5864_0048_3.fit", 1, 4.0f},
    {"d5864_0132_4.fit", 1, 6.0f},
    {"d5865_0023_1.fit", 3, -3.0f},
    {"d5865_0023_2.fit", 1, -2.0f},
    {"d5865_0023_2.fit", 4, -5.0f},
};

// Frames first to last of a night, CCD 2 only: gate 4 with the value.
struct FrameRule {
  int night, first, last;
  // Frames first to last are inclusive, so {5862, 49, 49} covers the single frame 49.
  float value;
};
// Read in stage 2 after kOffsetStage2, so for a CCD 2 frame a match here replaces any right-side
// gate that an offset rule chose.
const FrameRule kFrame[] = {
    {5859, 149, 167, 2.0f},
    {5861, 140, 151, -2.0f},
    {5861, 161, 161, -2.0f},
    {5862, 49, 49, 2.0f},
    {5862, 51, 53, 2.0f},
    {5862, 56, 58, 2.0f},
    {5863, 175, 178, 2.0f},
    {5866, 37, 69, -2.0f},
};

// ---- stage 3 ----

const char* const kRaw3Stage3[] = {
    "d5888_0064_3.fit", "d5888_0064_4.fit", "d5888_0067_2.fit", "d5888_0067_3.fit",
    "d5888_0073_3.fit", "d5888_0073_4.fit", "d5888_0074_3.fit", "d5888_0074_4.fit",
    "d5888_0075_4.fit", "d5888_0080_4.fit", "d5888_0081_3.fit", "d5888_0081_4.fit",
    "d5888_0082_3.fit", "d5888_0082_4.fit", "d5888_0083_3.fit", "d5888_0083_4.fit",
    "d5888_0084_3.fit", "d5888_0084_4.fit", "d5888_0085_4.fit", "d5888_0086_3.fit",
    "d5888_0086_4.fit", "d5888_0087_3.fit", "d5888_0087_4.fit", "d5888_0088_4.fit",
    "d5888_0089_4.fit", "d5888_0090_4.fit", "d5888_0091_4.fit", "d5888_0094_4.fit",
    "d5888_0096_4.fit", "d5888_0099_4.fit", "d5888_0105_4.fit", "d5888_0108_4.fit",
    "d5894_0138_4.fit", "d5896_0038_2.fit",
};
// Each listed frame has its gate 4 half (second half of yd2) replaced by the raw per-row medians
// from xd2.
const char* const kRaw4Stage3[] = {
    "d5888_0060_4.fit", "d5889_0030_4.fit", "d5889_0058_4.fit", "d5889_0060_4.fit",
    "d5891_0032_4.fit", "d5891_0051_4.fit", "d5891_0054_1.fit", "d5891_0072_1.fit",
    "d5891_0073_1.fit", "d5891_0074_1.fit", "d5891_0077_1.fit", "d5891_0079_1.fit",
    "d5891_0100_1.fit", "d5891_0102_1.fit", "d5891_0103_1.fit", "d5891_0104_1.fit",
    "d5891_0129_1.fit", "d5892_0054_4.fit", "d5892_0055_4.fit", "d5892_0057_4.fit",
    "d5892_0072_4.fit", "d5892_0074_4.fit", "d5892_0082_4.fit", "d5892_0083_4.fit",
    "d5892_0089_1.fit", "d5892_0089_4.fit", "d5892_0090_4.fit", "d5892_0091_4.fit",
    "d5892_0095_4.fit", "d5892_0100_4.fit", "d5892_0103_4.fit", "d5892_0104_4.fit",
    "d5892_0105_4.fit", "d5892_0116_4.fit", "d5892_0123_1.fit", "d5894_0035_2.fit",
    "d5894_0067_4.fit", "d5894_0079_4.fit", "d5894_0121_4.fit", "d5895_0166_1.fit",
    "d5895_0166_2.fit", "d5895_0167_1.fit", "d5895_0185_2.fit", "d5895_0189_2.fit",
    "d5895_0212_2.fit",
};
// Interpolation on the left profile alone.
struct LineRule {
  const char* key;
  // Rows are indices into the whole of yd1, not into one half.
  int i0, i1;
};
// The left profile is passed as both y and z to insert, so the line is written into yd1 alone.
const LineRule kLine[] = {
    {"d5888_0083_4.fit", 2600, 2680},
};

// ---- stage 4 ----

const OffsetRule kOffsetStage4[] = {
    {"d5888_0081_3.fit", 1, 5.0f},
    {"d5888_0185_1.fit", 3, -1.5f},
    {"d5889_0045_2.fit", 4, 1.5f},
    {"d5889_0097_2.fit", 1, 1.5f},
    {"d5889_0102_2.fit", 3, 1.5f},
    {"d5891_0156_2.fit", 2, 20.0f},
    {"d5892_0024_2.fit", 3, -6.0f},
    {"d5892_0024_2.fit", 2, 4.0f},
    {"d5892_0024_4.fit", 3, -4.0f},
    {"d5892_0024_4.fit", 4, -5.0f},
    {"d5892_0027_2.fit", 3, -2.0f},
    {"d5893_0023_1.fit", 4, 3.0f},
    {"d5893_0023_2.fit", 4, -6.0f},
    {"d5893_0024_2.fit", 4, -3.0f},
    {"d5893_0025_2.fit", 4, -3.0f},
    {"d5893_0163_3.fit", 2, 8.0f},
    {"d5894_0023_2.fit", 4, -3.0f},
    {"d5894_0035_2.fit", 2, -2.0f},
    {"d5894_0196_1.fit", 3, -3.0f},
    {"d5894_0197_1.fit", 3, -7.0f},
    {"d5894_0197_2.fit", 3, 7.0f},
    {"d5894_0197_2.fit", 4, -7.0f},
    {"d5895_0024_1.fit", 3, -5.0f},
    {"d5895_0024_1.fit", 2, -6.0f},
    {"d5895_0024_3.fit", 1, 3.0f},
    {"d5895_0024_4.fit", 3, -2.0f},
    {"d5895_0024_4.fit", 2, -4.0f},
    {"d5895_0025_1.fit", 3, -2.0f},
    {"d5895_0025_1.fit", 2, -4.0f},
    {"d5895_0025_2.fit", 4, -9.0f},
    {"d5895_0026_1.fit", 4, 5.0f},
    {"d5895_0026_2.fit", 4, -5.0f},
    {"d5895_0027_2.fit", 4, -3.0f},
    {"d5895_0028_1.fit", 4, 3.0f},
    {"d5895_0029_1.fit", 4, 3.0f},
    {"d5895_0029_2.fit", 4, -2.0f},
    {"d5895_0030_1.fit", 4, 2.0f},
    {"d5895_0101_1.fit", 4, 2.0f},
    {"d5895_0222_2.fit", 4, -2.0f},
    {"d5895_0223_2.fit", 4, -2.0f},
    {"d5895_0224_2.fit", 4, -4.0f},
    {"d5895_0225_1.fit", 1, 4.0f},
    {"d5895_0225_1.fit", 4, 4.0f},
    {"d5895_0225_4.fit", 1, 4.0f},
    {"d5895_0225_4.fit", 4, 3.0f},
};

// ---- stage 5 ----

// Rows row0 to row1 of the left, right or both profiles: value added, or (set)
// every row given the value that row `from` held.
enum class Which { left, right, both };
struct EditRule {
  const char* key;
  Which which;
  int row0, row1;
  bool set;
  float add;
  // Read only when set is true. The value is taken before any row of the span changes, so from may
  // lie inside row0..row1 (4090 in 2048..4095) and every row still gets the old value.
  int from;
};
const EditRule kEdit[] = {
    {"d5891_0064_2.fit", Which::both, 3690, 4095, false, -3.0f, 0},
    {"d5891_0083_2.fit", Which::both, 1920, 2174, false, 2.0f, 0},
    {"d5891_0087_2.fit", Which::both, 3220, 4095, false, -3.0f, 0},
    {"d5891_0091_2.fit", Which::both, 3180, 4095, false, -3.0f, 0},
    {"d5894_0195_2.fit", Which::right, 0, 4095, false, 3.0f, 0},
    {"d5894_0196_2.fit", Which::right, 0, 2047, false, 3.0f, 0},
    {"d5894_0196_2.fit", Which::right, 2048, 4095, false, 6.0f, 0},
    {"d5894_0197_2.fit", Which::left, 0, 2047, false, -2.0f, 0},
    {"d5895_0024_2.fit", Which::right, 0, 2047, false, 3.0f, 0},
    {"d5895_0024_2.fit", Which::right, 2048, 4095, false, 13.0f, 0},
    {"d5895_0025_1.fit", Which::right, 2048, 4095, false, -2.0f, 0},
    {"d5895_0213_1.fit", Which::left, 0, 2047, true, 0.0f, 0},
    {"d5895_0225_2.fit", Which::right, 0, 2047, false, 3.0f, 0},
    {"d5895_0225_2.fit", Which::right, 2048, 4095, false, 8.0f, 0},
    {"d5896_0063_4.fit", Which::right, 2048, 4095, true, 0.0f, 4090},
};

// clang-format on

// ---- carrying the rules out ----

bool matches(const std::string& arg, const char* key) {
  // A name shorter than 16 characters never matches. A leading directory in the argument also
  // stops every key from matching.
  return arg.size() >= 16 && std::memcmp(arg.data(), key, 16) == 0;
}

template <class T, std::size_t N>
bool listed(const std::string& arg, const T (&keys)[N]) {
  // Works for any array of C strings and stops at the first key that matches.
  return std::any_of(std::begin(keys), std::end(keys),
                     [&](const char* k) { return matches(arg, k); });
}

// Pending selection of each side within one stage: left 0, 1 or 3, right 0, 2
// or 4, and the value that came with each gate.
struct Selection {
  // select sends odd gates to left and even gates to right, so left holds only 0, 1 or 3 and right
  // only 0, 2 or 4; 0 means nothing is selected.
  int left = 0, right = 0;
  // Indexed by gate number. Entry 0 is never read, because offsets skips gate 0.
  float value[5] = {0, 0, 0, 0, 0};
  // A later call for the same side replaces the earlier gate. The earlier gate's value stays in
  // value[], but offsets reads only the value of the gate now selected.
  void select(int gate, float v) {
    (gate % 2 == 1 ? left : right) = gate;
    value[gate] = v;
  }
};

float* gate_rows(Ovbias& st, int gate) {
  float* p = gate % 2 == 1 ? st.yd1.data() : st.yd2.data();
  // Gates 3 and 4 are the second half of the rows. Example: gate 4 gives yd2 + kHalf, gate 1 gives
  // yd1 itself.
  return gate >= 3 ? p + kHalf : p;
}

// A selected gate 3 or 4 takes its unsmoothed per-row medians.
void raw_medians(Ovbias& st, const Selection& sel) {
  // Only the second half is replaced, because only gates 3 and 4 are ever selected here. xd1 and
  // xd2 hold the unsmoothed per-row medians from make_profiles.
  if (sel.left == 3) std::copy_n(st.xd1.data() + kHalf, kHalf, st.yd1.data() + kHalf);
  if (sel.right == 4) std::copy_n(st.xd2.data() + kHalf, kHalf, st.yd2.data() + kHalf);
}

void offsets(Ovbias& st, const Selection& sel) {
  for (int gate : {sel.left, sel.right}) {
    if (gate == 0) continue;
    float* p = gate_rows(st, gate);
    // A positive value lowers the profile. Because the profile is later subtracted from the CCD
    // values, this raises the reduced rows.
    for (int i = 0; i < kHalf; ++i) p[i] -= sel.value[gate];
  }
}

template <std::size_t N>
void offset_rules(const std::string& arg, const OffsetRule (&rules)[N], Selection& sel) {
  // Every matching rule goes through select in table order, so the last rule for a side decides.
  for (const auto& r : rules)
    if (matches(arg, r.key)) sel.select(r.gate, r.value);
}

void stage2(Ovbias& st) {
  Selection sel;
  if (listed(st.name, kRaw3Stage2)) sel.left = 3;
  if (st.ccd == 4 && st.selector == 0) sel.right = 4;
  // Checked after the CCD 4 rule, so an exempt frame loses gate 4 even when the CCD 4 rule chose
  // it.
  if (listed(st.name, kExempt)) sel.right = 0;
  // Part of the run's report: the right selection, the CCD number and the selector.
  std::printf(" *%d %ld %d ", sel.right, st.ccd, st.selector);
  raw_medians(st, sel);
  // Cleared so that the raw-median choices above do not carry into the offsets below. A left of 3
  // here would otherwise subtract value[3], which is 0, but it would still block an offset rule's
  // choice for that side.
  sel = Selection();
  offset_rules(st.name, kOffsetStage2, sel);
  if (st.ccd == 2) {
    for (const auto& r : kFrame)
      if (st.night == r.night && st.frame >= r.first && st.frame <= r.last) {
        std::printf(" #%d ", st.frame);
        // Always gate 4, the second half of the right profile.
        sel.select(4, r.value);
      }
  }
  offsets(st, sel);
}

void stage3(Ovbias& st) {
  Selection sel;
  if (listed(st.name, kRaw3Stage3)) sel.left = 3;
  if (listed(st.name, kRaw4Stage3)) sel.right = 4;
  raw_medians(st, sel);
  for (const auto& r : kLine)
    if (matches(st.name, r.key)) insert(st.yd1.data(), st.yd1.data(), r.i0, r.i1);
}

void stage4(Ovbias& st) {
  Selection sel;
  offset_rules(st.name, kOffsetStage4, sel);
  // A fresh Selection, so no stage 2 choice carries into this stage.
  offsets(st, sel);
}

void stage5(Ovbias& st) {
  for (const auto& r : kEdit) {
    if (!matches(st.name, r.key)) continue;
    // Both profiles are visited; which skips the one the rule does not name, and both applies the
    // same edit to each.
    for (float* p : {st.yd1.data(), st.yd2.data()}) {
      if ((p == st.yd1.data() && r.which == Which::right) ||
          (p == st.yd2.data() && r.which == Which::left))
        continue;
      // Read once, before the loop, so a set rule copies the value from held before this edit.
      float v = p[r.from];
      // row0 to row1 inclusive. An add rule shifts the rows; a set rule flattens them.
      for (int i = r.row0; i <= r.row1; ++i) p[i] = r.set ? v : p[i] + r.add;
    }
  }
}

}  // namespace

// Runs before grade. The selector decides how judge treats each gate, and the interpolated spans
// enter the grading.
void fix_stage1(Ovbias& st) {
  // Reset on every run so that a frame with no rule gets selector 0 and avsky 0.
  st.selector = 0;
  st.avsky = 0;
  for (const auto& r : kSelector)
    if (matches(st.name, r.key)) st.selector = r.selector;
  for (const auto& r : kLevel)
    if (matches(st.name, r.key)) {
      st.avsky = r.avsky;
      st.aslope = r.aslope;
    }
  for (const auto& r : kInterp) {
    if (!matches(st.name, r.key)) continue;
    float* y = r.side == Side::left ? st.yd1.data() : st.yd2.data();
    float* z = r.side == Side::left ? st.zd1.data() : st.zd2.data();
    for (int k = 0; k < r.steps; ++k) {
      const InterpStep& s = r.step[k];
      if (s.to >= 0) {
        y[s.to] = y[s.from];
        z[s.to] = z[s.from];
      }
      // insert writes the same line into y and z, so judge finds no difference between the two
      // profiles over the span.
      insert(y, z, s.i0, s.i1);
    }
  }
}

// Called after grade (and after the plot), so these edits act on the final profiles that
// write_output subtracts. The night test covers nights 5858 to 5866.
void fix_stages(Ovbias& st) {
  if (st.night > 5857 && st.night <= 5866) stage2(st);
  stage3(st);
  stage4(st);
  stage5(st);
}

// One count per stage, in stage order. Stages 1 to 4 count table entries, so a key with two offset
// rules counts twice.
std::array<int, 5> fix_rule_counts() {
  auto n = [](const auto& t) { return static_cast<int>(std::size(t)); };
  // Stage 5 counts a key once however many edits it makes.
  std::set<std::string> edits;
  // Edits with the same key collapse here; the two kEdit rules for d5894_0196_2 count as one.
  for (const auto& r : kEdit) edits.insert(r.key);
  return {n(kSelector) + n(kLevel) + n(kInterp), n(kRaw3Stage2) + n(kExempt) + n(kOffsetStage2),
          n(kRaw3Stage3) + n(kRaw4Stage3) + n(kLine), n(kOffsetStage4),
          static_cast<int>(edits.size())};
}

// A key listed in several tables is counted once. Comparison is by string content, so equal keys
// from different tables collapse into one.
int fix_distinct_keys() {
  std::set<std::string> keys;
  for (const auto& r : kSelector) keys.insert(r.key);
  for (const auto& r : kLevel) keys.insert(r.key);
  for (const auto& r : kInterp) keys.insert(r.key);
  keys.insert(std::begin(kRaw3Stage2), std::end(kRaw3Stage2));
  keys.insert(std::begin(kExempt), std::end(kExempt));
  for (const auto& r : kOffsetStage2) keys.insert(r.key);
  keys.insert(std::begin(kRaw3Stage3), std::end(kRaw3Stage3));
  keys.insert(std::begin(kRaw4Stage3), std::end(kRaw4Stage3));
  for (const auto& r : kLine) keys.insert(r.key);
  for (const auto& r : kOffsetStage4) keys.insert(r.key);
  for (const auto& r : kEdit) keys.insert(r.key);
  return static_cast<int>(keys.size());
}

}  // namespace reduce::ovbias
