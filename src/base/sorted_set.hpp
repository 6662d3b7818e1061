// A short list of numbers made a set: sorted ascending, each value once.
// Clauses are the usual case -- a few literals -- so up to eight entries
// are sorted by insertion, in place and without a call into std::sort.
// The formula graph and the certifier both see a clause as such a set.
#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

namespace symbreak {

template <class T>
void makeSortedSet(std::vector<T>& values) {
  if (values.size() <= 8) {
    for (size_t i = 1; i < values.size(); ++i) {
      const T x = values[i];
      size_t j = i;
      for (; j > 0 && values[j - 1] > x; --j) values[j] = values[j - 1];
      values[j] = x;
    }
  } else {
    std::sort(values.begin(), values.end());
  }
  values.erase(std::unique(values.begin(), values.end()), values.end());
}

}  // namespace symbreak
