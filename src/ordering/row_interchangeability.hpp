// Matrices of literals whose rows are interchangeable, found in certified
// generators. A matrix starts from two involutions that swap two disjoint
// sets of literals and share one of them: g swaps rows R1 and R2, h swaps R2
// and R3. It grows through conjugates: when any two rows may be swapped and
// a generator k maps row i onto row l (a row k leaves alone will do, with
// l = i), then k o swap(i, j) o k^-1 swaps row l with k(row j), so every row
// that k maps wholly onto literals of no matrix is a new row, its columns
// aligned through row i. Generators that only permute whole rows are marked
// as subsumed by sorting the rows. The claim that any two rows may be
// swapped is checked against the formula separately (matrix_check.hpp);
// nothing here looks at clauses.
//
// Cost: a bounded number of passes per matrix over the generators that move
// its literals, found through an index from variables to generators.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "generators/permutation.hpp"
#include "ordering/literal_matrix.hpp"
#include "reading/formula.hpp"

namespace symbreak {

struct MatrixSearch {
  std::vector<LiteralMatrix> matrices;  // pairwise disjoint in their variables
  // subsumedBy[g]: the matrix whose rows generator g only permutes, or -1.
  std::vector<int32_t> subsumedBy;
};

// `generators` are certified generators over variables 1..varsNum.
MatrixSearch findMatrices(const PermutationTable& generators, int32_t varsNum);

}  // namespace symbreak
