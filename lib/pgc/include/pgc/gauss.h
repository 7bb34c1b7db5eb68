// Gaussian elimination with partial pivoting, the one core of the library's
// solvers (pgc::solve, solve_, solve8_), which differ only in how they lay out
// their matrix and right-hand side and in the precision they keep.
#pragma once

#include <cmath>
#include <cstdio>
#include <utility>

namespace pgc {

// Solves the n x n system over rows and columns 1..n. at(r, k) gives the matrix
// element, rhs(i) the right-hand side, which is replaced by the solution; the
// matrix is destroyed. Every step is done in T. A pivot column of zeros sets
// the whole solution to 0 and prints zero_message on standard output; a zero
// on the diagonal in the back substitution gives 0 for that unknown.
template <class T, class At, class Rhs>
void gauss_solve(int n, At at, Rhs rhs, const char* zero_message) {
  for (int k = 1; k <= n - 1; ++k) {
    int piv = k;
    T big = std::fabs(at(k, k));
    for (int r = k + 1; r <= n; ++r) {
      if (std::fabs(at(r, k)) > big) {
        big = std::fabs(at(r, k));
        piv = r;
      }
    }
    if (big == T(0)) {
      for (int i = 1; i <= n; ++i) rhs(i) = T(0);
      std::fputs(zero_message, stdout);
      return;
    }
    if (piv != k) {
      for (int q = 1; q <= n; ++q) std::swap(at(k, q), at(piv, q));
      std::swap(rhs(k), rhs(piv));
    }
    for (int i = k + 1; i <= n; ++i) {
      const T f = at(i, k) / at(k, k);
      rhs(i) = rhs(i) - f * rhs(k);
      for (int q = k; q <= n; ++q) at(i, q) = at(i, q) - f * at(k, q);
    }
  }
  for (int r = n; r >= 1; --r) {
    if (at(r, r) == T(0)) {
      rhs(r) = T(0);
      continue;
    }
    T s = rhs(r);
    for (int q = r + 1; q <= n; ++q) s = s - at(r, q) * rhs(q);
    rhs(r) = s / at(r, r);
  }
}

}  // namespace pgc
