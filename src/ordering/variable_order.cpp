// Placing the given literals and the matrices' literals, then walking the cycles of the remaining
// generators.
#include "ordering/variable_order.hpp"

#include <algorithm>

namespace symbreak {

Renaming chooseOrder(const std::vector<Literal>& first, const std::vector<LiteralMatrix>& matrices,
                     const PermutationTable& rest, int32_t varsNum) {
  Renaming order(varsNum);
  for (Literal lit : first) order.place(lit);
  for (const LiteralMatrix& m : matrices) {
    for (const auto& row : m.rows) {
      for (Literal lit : row) order.place(lit);
    }
  }
  std::vector<char> visited;
  for (const Permutation& p : rest) {
    const auto& entries = p.entries;
    visited.assign(entries.size(), 0);
    for (size_t j = 0; j < entries.size(); ++j) {
      if (visited[j]) continue;
      visited[j] = 1;
      const int32_t v = entries[j].var;
      // Start from the literal that is (or becomes) a positive new variable.
      Literal cur = order.placed(v) && order.toNew(v) < 0 ? -v : v;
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
