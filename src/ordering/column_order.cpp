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

}  // namespace

std::vector<size_t> orderColumns(std::vector<LiteralMatrix>& matrices, const Formula& formula,
                                 const PermutationTable& symmetries) {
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
    std::vector<std::pair<size_t, bool>> order;  // (old column, turn it)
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
    for (size_t c = 0; c < columns; ++c) {
      if (!taken[c]) order.emplace_back(c, false);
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
