// Variables that the problem line declares but no clause holds. The chain
// runs on the formula with the variables that occur renumbered 1..m in
// their order (so a natural order stays the same order), and its results are
// renamed back; the others cost one range each, whatever the declared count.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "base/error.hpp"
#include "generators/permutation.hpp"
#include "reading/formula.hpp"

namespace symbreak {

struct Compaction {
  Formula formula;                    // the clauses over variables 1..m
  std::vector<int32_t> original;      // variable v of `formula` is original[v]; [0] unused
  std::vector<VariableRange> unused;  // the variables in no clause, ascending
  int32_t varsNum = 0;                // the declared count

  Literal restore(Literal lit) const {
    const int32_t var = variableOf(lit);
    const int32_t back = var < static_cast<int32_t>(original.size())
                             ? original[var]
                             : var - static_cast<int32_t>(original.size() - 1) + varsNum;
    return lit < 0 ? -back : back;
  }
};

// Nothing when every declared variable occurs in some clause; the clauses
// are scanned and copied on `workers` threads.
std::optional<Compaction> compactVariables(const Formula& formula, int workers);

// Variables of renamed clauses back to the formula's: those up to m to
// their originals, the auxiliary ones above m to the same distance above
// the declared count. Fails when those no longer fit in 32 bits.
[[nodiscard]] Result<int32_t> restoreClauses(const Compaction& compaction, ClauseList& clauses,
                                             int32_t nextVar);

}  // namespace symbreak
