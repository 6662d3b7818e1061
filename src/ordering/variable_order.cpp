// Placing the given literals and the matrices' literals, then walking the cycles of the remaining
// generators.
#include "ordering/variable_order.hpp"

#include <algorithm>
#include <cstdlib>

namespace symbreak {

Renaming chooseOrder(const std::vector<Literal>& first, const std::vector<LiteralMatrix>& matrices,
                     const PermutationTable& rest, int32_t varsNum, std::span<const int32_t> rank) {
  Renaming order(varsNum);
  for (Literal lit : first) order.place(lit);
  for (const LiteralMatrix& m : matrices) {
    for (const auto& row : m.rows) {
      for (Literal lit : row) order.place(lit);
    }
  }
  std::vector<char> visited;
  std::vector<size_t> walk;  // the entries in the order cycles start from
  for (const Permutation& p : rest) {
    const auto& entries = p.entries;
    visited.assign(entries.size(), 0);
    walk.resize(entries.size());
    for (size_t j = 0; j < entries.size(); ++j) walk[j] = j;
    if (!rank.empty()) {
      std::sort(walk.begin(), walk.end(), [&](size_t a, size_t b) {
        return std::abs(rank[static_cast<size_t>(entries[a].var)]) <
               std::abs(rank[static_cast<size_t>(entries[b].var)]);
      });
    }
    for (size_t j : walk) {
      if (visited[j]) continue;
      visited[j] = 1;
      const int32_t v = entries[j].var;
      // Start from the literal that is (or becomes) a positive new variable:
      // for a variable not placed yet, the one its rank puts first.
      const bool negated =
          order.placed(v) ? order.toNew(v) < 0 : !rank.empty() && rank[static_cast<size_t>(v)] < 0;
      Literal cur = negated ? -v : v;
      order.place(cur);
      for (;;) {
        const Literal next = p.apply(cur);
        const size_t h = p.indexOf(variableOf(next));
        if (h == entries.size() || visited[h]) break;
        visited[h] = 1;
        order.place(next);
        cur = next;
      }
    }
  }
  return order;
}

}  // namespace symbreak
