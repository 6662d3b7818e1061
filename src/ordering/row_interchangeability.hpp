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
#include "reading/formula.hpp"

namespace symbreak {

struct LiteralMatrix {
  // rows[r][c]; all rows have the same length, no variable occurs twice.
  // Swapping rows i and j maps rows[i][c] to rows[j][c] for every column c.
  std::vector<std::vector<Literal>> rows;
  size_t rowCount() const { return rows.size(); }
  size_t columnCount() const { return rows.empty() ? 0 : rows[0].size(); }
};

struct MatrixSearch {
  std::vector<LiteralMatrix> matrices;  // pairwise disjoint in their variables
  // subsumedBy[g]: the matrix whose rows generator g only permutes, or -1.
  std::vector<int32_t> subsumedBy;
};

// `generators` are certified generators over variables 1..varsNum.
MatrixSearch findMatrices(const PermutationTable& generators, int32_t varsNum);

// Where each variable of variables 1..varsNum sits in `matrices`: the
// matrix (-1 for none) and the column, from all rows or from the first only.
struct MatrixCell {
  int32_t matrix = -1;
  uint32_t column = 0;
};
std::vector<MatrixCell> matrixCells(const std::vector<LiteralMatrix>& matrices, int32_t varsNum,
                                    bool firstRowOnly);

// The literal map that swaps rows `row` and `row + 1` of `m`.
LiteralMap rowSwap(const LiteralMatrix& m, size_t row);

}  // namespace symbreak
