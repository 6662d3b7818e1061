// The parts that lie within the moved variables, by union-find over them
// alone: a clause with a variable that no generator moves joins its moved
// ones to "outside", since a part that some generator trades away is moved
// whole. A generator whose first moved variable has reached outside trades
// nothing, so the scan stops once every generator's has (at once, on
// formulas whose symmetries live inside one connected whole).
#include "ordering/independent_parts.hpp"

#include <algorithm>

#include "base/bitset.hpp"
#include "base/union_find.hpp"

namespace symbreak {

std::vector<char> tradesIndependentParts(const Formula& formula,
                                         std::span<const LiteralMap> generators) {
  std::vector<char> trades(generators.size(), 0);
  // The moved variables, numbered 0..moved-1 in the order met; -1: unmoved.
  std::vector<int32_t> slot;
  Bitset isMoved;  // the same, in a bitmap that stays in cache where the slots would not
  std::vector<int32_t> first(generators.size(), -1);  // each generator's first moved one
  int32_t moved = 0;
  for (size_t i = 0; i < generators.size(); ++i) {
    for (const auto& [from, to] : generators[i].pairs) {
      if (from == to) continue;
      if (slot.empty()) {
        slot.assign(static_cast<size_t>(formula.varsNum) + 1, -1);
        isMoved = Bitset(slot.size());
      }
      for (const Literal lit : {from, to}) {
        const auto v = static_cast<size_t>(variableOf(lit));
        if (slot[v] < 0) slot[v] = moved++;
        isMoved.set(v);
      }
      if (first[i] < 0) first[i] = slot[static_cast<size_t>(variableOf(from))];
    }
  }
  if (moved == 0) return trades;
  const int32_t outside = moved;
  UnionFind<int32_t> parts(static_cast<size_t>(moved) + 1);
  // Generators 0..settled-1 have their first moved variable outside (for
  // good: parts only grow).
  size_t settled = 0;
  const auto allReachOutside = [&] {
    const int32_t out = parts.find(outside);
    while (settled < first.size() && (first[settled] < 0 || parts.find(first[settled]) == out))
      ++settled;
    return settled == first.size();
  };
  const ClauseList& clauses = formula.clauses;
  constexpr size_t kStretch = size_t{1} << 14;  // clauses between the checks for an early end
  for (size_t i = 0; i < clauses.size(); ++i) {
    int32_t joined = -1;
    bool out = false;
    for (const Literal lit : clauses[i]) {
      const auto v = static_cast<size_t>(variableOf(lit));
      if (!isMoved.test(v)) {
        out = true;
        continue;
      }
      const int32_t s = slot[v];
      if (joined < 0) {
        joined = s;
      } else {
        parts.unite(s, joined);
      }
    }
    if (out && joined >= 0) parts.unite(joined, outside);
    if ((i + 1) % kStretch == 0 && allReachOutside()) return trades;
  }
  const int32_t out = parts.find(outside);
  for (size_t i = 0; i < generators.size(); ++i) {
    if (first[i] < 0) continue;
    bool within = false;
    for (const auto& [from, to] : generators[i].pairs) {
      if (from == to) continue;
      const int32_t a = parts.find(slot[static_cast<size_t>(variableOf(from))]);
      within = within || a == out || a == parts.find(slot[static_cast<size_t>(variableOf(to))]);
    }
    trades[i] = !within;
  }
  return trades;
}

}  // namespace symbreak
