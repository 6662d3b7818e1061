// The cells of matrices, the swaps of their neighbouring lines, and the
// whole-line test.
#include "ordering/literal_matrix.hpp"

#include <algorithm>

namespace symbreak {
namespace {

// Calls f(a, b) for every pair of literals that line i and line i + 1 of
// `m` hold in the same position.
template <class F>
void forLinePairs(const LiteralMatrix& m, Line line, size_t i, F f) {
  if (line == Line::Row) {
    for (size_t c = 0; c < m.columnCount(); ++c) f(m.rows[i][c], m.rows[i + 1][c]);
  } else {
    for (const auto& row : m.rows) f(row[i], row[i + 1]);
  }
}

size_t lineLength(const LiteralMatrix& m, Line line) {
  return line == Line::Row ? m.columnCount() : m.rowCount();
}

}  // namespace

std::vector<MatrixCell> matrixCells(const std::vector<LiteralMatrix>& matrices, int32_t varsNum,
                                    bool firstRowOnly) {
  std::vector<MatrixCell> cells(static_cast<size_t>(std::max(varsNum, 0)) + 1);
  for (size_t m = 0; m < matrices.size(); ++m) {
    const size_t rows =
        firstRowOnly ? std::min<size_t>(1, matrices[m].rowCount()) : matrices[m].rowCount();
    for (size_t r = 0; r < rows; ++r) {
      const auto& row = matrices[m].rows[r];
      for (size_t c = 0; c < row.size(); ++c) {
        cells[static_cast<size_t>(variableOf(row[c]))] = {
            static_cast<int32_t>(m), static_cast<uint32_t>(r), static_cast<uint32_t>(c)};
      }
    }
  }
  return cells;
}

LiteralMap lineSwap(const LiteralMatrix& m, Line line, size_t i) {
  LiteralMap map;
  map.pairs.reserve(4 * lineLength(m, line));
  forLinePairs(m, line, i, [&](Literal a, Literal b) {
    map.pairs.insert(map.pairs.end(), {{a, b}, {b, a}, {-a, -b}, {-b, -a}});
  });
  return map;
}

Permutation renamedLineSwap(const LiteralMatrix& m, Line line, size_t i, const Renaming& order) {
  Permutation p;
  p.entries.reserve(2 * lineLength(m, line));
  forLinePairs(m, line, i, [&](Literal x, Literal y) {
    const Literal a = order.toNew(x), b = order.toNew(y);
    p.entries.push_back({a, b});
    p.entries.push_back({b, a});
  });
  std::sort(p.entries.begin(), p.entries.end(),
            [](const auto& x, const auto& y) { return x.var < y.var; });
  return p;
}

bool movesWholeLines(std::vector<std::pair<size_t, size_t>>& moves, size_t lineLength) {
  std::sort(moves.begin(), moves.end());
  for (size_t i = 0; i < moves.size();) {
    size_t j = i;
    while (j < moves.size() && moves[j].first == moves[i].first) ++j;
    if (j - i != lineLength || moves[j - 1].second != moves[i].second) return false;
    i = j;
  }
  return true;
}

}  // namespace symbreak
