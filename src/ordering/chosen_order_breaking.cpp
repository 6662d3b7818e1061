// The chosen-order breaking: matrices, their check, the order, and the
// chains generated in the renamed numbering.
#include "ordering/chosen_order_breaking.hpp"

#include <algorithm>
#include <iterator>
#include <optional>
#include <span>
#include <unordered_set>

#include "ordering/column_order.hpp"
#include "ordering/flip_basis.hpp"
#include "ordering/generator_choice.hpp"
#include "ordering/stabiliser_chain.hpp"
#include "ordering/variable_order.hpp"

namespace symbreak {
namespace {

// Which generators only move whole columns of one matrix within a run of
// interchangeable columns: sorting the run's columns implies their chains.
class ColumnRuns {
 public:
  ColumnRuns(const std::vector<LiteralMatrix>& matrices,
             const std::vector<std::vector<char>>& swaps, int32_t varsNum)
      : matrices_(matrices), cells_(matrixCells(matrices, varsNum, false)) {
    run_.resize(matrices.size());
    for (size_t i = 0; i < matrices.size(); ++i) {
      const LiteralMatrix& m = matrices[i];
      run_[i].resize(m.columnCount());
      for (size_t c = 0; c < m.columnCount(); ++c) {
        run_[i][c] = c > 0 && swaps[i][c - 1] ? run_[i][c - 1] : c;
      }
    }
  }

  bool implies(const Permutation& p) const {
    if (p.entries.empty()) return false;
    const int32_t id = cell(p.entries[0].var).matrix;
    if (id == -1) return false;
    const LiteralMatrix& m = matrices_[static_cast<size_t>(id)];
    const auto& run = run_[static_cast<size_t>(id)];
    std::vector<std::pair<size_t, size_t>> moves;  // (column, image column), one per entry
    moves.reserve(p.entries.size());
    for (const auto& e : p.entries) {
      const Cell from = cell(e.var), to = cell(variableOf(e.image));
      if (from.matrix != id || to.matrix != id || from.row != to.row ||
          run[from.column] != run[to.column] ||
          p.apply(m.rows[from.row][from.column]) != m.rows[to.row][to.column]) {
        return false;
      }
      moves.emplace_back(from.column, to.column);
    }
    return movesWholeLines(moves, m.rowCount());
  }

  // p permutes the rows of one matrix and, at once, columns within their
  // runs: p(m[r][c]) = m[rho(r)][sigma(c)] for every cell, p moving nothing
  // else. Sorting the rows and the runs' columns implies its chain too. The
  // check costs p's support plus the matrix's rows and columns: rho and
  // sigma are read off the cells p moves, each of those must agree with
  // them, and p must move exactly the cells of the rows rho moves and of
  // the columns sigma moves (a count), which leaves every other cell fixed
  // by both.
  bool impliesWithRows(const Permutation& p) const {
    if (p.entries.empty()) return false;
    const int32_t id = cell(p.entries[0].var).matrix;
    if (id == -1) return false;
    const LiteralMatrix& m = matrices_[static_cast<size_t>(id)];
    const auto& run = run_[static_cast<size_t>(id)];
    const size_t rows = m.rowCount(), columns = m.columnCount();
    std::vector<int64_t> rho(rows, -1), sigma(columns, -1);
    for (const auto& e : p.entries) {
      const Cell from = cell(e.var), to = cell(variableOf(e.image));
      if (from.matrix != id || to.matrix != id || run[from.column] != run[to.column]) return false;
      int64_t& r = rho[from.row];
      int64_t& c = sigma[from.column];
      if ((r != -1 && r != static_cast<int64_t>(to.row)) ||
          (c != -1 && c != static_cast<int64_t>(to.column))) {
        return false;
      }
      r = static_cast<int64_t>(to.row);
      c = static_cast<int64_t>(to.column);
    }
    auto bijective = [](std::vector<int64_t>& map) {
      std::vector<char> hit(map.size(), 0);
      for (size_t i = 0; i < map.size(); ++i) {
        if (map[i] == -1) map[i] = static_cast<int64_t>(i);
        if (hit[static_cast<size_t>(map[i])]++) return false;
      }
      return true;
    };
    if (!bijective(rho) || !bijective(sigma)) return false;
    for (const auto& e : p.entries) {
      const Cell from = cell(e.var);
      const Literal lit = m.rows[from.row][from.column];
      if (p.apply(lit) !=
          m.rows[static_cast<size_t>(rho[from.row])][static_cast<size_t>(sigma[from.column])]) {
        return false;
      }
    }
    size_t movedRows = 0, movedColumns = 0;
    for (size_t r = 0; r < rows; ++r) movedRows += rho[r] != static_cast<int64_t>(r);
    for (size_t c = 0; c < columns; ++c) movedColumns += sigma[c] != static_cast<int64_t>(c);
    return p.entries.size() == movedRows * columns + movedColumns * rows - movedRows * movedColumns;
  }

