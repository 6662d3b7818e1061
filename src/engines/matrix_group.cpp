// Whether a generator permutes the lines of a matrix, read entry by entry.
// The matrix of a whole group: the orbit of the generators' first variable,
// its shapes R x C whose R! C! is the group's order (log-gamma), two block
// systems of those lengths meeting in single variables as its rows and
// columns, and signs that the generators keep, found by a walk.
#include "engines/matrix_group.hpp"

#include <algorithm>
#include <cmath>

#include "base/union_find.hpp"
#include "ordering/literal_matrix.hpp"
#include "ordering/pair_structure.hpp"
#include "ordering/row_interchangeability.hpp"

namespace symbreak {
namespace {

// Whether p maps the literal in row r and column c to the one in row
// rows(r) and column columns(c), or to its negation, for two permutations
// rows and columns and one sign for each column (the rows of a matrix are
// aligned by its row swaps, which leaves each column's sign its own), and
// moves nothing outside the matrix `m`.
bool permutesLines(const Permutation& p, const LiteralMatrix& matrix, int32_t m,
                   const std::vector<MatrixCell>& cells) {
  std::vector<int64_t> rowImage(matrix.rowCount(), -1), columnImage(matrix.columnCount(), -1);
  std::vector<int64_t> columnSign(matrix.columnCount(), -1);  // 0: kept, 1: negated
  const auto agrees = [](int64_t& image, uint32_t to) {
    if (image != -1 && image != to) return false;
    image = to;
    return true;
  };
  for (const Permutation::Entry& e : p.entries) {
    const MatrixCell from = cells[static_cast<size_t>(e.var)];
    const MatrixCell to = cells[static_cast<size_t>(variableOf(e.image))];
    if (from.matrix != m || to.matrix != m) return false;
    const Literal image = matrix.rows[from.row][from.column] > 0 ? e.image : -e.image;
    const Literal there = matrix.rows[to.row][to.column];
    if (image != there && image != -there) return false;
    if (!agrees(rowImage[from.row], to.row) || !agrees(columnImage[from.column], to.column) ||
        !agrees(columnSign[from.column], image == there ? 0 : 1)) {
      return false;
    }
  }
  // Every literal in a moved row or a moved column is moved.
  const auto moved = [](const std::vector<int64_t>& image) {
    size_t k = 0;
    for (size_t i = 0; i < image.size(); ++i)
      k += image[i] != -1 && image[i] != static_cast<int64_t>(i);
    return k;
  };
  const size_t rows = matrix.rowCount(), columns = matrix.columnCount();
  return p.entries.size() ==
         rows * columns - (rows - moved(rowImage)) * (columns - moved(columnImage));
}

// The matrix of p's first variable, when there is one.
int32_t matrixOf(const Permutation& p, const std::vector<MatrixCell>& cells) {
  return cells[static_cast<size_t>(p.entries[0].var)].matrix;
}

double log10Factorial(size_t k) {
  return std::lgamma(static_cast<double>(k) + 1) / std::log(10.0);
}

// Orders of a proper subgroup are at most half of R! C!: a tenth of a
// decimal digit tells them apart, whatever the rounding of a large order.
constexpr double kOrderSlack = 0.1;
// Second points tried for the two block systems before giving up.
constexpr size_t kBlockTries = 64;

// The variables that the generators map v onto, ascending.
std::vector<int32_t> orbitOf(const PermutationTable& table, int32_t v, int32_t varsNum) {
  UnionFind<int32_t> sets(static_cast<size_t>(varsNum) + 1);
  for (const Permutation& p : table) {
    for (const Permutation::Entry& e : p.entries) sets.unite(e.var, variableOf(e.image));
  }
  std::vector<int32_t> orbit;
  const int32_t root = sets.find(v);
  for (int32_t w = 1; w <= varsNum; ++w) {
    if (sets.find(w) == root) orbit.push_back(w);
  }
  return orbit;
}

// The orbit's variables by position, and back; and by position, the
// generators that move its variable (by their index in the table, in
// ascending order), each with the image's position and whether it is
// negated. The generators move variables of the orbit only.
struct Index {
  struct Move {
    uint32_t generator;
    uint32_t image;
    bool negated;
  };
  Index(const PermutationTable& table, const std::vector<int32_t>& points, int32_t varsNum)
      : variables(points), position(static_cast<size_t>(varsNum) + 1, 0) {
    for (size_t i = 0; i < points.size(); ++i) position[static_cast<size_t>(points[i])] = i;
    start.assign(points.size() + 1, 0);
    for (const Permutation& p : table) {
      for (const Permutation::Entry& e : p.entries)
        ++start[position[static_cast<size_t>(e.var)] + 1];
    }
    for (size_t i = 1; i < start.size(); ++i) start[i] += start[i - 1];
    moves.resize(start.back());
    std::vector<size_t> fill(start.begin(), start.end() - 1);
    for (size_t g = 0; g < table.size(); ++g) {
      for (const Permutation::Entry& e : table[g].entries) {
        moves[fill[position[static_cast<size_t>(e.var)]]++] = {
            static_cast<uint32_t>(g),
            static_cast<uint32_t>(position[static_cast<size_t>(variableOf(e.image))]), e.image < 0};
      }
    }
  }
  std::span<const Move> movesOf(size_t i) const {
    return {moves.data() + start[i], moves.data() + start[i + 1]};
  }
  // The position of generator g's image of the variable at position i, and
  // whether g negates it.
  std::pair<size_t, bool> image(uint32_t g, size_t i) const {
    const std::span<const Move> m = movesOf(i);
    const auto it = std::lower_bound(m.begin(), m.end(), g,
                                     [](const Move& a, uint32_t b) { return a.generator < b; });
    if (it == m.end() || it->generator != g) return {i, false};
    return {it->image, it->negated};
  }
  std::vector<int32_t> variables;
  std::vector<size_t> position;
  std::vector<size_t> start;
  std::vector<Move> moves;
};

// The finest block system in which positions a and b share a block
// (Atkinson's closure): each position's block, named by a representative.
// Nothing once a block grows beyond `longest` positions.
std::optional<std::vector<size_t>> blockSystem(const Index& index, size_t a, size_t b,
                                               size_t longest) {
  const size_t size = index.variables.size();
  UnionFind<size_t> sets(size);
  std::vector<size_t> length(size, 1);
  std::vector<std::pair<size_t, size_t>> joined;
  const auto join = [&](size_t u, size_t w) {
    sets.unite(u, w);  // w represents the union
    length[w] += length[u];
    joined.emplace_back(u, w);
    return length[w] <= longest;
  };
  if (!join(a, b)) return std::nullopt;
  while (!joined.empty()) {
    const auto [x, y] = joined.back();
    joined.pop_back();
    // A generator that moves neither x nor y keeps them in one block.
    for (size_t z : {x, y}) {
      for (const Index::Move& m : index.movesOf(z)) {
        const size_t u = sets.find(index.image(m.generator, x).first);
        const size_t w = sets.find(index.image(m.generator, y).first);
        if (u != w && !join(u, w)) return std::nullopt;
      }
    }
  }
  std::vector<size_t> blocks(size);
  for (size_t i = 0; i < size; ++i) blocks[i] = sets.find(i);
  return blocks;
}

size_t blockLength(const std::vector<size_t>& blocks, size_t i) {
  return static_cast<size_t>(std::count(blocks.begin(), blocks.end(), blocks[i]));
}

// The matrix whose rows and columns are the blocks of the two systems,
// each variable with the sign under which every generator maps the
// matrix's literals onto its literals (found by a walk from the first);
// nothing when two blocks meet in more than one variable or the generators
// contradict each other's signs.
std::optional<LiteralMatrix> gridOf(const Index& index, const std::vector<size_t>& rows,
                                    const std::vector<size_t>& columns) {
  const size_t size = index.variables.size();
  std::vector<int8_t> negated(size, -1);
  negated[0] = 0;
  std::vector<size_t> stack{0};
  while (!stack.empty()) {
    const size_t i = stack.back();
    stack.pop_back();
    // A generator that fixes the variable at i agrees with any sign.
    for (const Index::Move& m : index.movesOf(i)) {
      const size_t j = m.image;
      const int8_t want = static_cast<int8_t>(negated[i] ^ static_cast<int8_t>(m.negated));
      if (negated[j] == -1) {
        negated[j] = want;
        stack.push_back(j);
      } else if (negated[j] != want) {
        return std::nullopt;
      }
    }
  }
  // Rows and columns numbered in the order their first variables come.
  const auto numbered = [size](const std::vector<size_t>& blocks) {
    std::vector<size_t> number(size, size), of(size);
    size_t next = 0;
    for (size_t i = 0; i < size; ++i) {
      if (number[blocks[i]] == size) number[blocks[i]] = next++;
      of[i] = number[blocks[i]];
    }
    return std::pair{of, next};
  };
  const auto [rowOf, rowCount] = numbered(rows);
  const auto [columnOf, columnCount] = numbered(columns);
  if (rowCount * columnCount != size) return std::nullopt;
  LiteralMatrix matrix;
  matrix.rows.assign(rowCount, std::vector<Literal>(columnCount, 0));
  for (size_t i = 0; i < size; ++i) {
    Literal& cell = matrix.rows[rowOf[i]][columnOf[i]];
    if (cell != 0) return std::nullopt;
    cell = negated[i] ? -index.variables[i] : index.variables[i];
  }
  return matrix;
}

// The orbit of the generators' first variable, ascending so that the lines
// are numbered by their least variables; nothing when a generator moves a
// variable outside it.
std::optional<std::vector<int32_t>> movedOrbit(const PermutationTable& table, int32_t varsNum) {
  if (table.empty()) return std::nullopt;
  std::vector<int32_t> points = orbitOf(table, table[0].entries[0].var, varsNum);
  std::sort(points.begin(), points.end());
  std::vector<bool> inOrbit(static_cast<size_t>(varsNum) + 1, false);
  for (int32_t v : points) inOrbit[static_cast<size_t>(v)] = true;
  for (const Permutation& p : table) {
    for (const Permutation::Entry& e : p.entries) {
      if (!inOrbit[static_cast<size_t>(e.var)]) return std::nullopt;
    }
  }
  return points;
}

// The swaps of neighbouring rows and of neighbouring columns of the matrix
// whose rows and columns are the blocks of the two systems.
std::optional<std::vector<LiteralMap>> swapsOf(const Index& index, const std::vector<size_t>& rows,
                                               const std::vector<size_t>& columns) {
  std::optional<LiteralMatrix> matrix = gridOf(index, rows, columns);
  if (!matrix) return std::nullopt;
  std::vector<LiteralMap> swaps;
  for (size_t r = 0; r + 1 < matrix->rowCount(); ++r) {
    swaps.push_back(lineSwap(*matrix, Line::Row, r));
  }
  for (size_t c = 0; c + 1 < matrix->columnCount(); ++c) {
    swaps.push_back(lineSwap(*matrix, Line::Column, c));
  }
  return swaps;
}

}  // namespace

bool onlyMatrixLines(const PermutationTable& table, int32_t varsNum) {
  const MatrixSearch search = findMatrices(table, varsNum);
  const std::vector<MatrixCell> cells = matrixCells(search.matrices, varsNum, false);
  for (size_t g = 0; g < table.size(); ++g) {
    if (search.subsumedBy[g] >= 0) continue;
    const int32_t m = matrixOf(table[g], cells);
    if (m < 0 || !permutesLines(table[g], search.matrices[static_cast<size_t>(m)], m, cells)) {
      return false;
    }
  }
  return true;
}

std::optional<std::vector<LiteralMap>> lineSwapsOfWholeGroup(const PermutationTable& table,
                                                             int32_t varsNum, double log10Order) {
  const std::optional<std::vector<int32_t>> points = movedOrbit(table, varsNum);
  if (!points) return std::nullopt;
  const size_t size = points->size();
  // The shapes R x C of the orbit whose R! C! is the group's order.
  std::vector<size_t> lengths;
  for (size_t r = 2; r * 2 <= size; ++r) {
    if (size % r == 0 &&
        std::abs(log10Order - log10Factorial(r) - log10Factorial(size / r)) <= kOrderSlack) {
      lengths.push_back(r);
    }
  }
  if (lengths.empty()) return std::nullopt;
  // A block of rows, then one of columns meeting it in one variable.
  Index index(table, *points, varsNum);
  std::optional<std::vector<size_t>> rows, columns;
  for (size_t tried = 0, b = 1; b < size && tried < kBlockTries && !columns; ++b) {
    if (rows && (*rows)[b] == (*rows)[0]) continue;
    ++tried;
    std::optional<std::vector<size_t>> blocks = blockSystem(index, 0, b, size / 2);
    if (!blocks) continue;
    const size_t length = blockLength(*blocks, 0);
    if (std::find(lengths.begin(), lengths.end(), length) == lengths.end() &&
        std::find(lengths.begin(), lengths.end(), size / length) == lengths.end()) {
      continue;
    }
    if (!rows) {
      rows = std::move(blocks);
    } else if (length * blockLength(*rows, 0) == size) {
      columns = std::move(blocks);
    }
  }
  if (!columns) return std::nullopt;
  return swapsOf(index, *rows, *columns);
}

std::optional<std::vector<LiteralMap>> vertexSwapsOfWholeGroup(const PermutationTable& table,
                                                               int32_t varsNum, double log10Order) {
  const std::vector<PairStructure> found = findPairStructures(table, varsNum);
  if (found.size() != 1 || !found[0].oriented) return std::nullopt;
  const PairStructure& s = found[0];
  if (std::abs(log10Order - log10Factorial(static_cast<size_t>(s.vertices))) > kOrderSlack) {
    return std::nullopt;
  }
  std::vector<char> inStructure(static_cast<size_t>(varsNum) + 1, 0);
  for (Literal lit : s.pairs) inStructure[static_cast<size_t>(variableOf(lit))] = 1;
  for (const Permutation& p : table) {
    for (const Permutation::Entry& e : p.entries) {
      if (!inStructure[static_cast<size_t>(e.var)]) return std::nullopt;
    }
  }
  std::vector<LiteralMap> swaps;
  for (int32_t a = 0; a + 1 < s.vertices; ++a) swaps.push_back(vertexSwap(s, a, a + 1));
  return swaps;
}

std::optional<std::vector<LiteralMap>> lineSwapsOfGrid(const PermutationTable& table,
                                                       int32_t varsNum,
                                                       const std::vector<int32_t>& rowOf,
                                                       const std::vector<int32_t>& columnOf) {
  const std::optional<std::vector<int32_t>> points = movedOrbit(table, varsNum);
  if (!points) return std::nullopt;
  const size_t size = points->size();
  // Each position's row and column, named by the first position in it.
  const auto blocksOf =
      [&](const std::vector<int32_t>& lineOf) -> std::optional<std::vector<size_t>> {
    std::vector<size_t> first(size, size), blocks(size);
    for (size_t i = 0; i < size; ++i) {
      const int32_t line = lineOf[static_cast<size_t>((*points)[i])];
      if (line < 0 || static_cast<size_t>(line) >= size) return std::nullopt;
      if (first[static_cast<size_t>(line)] == size) first[static_cast<size_t>(line)] = i;
      blocks[i] = first[static_cast<size_t>(line)];
    }
    return blocks;
  };
  std::optional<std::vector<size_t>> rows = blocksOf(rowOf), columns = blocksOf(columnOf);
  if (!rows || !columns) return std::nullopt;
  // The rows are the lines through the least variable that hold the next
  // least one of its lines, as lineSwapsOfWholeGroup finds them.
  for (size_t i = 1; i < size; ++i) {
    if ((*rows)[i] == 0) break;
    if ((*columns)[i] == 0) {
      std::swap(rows, columns);
      break;
    }
  }
  return swapsOf(Index(table, *points, varsNum), *rows, *columns);
}

}  // namespace symbreak
