// Disjoint sets over the indices 0 .. n-1 (union-find with path halving),
// for grouping what some relation connects: the orbits of a set of
// generators, the symmetries that share variables.
#pragma once

#include <concepts>
#include <cstddef>
#include <numeric>
#include <vector>

namespace symbreak {

template <std::integral Index = size_t>
class UnionFind {
 public:
  explicit UnionFind(size_t n) : parent_(n) { std::iota(parent_.begin(), parent_.end(), Index{0}); }

  // The representative of x's set.
  Index find(Index x) {
    while (parent_[x] != x) x = parent_[x] = parent_[parent_[x]];
    return x;
  }
  // Joins the sets of a and b; b's representative represents the union.
  void unite(Index a, Index b) { parent_[find(a)] = find(b); }

 private:
  std::vector<Index> parent_;
};

}  // namespace symbreak
