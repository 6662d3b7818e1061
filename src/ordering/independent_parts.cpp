// The formula's independent parts by union-find over the variables of each
// clause, then each generator's moves looked up in them.
#include "ordering/independent_parts.hpp"

#include <algorithm>

#include "base/union_find.hpp"

namespace symbreak {

std::vector<char> tradesIndependentParts(const Formula& formula,
                                         std::span<const LiteralMap> generators) {
  std::vector<char> trades(generators.size(), 0);
  const auto moves = [](const LiteralMap& g) {
    return std::any_of(g.pairs.begin(), g.pairs.end(),
                       [](const auto& p) { return p.first != p.second; });
  };
  if (std::none_of(generators.begin(), generators.end(), moves)) return trades;
  UnionFind<int32_t> parts(static_cast<size_t>(formula.varsNum) + 1);
  const ClauseList& clauses = formula.clauses;
  for (size_t i = 0; i < clauses.size(); ++i) {
    const std::span<const Literal> clause = clauses[i];
    for (size_t k = 1; k < clause.size(); ++k)
      parts.unite(variableOf(clause[k]), variableOf(clause[0]));
  }
  for (size_t i = 0; i < generators.size(); ++i) {
    bool moved = false, within = false;
    for (const auto& [from, to] : generators[i].pairs) {
      if (from == to) continue;
      moved = true;
      within = within || parts.find(variableOf(from)) == parts.find(variableOf(to));
    }
    trades[i] = moved && !within;
  }
  return trades;
}

}  // namespace symbreak