 private:
  using Cell = MatrixCell;
  Cell cell(int32_t var) const {
    const size_t v = static_cast<size_t>(var);
    return v < cells_.size() ? cells_[v] : Cell{};
  }
  const std::vector<LiteralMatrix>& matrices_;
  std::vector<Cell> cells_;
  std::vector<std::vector<size_t>> run_;  // by matrix, by column: the run's first column
};

// The numbering the structure searches and the walk of the generators'
// cycles run in: the detection's literal order first (it does not depend on
// how the formula was numbered, so neither do the structures found nor the
// order chosen), then the other variables by number. Without a literal
// order it is the formula's own numbering, and nothing is renamed.
class TieBreak {
 public:
  TieBreak(std::span<const Literal> literalOrder, int32_t varsNum) {
    if (!literalOrder.empty()) numbering_.emplace(numberingOf(literalOrder, varsNum));
  }
  bool renames() const { return numbering_.has_value(); }

  // Only when renames().
  PermutationTable in(const PermutationTable& table) const {
    PermutationTable renamed;
    renamed.reserve(table.size());
    for (const Permutation& p : table) renamed.push_back(numbering_->toNew(p));
    return renamed;
  }
  std::vector<Literal> in(std::vector<Literal> literals) const {
    if (numbering_)
      for (Literal& l : literals) l = numbering_->toNew(l);
    return literals;
  }
  std::vector<LiteralMatrix> in(std::vector<LiteralMatrix> matrices) const {
    if (numbering_) renameCells(matrices, [&](Literal l) { return numbering_->toNew(l); });
    return matrices;
  }

  MatrixSearch out(MatrixSearch search) const {
    if (numbering_) {
      renameCells(search.matrices, [&](Literal l) { return numbering_->toOriginal(l); });
    }
    return search;
  }
  std::vector<PairStructure> out(std::vector<PairStructure> structures) const {
    if (numbering_)
      for (PairStructure& s : structures)
        for (Literal& l : s.pairs) l = numbering_->toOriginal(l);
    return structures;
  }
  // An order of the tie-break numbering's literals, as one of the formula's.
  Renaming out(Renaming order) const { return numbering_ ? order.after(*numbering_) : order; }

 private:
  template <class Rename>
  static void renameCells(std::vector<LiteralMatrix>& matrices, const Rename& rename) {
    for (LiteralMatrix& m : matrices)
      for (auto& row : m.rows)
        for (Literal& l : row) l = rename(l);
  }

