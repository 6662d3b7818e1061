// An independent view of a formula's symmetries for the engine tests: the
// clause set as sets of literals, a check that one literal map is a
// symmetry, a backtracking count of all symmetries, and the order of the
// group some generators generate.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "generators/permutation.hpp"
#include "reading/formula.hpp"

namespace symbreak::testing_support {

using ClauseSet = std::set<std::vector<int>>;

// Clauses with duplicate literals merged, sorted, duplicates dropped.
ClauseSet clauseSetOf(const Formula& formula);

// Image of every variable 1..n as a literal (index 0 unused), or an empty
// vector with `why` set when the map is no negation-respecting bijection.
std::vector<int> signedPermutationOf(const LiteralMap& map, int varsNum, std::string& why);

// A formula's symmetries in the exact graph's sense: negation-respecting
// literal permutations mapping the clause set onto itself and every variable
// that occurs in no clause onto itself or its negation.
class FormulaSymmetries {
 public:
  explicit FormulaSymmetries(const Formula& formula);
  // "" when `map` is such a symmetry, else the reason.
  std::string fault(const LiteralMap& map) const;
  // How many there are, by backtracking over variable images.
  uint64_t count() const;

 private:
  int n_;
  ClauseSet clauses_;
  std::vector<bool> used_;
};

// The order of the group the maps generate, by closure; 0 when it passes
// `cap` elements.
uint64_t generatedOrder(const std::vector<LiteralMap>& generators, int varsNum, uint64_t cap);

}  // namespace symbreak::testing_support
