#pragma once
// Golden-section search: narrows a bracket around the minimum of a function that has one
// minimum on it (a distance along a segment or a curve, say), with one new evaluation a step.

#include <algorithm>
#include <limits>

namespace engine {

template <typename T>
struct GoldenSection {
  T x{};   // the better of the two inner points of the last bracket
  T fx{};  // the function there
  T lo{};  // the last bracket
  T hi{};
};

// Runs `steps` steps from [lo, hi]: each keeps the side of the lower inner value (the left
// side on a tie) and shrinks the bracket by the golden ratio. Stops early once an inner value is
// at or below `enough` (by default never).
template <typename T, typename F>
GoldenSection<T> GoldenSectionSearch(F&& f, T lo, T hi, int steps,
                                     T enough = -std::numeric_limits<T>::infinity()) {
  const T invPhi = static_cast<T>(0.6180339887498949);
  T x1 = hi - invPhi * (hi - lo), x2 = lo + invPhi * (hi - lo);
  T f1 = f(x1), f2 = f(x2);
  for (int i = 0; i < steps; ++i) {
    if (std::min(f1, f2) <= enough) break;
    if (f1 <= f2) {
      hi = x2;
      x2 = x1;
      f2 = f1;
      x1 = hi - invPhi * (hi - lo);
      f1 = f(x1);
    } else {
      lo = x1;
      x1 = x2;
      f1 = f2;
      x2 = lo + invPhi * (hi - lo);
      f2 = f(x2);
    }
  }
  if (f1 <= f2) return {x1, f1, lo, hi};
  return {x2, f2, lo, hi};
}

}  // namespace engine
