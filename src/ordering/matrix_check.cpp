// Certifying the neighbouring row swaps of every matrix, and the
// neighbouring column swaps of the matrices some generator permutes columns of.
#include "ordering/matrix_check.hpp"

#include <algorithm>
#include <memory>
#include <span>

#include "base/union_find.hpp"
#include "generators/certify.hpp"

namespace symbreak {

MatrixCheck certifyMatrices(const Formula& formula, const std::vector<LiteralMatrix>& matrices,
                            Certifier* given) {
  MatrixCheck check;
  if (matrices.empty()) return check;
  std::vector<LiteralMap> swaps;  // every matrix's first row swap, then the others'
  for (const LiteralMatrix& m : matrices) {
    if (m.rowCount() > 1) swaps.push_back(lineSwap(m, Line::Row, 0));
  }
  const size_t firsts = swaps.size();
  for (const LiteralMatrix& m : matrices) {
    for (size_t r = 1; r + 1 < m.rowCount(); ++r) swaps.push_back(lineSwap(m, Line::Row, r));
  }
  std::unique_ptr<Certifier> own;
  if (given == nullptr) own = std::make_unique<Certifier>(formula, swaps);
  Certifier& certifier = given != nullptr ? *given : *own;
  // The first swaps at once, then the other swaps of the matrices whose
  // first swap held: a matrix that is none costs one certification.
  std::vector<Result<Permutation>> results =
      certifier.certifyAll(std::span<const LiteralMap>(swaps).first(firsts));
  std::vector<LiteralMap> rest;
  for (size_t i = 0, first = 0, later = firsts; i < matrices.size(); ++i) {
    const size_t rows = matrices[i].rowCount();
    if (rows <= 1) continue;
    const bool held = results[first++].ok();
    for (size_t r = 1; r + 1 < rows; ++r, ++later) {
      if (held) rest.push_back(std::move(swaps[later]));
    }
  }
  std::vector<Result<Permutation>> restResults = certifier.certifyAll(rest);
  for (size_t i = 0, first = 0, later = 0; i < matrices.size(); ++i) {
    const LiteralMatrix& m = matrices[i];
    std::string reason;
    const auto refused = [&](size_t r, const Result<Permutation>& certified) {
      if (reason.empty() && !certified) {
        reason = "swapping rows " + std::to_string(r + 1) + " and " + std::to_string(r + 2) + " " +
                 certified.error().message;
      }
    };
    if (m.rowCount() > 1) {
      refused(0, results[first++]);
      if (reason.empty()) {
        for (size_t r = 1; r + 1 < m.rowCount(); ++r) refused(r, restResults[later++]);
      }
    }
    if (reason.empty()) {
      check.kept.push_back(i);
    } else {
      check.rejected.push_back({i, m.rowCount(), m.columnCount(), std::move(reason)});
    }
  }
  return check;
}

std::vector<std::vector<char>> certifyColumnSwaps(const Formula& formula,
                                                  std::vector<LiteralMatrix>& matrices,
                                                  const std::vector<size_t>& fixedColumns,
                                                  const PermutationTable& generators,
                                                  Certifier* given, bool* leftOut) {
  std::vector<std::vector<char>> swaps(matrices.size());
  for (size_t i = 0; i < matrices.size(); ++i) {
    swaps[i].assign(matrices[i].columnCount() > 0 ? matrices[i].columnCount() - 1 : 0, 0);
  }
  if (std::all_of(swaps.begin(), swaps.end(), [](const auto& s) { return s.empty(); })) {
    return swaps;
  }
  using Cell = MatrixCell;
  const size_t n = static_cast<size_t>(std::max(formula.varsNum, 0));
  const std::vector<Cell> cells = matrixCells(matrices, formula.varsNum, false);
  // A generator moving a literal of a matrix to another column of it (a
  // column swap, maybe fused with a row permutation).
  std::vector<char> tried(matrices.size(), 0);
  for (const Permutation& p : generators) {
    for (const Permutation::Entry& e : p.entries) {
      const size_t from = static_cast<size_t>(e.var), to = static_cast<size_t>(variableOf(e.image));
      if (from > n || to > n) continue;
      const Cell a = cells[from], b = cells[to];
      if (a.matrix != -1 && a.matrix == b.matrix && a.column != b.column) {
        tried[static_cast<size_t>(a.matrix)] = 1;
      }
    }
  }
  // Columns joined by a swap already certified (a generator swapping two
  // whole columns, say): the transpositions within a set of columns so
  // joined generate every permutation of it, so the swap of any two of its
  // columns is a product of certified symmetries, and a symmetry.
  std::vector<UnionFind<size_t>> joined;
  if (given != nullptr) {
    for (const LiteralMatrix& m : matrices) joined.emplace_back(m.columnCount());
    given->forEachCertified([&](const Permutation& p) {
      if (p.entries.empty()) return;
      const Cell a = cells[static_cast<size_t>(p.entries[0].var)];
      if (a.matrix == -1 || !tried[static_cast<size_t>(a.matrix)]) return;
      const LiteralMatrix& m = matrices[static_cast<size_t>(a.matrix)];
      const Literal image =
          m.rows[a.row][a.column] > 0 ? p.imageOf(p.entries[0].var) : -p.imageOf(p.entries[0].var);
      const size_t v = static_cast<size_t>(variableOf(image));
      if (v > n || cells[v].matrix != a.matrix || cells[v].column == a.column) return;
      const size_t b = cells[v].column;
      if (p.entries.size() != 2 * m.rowCount()) return;
      for (const auto& row : m.rows) {
        if (p.apply(row[a.column]) != row[b] || p.apply(row[b]) != row[a.column]) return;
      }
      joined[static_cast<size_t>(a.matrix)].unite(a.column, b);
    });
  }
  const auto implied = [&](size_t i, size_t c) {
    return given != nullptr && joined[i].find(c) == joined[i].find(c + 1);
  };
  std::vector<LiteralMap> maps;
  for (size_t i = 0; i < matrices.size(); ++i) {
    if (!tried[i]) continue;
    for (size_t c = 0; c < swaps[i].size(); ++c) {
      if (implied(i, c)) {
        swaps[i][c] = 1;
      } else {
        maps.push_back(lineSwap(matrices[i], Line::Column, c));
      }
    }
  }
  if (maps.empty()) return swaps;
  if (given != nullptr && given->deadline().passed()) {
    if (leftOut != nullptr) *leftOut = true;
    return swaps;
  }
  // The index depends on the variables moved only, so it serves the swaps
  // with a column turned as well.
  std::unique_ptr<Certifier> own;
  if (given == nullptr) own = std::make_unique<Certifier>(formula, maps);
  Certifier& certifier = given != nullptr ? *given : *own;
  const size_t uncheckedBefore = certifier.uncheckedCount();
  // The plain swaps all at once; from a matrix's first turned column on,
  // its swaps are certified again one by one, as the turn changed them. A
  // swap whose literals occur in other numbers of clauses than their
  // images' is refused without a certification (most of them, where few
  // columns swap).
  std::vector<LiteralMap> likely;
  std::vector<size_t> likelyAt;  // each one's place in maps
  for (size_t k = 0; k < maps.size(); ++k) {
    if (!certifier.mayCertify(maps[k])) continue;
    likely.push_back(maps[k]);
    likelyAt.push_back(k);
  }
  const std::vector<Result<Permutation>> likelyResults =
      certifier.certifyAll(likely, Certifier::Refusal::Verdict);
  std::vector<char> plain(maps.size(), 0);
  for (size_t l = 0; l < likely.size(); ++l) plain[likelyAt[l]] = likelyResults[l].ok();
  const auto certifies = [&](const LiteralMap& map) {
    return certifier.mayCertify(map) && certifier.certify(map, Certifier::Refusal::Verdict).ok();
  };
  size_t next = 0;
  for (size_t i = 0; i < matrices.size(); ++i) {
    if (!tried[i]) continue;
    LiteralMatrix& m = matrices[i];
    bool turned = false;
    for (size_t c = 0; c < swaps[i].size(); ++c) {
      // An implied swap was left out of the plain ones; after a turn the
      // signs it was implied for have changed, and it is certified anew.
      const bool left = implied(i, c);
      if (!turned && left) continue;
      swaps[i][c] = 0;
      const bool plainOk = left ? false : plain[next++] != 0;
      const bool ok = turned ? certifies(lineSwap(m, Line::Column, c)) : plainOk;
      if (ok) {
        swaps[i][c] = 1;
        continue;
      }
      if (c + 1 < fixedColumns[i]) continue;
      for (auto& row : m.rows) row[c + 1] = -row[c + 1];
      if (certifies(lineSwap(m, Line::Column, c))) {
        swaps[i][c] = 1;
        turned = true;
      } else {
        for (auto& row : m.rows) row[c + 1] = -row[c + 1];
      }
    }
  }
  if (leftOut != nullptr && certifier.uncheckedCount() > uncheckedBefore) *leftOut = true;
  return swaps;
}

}  // namespace symbreak
