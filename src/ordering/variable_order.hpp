// The chosen order of literals, as a Renaming: first the literals given to
// come first (the pairs of pair structures, pair_structure.hpp), then those
// of the matrices, matrix by matrix, row by row, every row in the same column order
// (so neighbouring rows compare column by column); then the variables the
// remaining generators move, generator by generator, each cycle walked from
// its first unplaced variable and placed with the sign its predecessor maps
// it to, so that within a generator's cycles +k goes to +(k+1) wherever the
// cycle allows (the lex-leader chain then compares a literal with its
// image's own value, not its negation).
#pragma once

#include <cstdint>
#include <vector>

#include "generators/permutation.hpp"
#include "ordering/renaming.hpp"
#include "ordering/row_interchangeability.hpp"

namespace symbreak {

// `rest`: the generators whose chains are kept, in the original numbering.
// Cost: the matrices' size plus the rest's support (times a logarithm).
Renaming chooseOrder(const std::vector<Literal>& first, const std::vector<LiteralMatrix>& matrices,
                     const PermutationTable& rest, int32_t varsNum);

}  // namespace symbreak
