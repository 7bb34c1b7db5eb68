// Pairing of catalogue stars with CCD stars by predicted pixel position.
#pragma once

#include <vector>

namespace astrofit {

// For each catalogue star p (predicted position wa[p], wd[p]) the CCD star k
// among the nc of (x, y) with the smallest distance strictly below radius, the
// lowest k among equal distances; -1 when there is none. Both forms give the
// same answer: pair_scan tries every CCD star, pair_grid only those in the
// cells about the prediction.
void pair_scan(const double* x, const double* y, int nc, const double* wa, const double* wd, int nk,
               double radius, std::vector<int>& pick);
void pair_grid(const double* x, const double* y, int nc, const double* wa, const double* wd, int nk,
               double radius, std::vector<int>& pick);

}  // namespace astrofit
