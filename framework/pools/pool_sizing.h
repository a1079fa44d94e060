#pragma once
// Sizing a pool for a level known in advance: how many of its objects are in use at once.

#include <algorithm>
#include <cstddef>
#include <vector>

namespace Halden {

// The most keys (times or depths, sorted ascending) that fall within one window of `span`:
// the most objects alive at once when each lives for `span` from its key.
inline int MostWithinSpan(const std::vector<float>& sortedKeys, float span) {
  size_t most = 0;
  for (size_t lo = 0, hi = 0; hi < sortedKeys.size(); ++hi) {
    while (sortedKeys[hi] - sortedKeys[lo] > span) ++lo;
    most = std::max(most, hi - lo + 1);
  }
  return static_cast<int>(most);
}

}  // namespace Halden
