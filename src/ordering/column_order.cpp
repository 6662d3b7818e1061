// The exclusion graph of a matrix's columns from the binary clauses on its
// row 0, a greedy clique in it, and the columns rearranged around the clique.
#include "ordering/column_order.hpp"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "base/stamp_set.hpp"

namespace symbreak {
namespace {

// Steps of the greedy searches per matrix (adjacency entries looked at):
// enough to start from every column of a matrix with thousands of
// exclusions, a few milliseconds at most.
constexpr uint64_t kWorkBudget = uint64_t{1} << 22;
// Cells looked at by the walk along the symmetries per matrix (each an image
// found by binary search): the 25 generators of three Latin squares of order
// 6 on their matrix of 6 rows and 756 columns look at about 110,000; past it
// the rest of the columns keep their order.
constexpr uint64_t kWalkBudget = uint64_t{1} << 20;

// Vertices 2c + f: column c whose literal takes the value f (0 false, 1 true)
// where an excluding clause is falsified. Adjacent vertices may not both
// take their values in one row.
using Adjacency = std::vector<std::vector<uint32_t>>;

Adjacency adjacency(std::vector<std::pair<uint32_t, uint32_t>>& edges, size_t columns) {
  Adjacency adj(2 * columns);
  std::sort(edges.begin(), edges.end());
  edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
  for (auto [a, b] : edges) {
    adj[a].push_back(b);
    adj[b].push_back(a);
  }
  for (auto& list : adj) {
    std::sort(list.begin(), list.end());
    list.erase(std::unique(list.begin(), list.end()), list.end());
  }
  return adj;
}

// Greedy cliques from the vertices of highest degree down, while the budget
// lasts: from a start, its neighbours by their degree among its neighbours,
// each taken when adjacent to all taken so far. The largest clique found,
// in the order taken.
std::vector<uint32_t> greedyClique(const Adjacency& adj, size_t columns) {
  const size_t n = adj.size();
  std::vector<uint32_t> starts;
  for (uint32_t v = 0; v < n; ++v) {
    if (!adj[v].empty()) starts.push_back(v);
  }
  std::stable_sort(starts.begin(), starts.end(),
                   [&](uint32_t a, uint32_t b) { return adj[a].size() > adj[b].size(); });
  std::vector<uint32_t> best;
  StampSet inStart(n);               // the neighbours of the current start
  std::vector<uint32_t> hits(n, 0);  // clique members adjacent, for the current start
  std::vector<std::pair<uint32_t, uint32_t>> candidates;  // (degree inside, vertex)
  std::vector<uint32_t> clique, touched;
  uint64_t work = 0;
  for (uint32_t s : starts) {
    if (work >= kWorkBudget || best.size() == columns) break;
    // A start cannot lead to a clique larger than its degree plus one.
    if (adj[s].size() + 1 <= best.size()) continue;
    inStart.clear();
    for (uint32_t v : adj[s]) inStart.insert(v);
    candidates.clear();
    for (uint32_t v : adj[s]) {
      uint32_t inside = 0;
      for (uint32_t w : adj[v]) inside += inStart.contains(w);
      work += adj[v].size();
      candidates.emplace_back(inside, v);
    }
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    clique.assign(1, s);
    touched.clear();
    auto take = [&](uint32_t u) {
      for (uint32_t w : adj[u]) {
        if (hits[w]++ == 0) touched.push_back(w);
      }
      work += adj[u].size();
    };
    take(s);
    for (const auto& candidate : candidates) {
      const uint32_t v = candidate.second;
      if (hits[v] != clique.size()) continue;
      clique.push_back(v);
      take(v);
    }
    for (uint32_t w : touched) hits[w] = 0;
    if (clique.size() > best.size()) best = clique;
  }
  return best;
}

// By matrix and column: whether some symmetry maps a cell of the column
// into another column of the matrix.
std::vector<std::vector<char>> movedColumns(const std::vector<LiteralMatrix>& matrices,
                                            const std::vector<MatrixCell>& cells,
                                            const PermutationTable& symmetries) {
  std::vector<std::vector<char>> moved(matrices.size());
  for (size_t m = 0; m < matrices.size(); ++m) moved[m].assign(matrices[m].columnCount(), 0);
  for (const Permutation& p : symmetries) {
    for (const Permutation::Entry& e : p.entries) {
      const auto from = static_cast<size_t>(e.var), to = static_cast<size_t>(variableOf(e.image));
      if (from >= cells.size() || to >= cells.size()) continue;
      const MatrixCell a = cells[from], b = cells[to];
      if (a.matrix != -1 && a.matrix == b.matrix && a.column != b.column) {
        moved[static_cast<size_t>(a.matrix)][a.column] = 1;
        moved[static_cast<size_t>(a.matrix)][b.column] = 1;
      }
    }
  }
  return moved;
}

// A column placed in the order: its index before, and whether it is turned.
using Placed = std::pair<size_t, bool>;

// Extends `order` by the columns of matrix `id` that the symmetries reach
// from the columns in it: always by the first symmetry that maps a cell of
// a placed column to a cell of a new one (the cells of row 0 first, then
// row by row), each new column turned so that its literal is the image;
// when none reaches a new column, from the first column of `rest` not yet
// placed. With symmetries that swap neighbouring values of a set, this
// walks the values one after another, in the same order in every cell (the
// same symmetries move them), and whole blocks (the cells of one square)
// before the symmetries that move between blocks, which come later in the
// list. Each symmetry looks at each placed column's cells once; past
// `budget` cells looked at, the rest of `rest` follows as it is, and so it
// does from the start when the symmetries times the rows (each looked at at
// least once before the walk ends) are more than a quarter of it.
void walkColumns(const LiteralMatrix& matrix, int32_t id, const std::vector<MatrixCell>& cells,
                 const PermutationTable& symmetries, const std::vector<Placed>& rest,
                 std::vector<Placed>& order, std::vector<char>& taken, uint64_t budget) {
  const size_t rows = matrix.rowCount(), columns = matrix.columnCount();
  if (order.size() == columns) return;
  const uint64_t lines = static_cast<uint64_t>(symmetries.size()) * rows;
  // done[g * rows + r]: the placed columns whose row-r cells symmetry g has seen.
  std::vector<uint32_t> done(lines <= budget / 4 ? lines : 0, 0);
  uint64_t work = done.empty() ? budget : 0;
  const auto reach = [&](const Permutation& p, size_t j, size_t r) {
    ++work;
    const Literal lit = matrix.rows[r][order[j].first];
    const Literal image = p.apply(order[j].second ? -lit : lit);
    const size_t v = static_cast<size_t>(variableOf(image));
    if (v >= cells.size()) return false;
    const MatrixCell cell = cells[v];
    if (cell.matrix != id || taken[cell.column]) return false;
    taken[cell.column] = 1;
    order.emplace_back(cell.column, matrix.rows[cell.row][cell.column] == -image);
    return true;
  };
  size_t next = 0;
  while (work < budget && order.size() < columns) {
    for (size_t g = 0; g < symmetries.size() && work < budget && order.size() < columns;) {
      bool grew = false;
      for (size_t r = 0; r < rows && !grew; ++r) {
        ++work;
        const size_t placed = order.size();
        for (uint32_t& j = done[g * rows + r]; j < placed; ++j) grew |= reach(symmetries[g], j, r);
      }
      g = grew ? 0 : g + 1;
    }
    while (next < rest.size() && taken[rest[next].first]) ++next;
    if (next == rest.size()) return;
    taken[rest[next].first] = 1;
    order.push_back(rest[next]);
  }
  for (; next < rest.size(); ++next) {
    if (!taken[rest[next].first]) {
      taken[rest[next].first] = 1;
      order.push_back(rest[next]);
    }
  }
}

}  // namespace

std::vector<size_t> orderColumns(std::vector<LiteralMatrix>& matrices, const Formula& formula,
                                 const PermutationTable& symmetries, bool walk) {
  std::vector<size_t> cliqueSizes(matrices.size(), 0);
  // A clique needs two columns; many matrices of one column (variables that
  // swap alone) cost no pass over the clauses.
  if (std::none_of(matrices.begin(), matrices.end(),
                   [](const LiteralMatrix& m) { return m.columnCount() >= 2; })) {
    return cliqueSizes;
  }
  using Cell = MatrixCell;
  const size_t n = static_cast<size_t>(std::max(formula.varsNum, 0));
  const std::vector<Cell> cells = matrixCells(matrices, formula.varsNum, true);
  const std::vector<std::vector<char>> moved = movedColumns(matrices, cells, symmetries);
  const std::vector<Cell> allCells =
      walk ? matrixCells(matrices, formula.varsNum, false) : std::vector<Cell>{};
  std::vector<std::vector<std::pair<uint32_t, uint32_t>>> edges(matrices.size());
  const ClauseList& clauses = formula.clauses;
  for (size_t i = 0; i < clauses.size(); ++i) {
    const auto clause = clauses[i];
    if (clause.size() < 2) continue;
    // Exactly two different literals (repeats allowed), of two variables.
    Literal a = clause[0], b = 0;
    bool binary = true;
    for (Literal lit : clause) {
      if (lit == a || lit == b) continue;
      if (b == 0) {
        b = lit;
      } else {
        binary = false;
        break;
      }
    }
    if (!binary || b == 0 || a == -b) continue;
    const size_t va = static_cast<size_t>(variableOf(a)), vb = static_cast<size_t>(variableOf(b));
    if (va > n || vb > n) continue;
    const Cell ca = cells[va], cb = cells[vb];
    if (ca.matrix == -1 || ca.matrix != cb.matrix || ca.column == cb.column) continue;
    const auto& row = matrices[static_cast<size_t>(ca.matrix)].rows[0];
    // The clause is falsified where a and b are false: the matrix literal
    // of a's column is then true exactly when it is -a.
    const uint32_t fa = row[ca.column] != a, fb = row[cb.column] != b;
    edges[static_cast<size_t>(ca.matrix)].emplace_back(
        std::min(2 * ca.column + fa, 2 * cb.column + fb),
        std::max(2 * ca.column + fa, 2 * cb.column + fb));
  }
  for (size_t m = 0; m < matrices.size(); ++m) {
    if (edges[m].empty()) continue;
    LiteralMatrix& matrix = matrices[m];
    const size_t columns = matrix.columnCount();
    const std::vector<uint32_t> clique = greedyClique(adjacency(edges[m], columns), columns);
    if (clique.size() < 2) continue;
    cliqueSizes[m] = clique.size();
    std::vector<Placed> order;
    order.reserve(columns);
    std::vector<char> taken(columns, 0);
    for (uint32_t v : clique) {
      order.emplace_back(v / 2, (v & 1) == 0);
      taken[v / 2] = 1;
    }
    // The fixed columns first, then the turned ones, each in the order found.
    std::stable_partition(order.begin(), order.end(), [](const auto& o) { return o.second; });
    std::stable_partition(order.begin(), order.end(),
                          [&](const auto& o) { return moved[m][o.first] == 0; });
    std::vector<Placed> rest;
    for (size_t c = 0; c < columns; ++c) {
      if (!taken[c]) rest.emplace_back(c, false);
    }
    if (walk) {
      walkColumns(matrix, static_cast<int32_t>(m), allCells, symmetries, rest, order, taken,
                  kWalkBudget);
    } else {
      order.insert(order.end(), rest.begin(), rest.end());
    }
    for (auto& row : matrix.rows) {
      std::vector<Literal> arranged(columns);
      for (size_t j = 0; j < columns; ++j) {
        const Literal lit = row[order[j].first];
        arranged[j] = order[j].second ? -lit : lit;
      }
      row = std::move(arranged);
    }
  }
  return cliqueSizes;
}

}  // namespace symbreak
