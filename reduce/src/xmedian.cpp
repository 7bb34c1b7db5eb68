// Median of a short list, as whole number.
#include <reduce/reduce.h>

#include <mosaic/median.h>

namespace reduce {

int xmedian(const float* v, int n) { return static_cast<int>(mosaic::median(v, n)); }

}  // namespace reduce
