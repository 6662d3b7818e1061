// The chosen-order breaking: matrices, their check, the order, and the two
// kinds of chains generated in the renamed numbering.
#include "ordering/chosen_order_breaking.hpp"

#include <algorithm>

#include "ordering/column_order.hpp"
#include "ordering/variable_order.hpp"

namespace symbreak {
namespace {

// The swap of rows r and r + 1 of a matrix whose literals were placed as
// themselves: new variables, so the swap carries no sign.
Permutation renamedRowSwap(const LiteralMatrix& m, size_t r, const Renaming& order) {
  Permutation p;
  p.entries.reserve(2 * m.columnCount());
  for (size_t c = 0; c < m.columnCount(); ++c) {
    const Literal a = order.toNew(m.rows[r][c]), b = order.toNew(m.rows[r + 1][c]);
    p.entries.push_back({a, b});
    p.entries.push_back({b, a});
  }
  std::sort(p.entries.begin(), p.entries.end(),
            [](const auto& x, const auto& y) { return x.var < y.var; });
  return p;
}

void append(ClauseList& to, const ClauseList& from) {
  for (size_t i = 0; i < from.size(); ++i) to.addClause(from[i]);
}

}  // namespace

Result<ChosenOrderBreaking> breakInChosenOrder(const Formula& formula,
                                               const std::vector<LiteralMap>& certified,
                                               uint64_t maxPositions) {
  ChosenOrderBreaking out;
  out.sbp.nextVar = formula.varsNum;
  if (certified.empty()) return out;
  const PermutationTable table = completePermutations(certified);
  MatrixSearch search = findMatrices(table, formula.varsNum);
  MatrixCheck check = certifyMatrices(formula, search.matrices);
  std::vector<int32_t> keptAs(search.matrices.size(), -1);
  for (size_t i : check.kept) {
    keptAs[i] = static_cast<int32_t>(out.matrices.size());
    out.matrices.push_back(std::move(search.matrices[i]));
  }
  out.rejectedMatrices = std::move(check.rejected);
  out.cliqueColumns = orderColumns(out.matrices, formula);

  PermutationTable rest;
  for (size_t g = 0; g < table.size(); ++g) {
    const int32_t m = search.subsumedBy[g];
    if (m != -1 && keptAs[static_cast<size_t>(m)] != -1) {
      ++out.generatorsSubsumed;
    } else {
      rest.push_back(table[g]);
    }
  }
  out.order = chooseOrder(out.matrices, rest, formula.varsNum);

  PermutationTable rowSwaps;
  for (const LiteralMatrix& m : out.matrices) {
    for (size_t r = 0; r + 1 < m.rowCount(); ++r)
      rowSwaps.push_back(renamedRowSwap(m, r, out.order));
  }
  Result<SbpClauses> rows =
      generateSbpClauses(reducePermutations(rowSwaps), formula.varsNum, maxPositions);
  if (!rows) return rows.error();
  for (Permutation& p : rest) p = out.order.toNew(p);
  Result<SbpClauses> chains =
      generateSbpClauses(reducePermutations(rest), rows->nextVar, maxPositions);
  if (!chains) return chains.error();

  out.rowClauses = rows->clauses.size();
  out.chainClauses = chains->clauses.size();
  out.sbp.clauses = out.order.toOriginal(rows->clauses);
  append(out.sbp.clauses, out.order.toOriginal(chains->clauses));
  out.sbp.nextVar = chains->nextVar;
  return out;
}

}  // namespace symbreak
