// Matrices of literals whose rows (and maybe columns) are interchangeable:
// the matrix itself, where each variable sits in a list of matrices, the
// swap of two neighbouring rows or columns as a literal map (for the
// certifier) and in the renamed numbering (for the chains), and the test
// that a permutation moves whole lines of a matrix. Found by
// row_interchangeability.hpp, checked by matrix_check.hpp.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "generators/permutation.hpp"
#include "ordering/renaming.hpp"
#include "reading/formula.hpp"

namespace symbreak {

struct LiteralMatrix {
  // rows[r][c]; all rows have the same length, no variable occurs twice.
  // Swapping rows i and j maps rows[i][c] to rows[j][c] for every column c.
  std::vector<std::vector<Literal>> rows;
  size_t rowCount() const { return rows.size(); }
  size_t columnCount() const { return rows.empty() ? 0 : rows[0].size(); }
};

// Where a variable sits: its matrix (-1 for none), row and column.
struct MatrixCell {
  int32_t matrix = -1;
  uint32_t row = 0;
  uint32_t column = 0;
};

// The cell of each variable 1..varsNum in `matrices` (index 0 unused), from
// all rows or from the first only.
[[nodiscard]] std::vector<MatrixCell> matrixCells(const std::vector<LiteralMatrix>& matrices,
                                                  int32_t varsNum, bool firstRowOnly);

enum class Line { Row, Column };

// The literal map that swaps line i and line i + 1 of `m` (each literal
// with its negation).
[[nodiscard]] LiteralMap lineSwap(const LiteralMatrix& m, Line line, size_t i);

// The same swap in the renamed numbering of a matrix whose literals were
// placed as themselves: new variables, so the swap carries no sign.
[[nodiscard]] Permutation renamedLineSwap(const LiteralMatrix& m, Line line, size_t i,
                                          const Renaming& order);

// `moves`: for each literal a permutation moves, (its line, its image's
// line). Whether every moved line goes whole onto one line, given that a
// line holds `lineLength` literals. Sorts `moves`.
[[nodiscard]] bool movesWholeLines(std::vector<std::pair<size_t, size_t>>& moves,
                                   size_t lineLength);

}  // namespace symbreak