  std::optional<Renaming> numbering_;
};

// One unit clause per basis vector: its pivot false.
ClauseList pivotUnits(const PermutationTable& basis) {
  ClauseList units;
  for (const Permutation& b : basis) {
    const Literal unit = -b.entries[0].var;
    units.addClause({&unit, 1});
  }
  return units;
}

// The chains of `sbp`, whose permutations index `table`, from `offset` on.
void keepChainsOf(std::vector<BrokenSymmetry>& to, const SbpClauses& sbp,
                  const PermutationTable& table, size_t offset) {
  for (const ChainRecord& c : sbp.chains) {
    to.push_back({table[c.permutation], offset + c.firstClause, c.clauseCount});
  }
}

}  // namespace

Result<ChosenOrderBreaking> breakInChosenOrder(const Formula& formula,
                                               std::vector<LiteralMap> certified,
                                               uint64_t maxPositions, Certifier* certifier,
                                               bool stabiliser, bool keepChains,
                                               std::span<const Literal> literalOrder) {
  ChosenOrderBreaking out;
  out.sbp.nextVar = formula.varsNum;
  if (certified.empty()) return out;
  const PermutationTable table = completePermutations(certified);
  certified = {};  // the permutations stand for them from here on
  const TieBreak tieBreak(literalOrder, formula.varsNum);
  const PermutationTable renamedCopy = tieBreak.renames() ? tieBreak.in(table) : PermutationTable{};
  const PermutationTable& renamedTable = tieBreak.renames() ? renamedCopy : table;
  // Once the certifier's deadline has passed, the structure searches are
  // skipped and what they found is left unchecked (never used).
  const Deadline deadline = certifier != nullptr ? certifier->deadline() : Deadline{};
  const size_t uncheckedBefore = certifier != nullptr ? certifier->uncheckedCount() : 0;
  bool leftOut = false;
  // Generators that only negate variables: a group of sign flips alone.
  const bool flipsOnly =
      std::all_of(table.begin(), table.end(), [](const Permutation& p) { return p.isPhaseFlip(); });
  if (!deadline.passed()) {
    out.pairs = certifyPairStructures(
        formula, tieBreak.out(findPairStructures(renamedTable, formula.varsNum)), certifier);
  } else {
    leftOut = true;
  }
  std::vector<char> inPairs(static_cast<size_t>(std::max(formula.varsNum, 0)) + 1, 0);
  std::vector<Literal> first;
  for (const PairStructure& s : out.pairs) {
    for (Literal l : s.pairs) inPairs[static_cast<size_t>(variableOf(l))] = 1;
    first.insert(first.end(), s.pairs.begin(), s.pairs.end());
  }
  // The matrix search also starts from small involutions of the group; the
  // subsumption marks it returns are read for the given generators only.
  MatrixSearch search;
  search.subsumedBy.assign(table.size(), -1);
  if (!deadline.passed()) {
    // The generators alone first: when each of them permutes the rows of
    // a matrix found, or moves literals of one matrix within their rows
    // (the line swaps of a grid), the structure is all there, and the
    // search does not run again with the group's small involutions as
    // extra seeds (a stabiliser chain's worth of products).
    search = tieBreak.out(findMatrices(renamedTable, formula.varsNum));
    const std::vector<MatrixCell> cells = matrixCells(search.matrices, formula.varsNum, false);
    const auto withinRows = [&](const Permutation& p) {
      if (p.entries.empty()) return true;
      const int32_t m = cells[static_cast<size_t>(p.entries[0].var)].matrix;
      return m != -1 && std::all_of(p.entries.begin(), p.entries.end(), [&](const auto& e) {
               const MatrixCell a = cells[static_cast<size_t>(e.var)];
               const MatrixCell b = cells[static_cast<size_t>(variableOf(e.image))];
               return a.matrix == m && b.matrix == m && a.row == b.row;
             });
    };
    bool lines = true;
    for (size_t g = 0; g < table.size() && lines; ++g)
      lines = search.subsumedBy[g] != -1 || withinRows(table[g]);
    // A group of sign flips has nothing else: every product of flips is
    // one, and no flip swaps two sets of literals.
    if (!lines && !flipsOnly) {
      PermutationTable seeds = renamedTable;
      PermutationTable extra = smallInvolutions(renamedTable);
      // And the conjugates that may swap a row of a matrix found with a
      // new one.
      PermutationTable conjugates = rowConjugates(table, search.matrices, formula.varsNum);
      if (tieBreak.renames() && !conjugates.empty()) conjugates = tieBreak.in(conjugates);
      for (PermutationTable* more : {&extra, &conjugates}) {
        seeds.insert(seeds.end(), std::make_move_iterator(more->begin()),
                     std::make_move_iterator(more->end()));
      }
      search = tieBreak.out(findMatrices(seeds, formula.varsNum));
    }
  } else {
    leftOut = true;
  }
  if (!out.pairs.empty()) {
    // Matrices inside a pair structure are left to it.
    std::vector<int32_t> renumbered(search.matrices.size(), -1);
    std::vector<LiteralMatrix> apart;
    for (size_t i = 0; i < search.matrices.size(); ++i) {
      bool overlaps = false;
      for (const auto& row : search.matrices[i].rows)
        for (Literal l : row) overlaps = overlaps || inPairs[static_cast<size_t>(variableOf(l))];
      if (overlaps) continue;
      renumbered[i] = static_cast<int32_t>(apart.size());
      apart.push_back(std::move(search.matrices[i]));
    }
    search.matrices = std::move(apart);
    for (int32_t& m : search.subsumedBy)
      if (m != -1) m = renumbered[static_cast<size_t>(m)];
  }
  MatrixCheck check = certifyMatrices(formula, search.matrices, certifier);
  std::vector<int32_t> keptAs(search.matrices.size(), -1);
  for (size_t i : check.kept) {
    keptAs[i] = static_cast<int32_t>(out.matrices.size());
    out.matrices.push_back(std::move(search.matrices[i]));
  }
  out.rejectedMatrices = std::move(check.rejected);
  // With the detection's literal order the columns after a clique are
  // walked along the generators, which does not depend on the numbering
  // either; without it they keep the numbering's order.
  out.cliqueColumns = orderColumns(out.matrices, formula, table, tieBreak.renames());

  PermutationTable rest;
  for (size_t g = 0; g < table.size(); ++g) {
    const int32_t m = search.subsumedBy[g];
    // A generator that only permutes pairs is a permutation of the
    // vertices: the vertex swaps' chains stand for it.
    const bool onPairs =
        !out.pairs.empty() && std::all_of(table[g].entries.begin(), table[g].entries.end(),
                                          [&](const auto& e) { return inPairs[e.var] != 0; });
    if ((m != -1 && keptAs[static_cast<size_t>(m)] != -1) || onPairs) {
      ++out.generatorsSubsumed;
    } else {
      rest.push_back(table[g]);
    }
  }
  out.columnSwaps =
      certifyColumnSwaps(formula, out.matrices, out.cliqueColumns, rest, certifier, &leftOut);
  // Nothing below looks at the clauses: the chains and the stabiliser chain
  // come from the symmetries alone.
  if (certifier != nullptr) certifier->release();
  const bool anyColumnSwap = std::any_of(
      out.columnSwaps.begin(), out.columnSwaps.end(),
      [](const auto& swaps) { return std::find(swaps.begin(), swaps.end(), 1) != swaps.end(); });
  if (anyColumnSwap) {
    const ColumnRuns runs(out.matrices, out.columnSwaps, formula.varsNum);
    size_t kept = 0;
    for (size_t g = 0; g < rest.size(); ++g) {
      if (runs.implies(rest[g]) || runs.impliesWithRows(rest[g])) {
        ++out.generatorsSubsumed;
      } else {
        // Never a self-move: that would empty the generator.
        if (kept != g) rest[kept] = std::move(rest[g]);
        ++kept;
      }
    }
    rest.resize(kept);
  }
  out.order = tieBreak.renames()
                  ? tieBreak.out(chooseOrder(tieBreak.in(first), tieBreak.in(out.matrices),
                                             tieBreak.in(rest), formula.varsNum))
                  : chooseOrder(first, out.matrices, rest, formula.varsNum);

  PermutationTable vertexSwaps;
  for (const PairStructure& s : out.pairs)
    for (int32_t a = 0; a < s.vertices; ++a)
      for (int32_t b = a + 1; b < s.vertices; ++b)
        vertexSwaps.push_back(out.order.toNew(completePermutations({vertexSwap(s, a, b)})[0]));
  Result<SbpClauses> pairChains =
      generateSbpClauses(reducePermutations(vertexSwaps), formula.varsNum, maxPositions);
  if (!pairChains) return pairChains.error();

  PermutationTable rowSwaps, columnSwaps;
  for (size_t i = 0; i < out.matrices.size(); ++i) {
    const LiteralMatrix& m = out.matrices[i];
    for (size_t r = 0; r + 1 < m.rowCount(); ++r)
      rowSwaps.push_back(renamedLineSwap(m, Line::Row, r, out.order));
    for (size_t c = 0; c < out.columnSwaps[i].size(); ++c) {
      if (out.columnSwaps[i][c])
        columnSwaps.push_back(renamedLineSwap(m, Line::Column, c, out.order));
    }
  }
  Result<SbpClauses> rows =
      generateSbpClauses(reducePermutations(rowSwaps), pairChains->nextVar, maxPositions);
  if (!rows) return rows.error();
  Result<SbpClauses> columns =
      generateSbpClauses(reducePermutations(columnSwaps), rows->nextVar, maxPositions);
  if (!columns) return columns.error();
  PermutationTable flips, others;
  for (const Permutation& p : rest) {
    Permutation renamed = out.order.toNew(p);
    (renamed.isPhaseFlip() ? flips : others).push_back(std::move(renamed));
  }
  const PermutationTable flipBasis = phaseFlipBasis(flips);
  const ClauseList flipUnits = pivotUnits(flipBasis);
  for (Permutation& p : others) p = reducedByFlips(std::move(p), flipBasis);
  Result<SbpClauses> chains =
      generateSbpClauses(reducePermutations(others), columns->nextVar, maxPositions);
  if (!chains) return chains.error();

  out.pairClauses = pairChains->clauses.size();
  out.rowClauses = rows->clauses.size();
  out.columnClauses = columns->clauses.size();
  out.chainClauses = columns->clauses.size() + flipUnits.size() + chains->clauses.size();
  // Renamed back straight into the result, which takes its room once.
  const ClauseList* const parts[] = {&pairChains->clauses, &rows->clauses, &columns->clauses,
                                     &flipUnits, &chains->clauses};
  size_t literals = 0, clauses = 0;
  for (const ClauseList* part : parts) {
    literals += part->literalCount();
    clauses += part->size();
  }
  out.sbp.clauses.reserve(literals, clauses);
  for (const ClauseList* part : parts) out.order.appendInOriginal(out.sbp.clauses, *part);
  out.sbp.nextVar = chains->nextVar;

  // A group that is every permutation of the rows and of the columns of its
  // matrices (pigeonhole, clique colouring) is left to the sorted rows and
  // columns: its chain, cut by the budget, costs more to find (a fifth of
  // the whole run on pigeonhole 60) than cadical gains from its clauses.
  // So is every permutation of the rows of a matrix of one column (the
  // literals of one clause that occur nowhere else), whose sorted rows
  // already chain x1 <= x2 <= ... in binary clauses: the chain repeated
  // their consequences, 1.16 million binary clauses for one clause of
  // 40,000 literals. And so is every permutation of the rows of matrices
  // none of whose columns swap: the sorted rows break that group
  // completely, and every clause of its chain follows from theirs by unit
  // propagation (200,000 interchangeable rows of two columns: 2.6 million
  // binary clauses, half the run).
  const bool wholeMatrices =
      out.pairs.empty() && rest.empty() && !out.matrices.empty() &&
      std::all_of(out.columnSwaps.begin(), out.columnSwaps.end(), [](const auto& swaps) {
        return std::find(swaps.begin(), swaps.end(), 0) == swaps.end() ||
               std::find(swaps.begin(), swaps.end(), 1) == swaps.end();
      });
  // So is a group of sign flips alone: its chain's clauses would be the
  // pivots' units, which the flips' own units already are.
  const bool chain = !wholeMatrices && !flipsOnly;
  const bool late = deadline.passed();
  if (stabiliser && late && chain) leftOut = true;
  if (stabiliser && !late && chain) {
    // Every symmetry known in the order: the certified generators, the
    // subsumed ones included, and the certified row and column swaps.
    PermutationTable group;
    group.reserve(table.size() + rowSwaps.size() + columnSwaps.size());
    for (const Permutation& p : table) {
      const bool placed = std::all_of(p.entries.begin(), p.entries.end(),
                                      [&](const auto& e) { return out.order.placed(e.var); });
      if (placed) group.push_back(out.order.toNew(p));
    }
    group.insert(group.end(), vertexSwaps.begin(), vertexSwaps.end());
    group.insert(group.end(), rowSwaps.begin(), rowSwaps.end());
    group.insert(group.end(), columnSwaps.begin(), columnSwaps.end());
    StabiliserChain chain = stabiliserChain(std::move(group), 0, ChainGenerators::OnTrees);
    // A base variable the flips' units set false needs no clause of its own.
    std::vector<char> unitFalse(static_cast<size_t>(out.order.placedCount()) + 1, 0);
    for (size_t i = 0; i < flipUnits.size(); ++i)
      unitFalse[static_cast<size_t>(-flipUnits[i][0])] = 1;
    // A binary clause some chain already adds (the first position of a
    // generator's chain often is one) is not added twice.
    std::unordered_set<uint64_t> binaries;
    const auto binaryKey = [](std::span<const Literal> c) {
      const auto [lo, hi] = std::minmax(c[0], c[1]);
      return (static_cast<uint64_t>(static_cast<uint32_t>(lo)) << 32) | static_cast<uint32_t>(hi);
    };
    for (const ClauseList* list :
         {&pairChains->clauses, &rows->clauses, &columns->clauses, &chains->clauses}) {
      for (size_t i = 0; i < list->size(); ++i) {
        if ((*list)[i].size() == 2) binaries.insert(binaryKey((*list)[i]));
      }
    }
    ClauseList kept;
    ChainWitnesses& witnesses = out.stabiliserWitnesses;
    witnesses.nodes = std::move(chain.witnesses.nodes);
    for (size_t k = 0; k < chain.clauses.size(); ++k) {
      if (unitFalse[static_cast<size_t>(-chain.clauses[k][0])]) continue;
      if (chain.clauses[k].size() == 2 && binaries.count(binaryKey(chain.clauses[k]))) continue;
      kept.addClause(chain.clauses[k]);
      witnesses.clauseNode.push_back(chain.witnesses.clauseNode[k]);
    }
    // Only the generators on the kept clauses' paths are renamed back; the
    // others stay empty (no path reaches them).
    std::vector<char> onPath(chain.witnesses.generators.size(), 0);
    std::vector<char> walked(witnesses.nodes.size(), 0);
    for (uint32_t node : witnesses.clauseNode) {
      for (uint32_t k = node; witnesses.nodes[k].parent != ChainWitnesses::kRoot && !walked[k];
           k = witnesses.nodes[k].parent) {
        walked[k] = 1;
        onPath[witnesses.nodes[k].generator] = 1;
      }
    }
    witnesses.generators.resize(chain.witnesses.generators.size());
    for (size_t g = 0; g < onPath.size(); ++g)
      if (onPath[g]) witnesses.generators[g] = out.order.toOriginal(chain.witnesses.generators[g]);
    out.stabiliserClauses = kept.size();
    out.order.appendInOriginal(out.sbp.clauses, kept);
  }
  if (keepChains) {
    keepChainsOf(out.chains, pairChains.value(), vertexSwaps, 0);
    keepChainsOf(out.chains, rows.value(), rowSwaps, out.pairClauses);
    keepChainsOf(out.chains, columns.value(), columnSwaps, out.pairClauses + out.rowClauses);
    size_t offset = out.pairClauses + out.rowClauses + out.columnClauses;
    for (const Permutation& b : flipBasis) out.chains.push_back({b, offset++, 1});
    keepChainsOf(out.chains, chains.value(), others, offset);
  }
  out.structuresLeftOut =
      leftOut || (certifier != nullptr && certifier->uncheckedCount() > uncheckedBefore);
  return out;
}

}  // namespace symbreak
