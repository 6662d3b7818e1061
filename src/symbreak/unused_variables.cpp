// Renumbering the variables that occur, in one pass over the clauses. The
// numbers are looked up in a table by variable when the largest variable is
// close to the literal count, else by binary search in the sorted list of
// the variables that occur (a few clauses over variables near 2^31).
#include "symbreak/unused_variables.hpp"

#include <algorithm>
#include <limits>
#include <string>

namespace symbreak {

std::optional<Compaction> compactVariables(const Formula& formula) {
  const ClauseList& clauses = formula.clauses;
  int32_t maxVar = 0;
  for (size_t c = 0; c < clauses.size(); ++c) {
    for (Literal lit : clauses[c]) maxVar = std::max(maxVar, variableOf(lit));
  }
  const bool dense = static_cast<uint64_t>(maxVar) <= 2 * clauses.literalCount() + 65536;
  std::vector<int32_t> table;   // dense: variable -> new number (0: occurs nowhere)
  std::vector<int32_t> sorted;  // sparse: the variables that occur, ascending
  if (dense) {
    table.assign(static_cast<size_t>(maxVar) + 1, 0);
    for (size_t c = 0; c < clauses.size(); ++c) {
      for (Literal lit : clauses[c]) table[variableOf(lit)] = 1;
    }
    for (int32_t v = 1; v <= maxVar; ++v) {
      if (table[v] != 0) sorted.push_back(v);
    }
  } else {
    for (size_t c = 0; c < clauses.size(); ++c) {
      for (Literal lit : clauses[c]) sorted.push_back(variableOf(lit));
    }
    std::sort(sorted.begin(), sorted.end());
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
  }
  if (static_cast<int64_t>(sorted.size()) >= formula.varsNum) return std::nullopt;

  Compaction out;
  out.varsNum = formula.varsNum;
  out.original.reserve(sorted.size() + 1);
  out.original.push_back(0);
  int32_t next = 1;  // the first variable not yet accounted for
  for (int32_t v : sorted) {
    if (v > next) out.unused.push_back({next, v - 1});
    out.original.push_back(v);
    if (dense) table[v] = static_cast<int32_t>(out.original.size() - 1);
    next = v + 1;
  }
  if (next <= formula.varsNum) out.unused.push_back({next, formula.varsNum});

  Formula& f = out.formula;
  f.name = formula.name;
  f.varsNum = static_cast<int32_t>(sorted.size());
  f.clausesNum = formula.clausesNum;
  f.lastClauseUnterminated = formula.lastClauseUnterminated;
  f.clauses.reserve(clauses.literalCount(), clauses.size());
  for (size_t c = 0; c < clauses.size(); ++c) {
    for (Literal lit : clauses[c]) {
      const int32_t var = variableOf(lit);
      const int32_t renamed =
          dense ? table[var]
                : static_cast<int32_t>(std::lower_bound(sorted.begin(), sorted.end(), var) -
                                       sorted.begin() + 1);
      f.clauses.addLiteral(lit < 0 ? -renamed : renamed);
      f.occurrences.add(renamed);
    }
    f.clauses.closeClause();
  }
  return out;
}

Result<int32_t> restoreClauses(const Compaction& compaction, ClauseList& clauses, int32_t nextVar) {
  const int64_t m = static_cast<int64_t>(compaction.original.size()) - 1;
  const int64_t restored = static_cast<int64_t>(nextVar) - m + compaction.varsNum;
  if (restored > std::numeric_limits<int32_t>::max()) {
    return Error{compaction.formula.name, 0,
                 "too many auxiliary variables for 32-bit variable numbers (the last would be " +
                     std::to_string(restored) + ")"};
  }
  ClauseList renamed;
  renamed.reserve(clauses.literalCount(), clauses.size());
  for (size_t c = 0; c < clauses.size(); ++c) {
    for (Literal lit : clauses[c]) renamed.addLiteral(compaction.restore(lit));
    renamed.closeClause();
  }
  clauses = std::move(renamed);
  return static_cast<int32_t>(restored);
}

}  // namespace symbreak
