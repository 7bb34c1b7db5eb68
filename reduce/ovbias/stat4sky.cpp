// Sky level from one block per gate next to the centre of the CCD, and the
// levelling of gates whose overscan was unusable.
#include <reduce/ovbias.h>

#include <pgc/pgc.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace reduce::ovbias {

namespace {

// Gate areas and sky blocks in the reduced image (stored rows and columns).
struct GateArea {
  int row0, col0;    // first row and column of the gate
  int brow0, bcol0;  // first row and column of its sky block
  int partner;       // the gate across the row centre line (0-based)
};
const GateArea kGate[4] = {
    {2016, 0, 2016, 1648, 1},
    {0, 0, 1616, 1648, 0},
    {2016, 2048, 2016, 2048, 3},
    {0, 2048, 1616, 2048, 2},
};
constexpr int kGateRows = 2016, kGateCols = 2048;

// Half a pixel as a 16-bit sample; values that do not fit (only a strange
// bias frame makes them) are put outside the counted range, not wrapped into it.
short half(float v) {
  double x = static_cast<double>(v) / 2.0;
  if (!(x > -32768.0)) return -32768;
  if (x >= 32767.0) return 32767;
  return static_cast<short>(static_cast<int>(x));
}

}  // namespace

Levelling stat4sky(const float* c, int first_row, float* sky, float factor,
                   const std::array<char, 4>& osmark, float aslope) {
  std::vector<short> map(200 * 200);
  float level[4];
  for (int g = 0; g < 4; ++g) {
    int n = 0;
    for (int r = kGate[g].brow0; r < kGate[g].brow0 + 400; r += 2) {
      const float* row = c + static_cast<std::size_t>(r - first_row) * kRedCols + kGate[g].bcol0;
      for (int t = 0; t < 400; t += 2) map[static_cast<std::size_t>(n++)] = half(row[t]);
    }
    float peak, sigm;
    pgc::white_black(map.data(), n, 1, &peak, &sigm);
    level[g] = 2 * peak;
  }
  std::printf(" block's skyadu: %9.2f %9.2f %9.2f %9.2f\n", level[0], level[1], level[2], level[3]);

  // Mean over the gates with a usable overscan; over all four when none is.
  float sum = 0;
  int used = 0;
  for (int g = 0; g < 4; ++g)
    if (osmark[static_cast<std::size_t>(g)] != '4') {
      sum += level[g];
      ++used;
    }
  bool none = used == 0;
  if (none) sum = level[0] + level[1] + level[2] + level[3];
  *sky = sum / static_cast<float>(none ? 4 : used);

  Levelling lev;
  lev.aslope = aslope;
  if (level[1] == 0) {
    *sky = level[3];
    return lev;
  }
  if (none) return lev;
  for (int g = 0; g < 4; ++g) {
    if (osmark[static_cast<std::size_t>(g)] != '4') continue;
    int p = kGate[g].partner;
    float diff = *sky - level[g];
    if (osmark[static_cast<std::size_t>(p)] != '4') diff = level[p] - level[g];
    if (factor != 0) {
      diff = diff * factor;
      std::printf("marked 4, adjust a little*****%f\n", diff);
      lev.on[static_cast<std::size_t>(g)] = true;
      lev.diff[static_cast<std::size_t>(g)] = diff;
    }
  }
  return lev;
}

bool Levelling::levels(int row0, int nrows) const {
  for (int g = 0; g < 4; ++g)
    if (on[static_cast<std::size_t>(g)] && row0 < kGate[g].row0 + kGateRows &&
        row0 + nrows > kGate[g].row0)
      return true;
  return false;
}

void level_rows(float* c, int row0, int nrows, const Levelling& lev) {
  for (int g = 0; g < 4; ++g) {
    if (!lev.on[static_cast<std::size_t>(g)]) continue;
    int r0 = std::max(row0, kGate[g].row0);
    int r1 = std::min(row0 + nrows, kGate[g].row0 + kGateRows);
    if (r0 >= r1) continue;
    std::vector<float> add(kGateCols);
    for (int t = 0; t < kGateCols; ++t)
      add[static_cast<std::size_t>(t)] =
          lev.diff[static_cast<std::size_t>(g)] - static_cast<float>(t) * lev.aslope;
    for (int r = r0; r < r1; ++r) {
      float* p = c + static_cast<std::size_t>(r - row0) * kRedCols + kGate[g].col0;
      for (int t = 0; t < kGateCols; ++t) p[t] += add[static_cast<std::size_t>(t)];
    }
  }
}

}  // namespace reduce::ovbias
