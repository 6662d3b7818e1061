// The pieces of breaking in a chosen order: renaming generators and clauses,
// finding matrices in generators that mix row swaps with column swaps and
// hide behind a renumbering, refusing a matrix whose rows do not swap, and
// arranging a matrix's columns around a clique of columns that exclude one
// another.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

#include "families/channel_routing.hpp"
#include "families/chessboard.hpp"
#include "families/clique_colouring.hpp"
#include "families/graph_colouring.hpp"
#include "families/latin.hpp"
#include "families/pigeonhole.hpp"
#include "families/ramsey.hpp"
#include "families/renumber.hpp"
#include "families/tseitin.hpp"
#include "ordering/chosen_order_breaking.hpp"
#include "ordering/column_order.hpp"
#include "ordering/matrix_check.hpp"
#include "ordering/renaming.hpp"
#include "ordering/row_interchangeability.hpp"
#include "reading/dimacs_reader.hpp"
#include "symbreak/breaking.hpp"

namespace symbreak {
namespace {

// A pigeonhole grid: variable of pigeon p, hole h (0-based) renamed by `ren`
// (ren[v] the literal +v becomes).
struct Grid {
  int32_t pigeons, holes;
  std::vector<int32_t> ren;
  Literal at(int32_t p, int32_t h) const { return ren[static_cast<size_t>(p * holes + h + 1)]; }
  // The symmetry swapping pigeons a and b and holes c and d (c == d: none).
  Permutation swap(int32_t a, int32_t b, int32_t c, int32_t d) const {
    auto mapP = [&](int32_t p) { return p == a ? b : p == b ? a : p; };
    auto mapH = [&](int32_t h) { return h == c ? d : h == d ? c : h; };
    Permutation out;
    for (int32_t p = 0; p < pigeons; ++p) {
      for (int32_t h = 0; h < holes; ++h) {
        Literal from = at(p, h), to = at(mapP(p), mapH(h));
        if (from == to) continue;
        out.entries.push_back(from > 0 ? Permutation::Entry{from, to}
                                       : Permutation::Entry{-from, -to});
      }
    }
    std::sort(out.entries.begin(), out.entries.end(),
              [](const auto& x, const auto& y) { return x.var < y.var; });
    return out;
  }
};

TEST(Renaming, ConjugatesGeneratorsAndRenamesClausesBack) {
  Renaming r(4);
  EXPECT_TRUE(r.place(-3));
  EXPECT_TRUE(r.place(1));
  EXPECT_FALSE(r.place(-1));  // placed already
  EXPECT_TRUE(r.place(4));
  EXPECT_EQ(r.toNew(-3), 1);
  EXPECT_EQ(r.toNew(3), -1);
  EXPECT_EQ(r.toOriginal(-2), -1);
  EXPECT_EQ(r.toOriginal(7), 7);  // auxiliary
  // 1 -> -3 -> -1 (a cycle with signs) and 4 fixed, in the new numbering:
  // +2 (= 1) goes to -1... i.e. new p(+k) = toNew(p(toOriginal(+k))).
  Permutation p{{{1, -3}, {3, 1}}};
  Permutation q = r.toNew(p);
  for (Literal k : {1, 2, 3}) EXPECT_EQ(q.apply(k), r.toNew(p.apply(r.toOriginal(k)))) << k;
  ClauseList c;
  c.addClause(std::vector<Literal>{1, -2, 5});
  ClauseList back;
  r.appendInOriginal(back, c);
  EXPECT_EQ(std::vector<Literal>(back[0].begin(), back[0].end()),
            (std::vector<Literal>{-3, -1, 5}));
}

// Generators as an engine gives them on a renumbered grid: one pure row
// swap, then row swaps fused with column swaps, or a cycle of rows.
struct GrowCase {
  const char* name;
  std::vector<std::vector<int32_t>> gens;  // {a, b, c, d}: swap(a, b, c, d)
  size_t rows;                             // of the matrix found; 0 for none
};
void PrintTo(const GrowCase& c, std::ostream* os) {
  *os << c.name;
}

class Grow : public testing::TestWithParam<GrowCase> {};

TEST_P(Grow, FindsTheWholeMatrix) {
  for (uint64_t seed : {1, 2, 3}) {
    Grid grid{5, 4, families::randomRenaming(20, seed)};
    PermutationTable table;
    for (const auto& g : GetParam().gens) table.push_back(grid.swap(g[0], g[1], g[2], g[3]));
    MatrixSearch found = findMatrices(table, 20);
    if (GetParam().rows == 0) {
      EXPECT_TRUE(found.matrices.empty());
      continue;
    }
    ASSERT_EQ(found.matrices.size(), 1u) << seed;
    const LiteralMatrix& m = found.matrices[0];
    EXPECT_EQ(m.rowCount(), GetParam().rows);
    ASSERT_EQ(m.columnCount(), 4u);
    // Each row is one pigeon, its columns in one hole order for all rows.
    // (p0 is used for the sign only.)
    std::vector<std::pair<int32_t, int32_t>> cellOf(21);
    for (int32_t p = 0; p < 5; ++p) {
      for (int32_t h = 0; h < 4; ++h)
        cellOf[static_cast<size_t>(variableOf(grid.at(p, h)))] = {p, h};
    }
    for (size_t c = 0; c < 4; ++c) {
      for (size_t r = 0; r < m.rowCount(); ++r) {
        auto [p, h] = cellOf[static_cast<size_t>(variableOf(m.rows[r][c]))];
        auto [p0, h0] = cellOf[static_cast<size_t>(variableOf(m.rows[0][c]))];
        EXPECT_EQ(h, h0) << "column " << c << " row " << r;
        // One sign per column: the literals of a column are the grid's
        // literals, or all their negations.
        const bool flipped = m.rows[r][c] != grid.at(p, h);
        const bool flipped0 = m.rows[0][c] != grid.at(p0, h0);
        EXPECT_EQ(m.rows[r][c], flipped ? -grid.at(p, h) : grid.at(p, h));
        EXPECT_EQ(flipped, flipped0) << "column " << c << " row " << r;
      }
    }
    // Pure row swaps are subsumed; fused ones keep their chains.
    for (size_t g = 0; g < table.size(); ++g) {
      const auto& s = GetParam().gens[g];
      EXPECT_EQ(found.subsumedBy[g] == 0, s[2] == s[3]) << "generator " << g;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, Grow,
    testing::Values(
        GrowCase{"neighbour_swaps", {{0, 1, 0, 0}, {1, 2, 0, 0}, {2, 3, 0, 0}, {3, 4, 0, 0}}, 5},
        GrowCase{
            "fused_with_column_swaps", {{0, 1, 0, 0}, {1, 2, 1, 2}, {2, 3, 0, 3}, {0, 4, 1, 3}}, 5},
        GrowCase{"cycle_of_rows_and_a_fused_swap",
                 {{0, 1, 0, 0}, {1, 2, 0, 0}, {2, 3, 1, 2}, {3, 4, 0, 0}},
                 5},
        GrowCase{"one_swap_is_no_matrix", {{0, 1, 0, 0}}, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// Neighbouring swaps of 30 pigeons listed from the last pair down: each
// swap reaches one pigeon beyond the rows found so far, and the matrix still
// grows to every pigeon.
TEST(Grow, FollowsALongChainOfRowSwaps) {
  for (uint64_t seed : {1, 2}) {
    Grid grid{30, 3, families::randomRenaming(90, seed)};
    PermutationTable table;
    for (int32_t p = 28; p >= 0; --p) table.push_back(grid.swap(p, p + 1, 0, 0));
    MatrixSearch found = findMatrices(table, 90);
    ASSERT_EQ(found.matrices.size(), 1u) << seed;
    EXPECT_EQ(found.matrices[0].rowCount(), 30u) << seed;
    EXPECT_EQ(found.subsumedBy, std::vector<int32_t>(table.size(), 0)) << seed;
  }
}

TEST(MatrixCheck, KeepsInterchangeableRowsAndRejectsOthers) {
  // Three interchangeable rows (a pigeonhole formula, 3 pigeons, 2 holes)
  // and the same variables in a matrix whose rows are not interchangeable
  // (the columns crossed in the last row).
  auto source = stringSource(
      "p cnf 6 9\n1 2 0\n3 4 0\n5 6 0\n-1 -3 0\n-1 -5 0\n-3 -5 0\n-2 -4 0\n-2 -6 0\n-4 -6 0\n");
  Result<Formula> f = readClauses(*source, "php.cnf");
  ASSERT_TRUE(f.ok());
  LiteralMatrix good{{{1, 2}, {3, 4}, {5, 6}}};
  LiteralMatrix crossed{{{1, 2}, {3, 4}, {6, -5}}};
  MatrixCheck check = certifyMatrices(f.value(), {good, crossed});
  EXPECT_EQ(check.kept, (std::vector<size_t>{0}));
  ASSERT_EQ(check.rejected.size(), 1u);
  EXPECT_EQ(check.rejected[0].index, 1u);
  EXPECT_EQ(check.rejected[0].rows, 3u);
  EXPECT_NE(check.rejected[0].reason.find("swapping rows 2 and 3"), std::string::npos)
      << check.rejected[0].reason;
}

// Pigeonhole with 3 pigeons (rows) and 3 holes (columns): any two holes
// swap, the plain swap of two columns only when their literals have the same
// sign. A generator swapping holes 0 and 1 lets the columns be tried.
Result<Formula> threePigeonsInThreeHoles() {
  auto source = stringSource(
      "p cnf 9 12\n1 2 3 0\n4 5 6 0\n7 8 9 0\n-1 -4 0\n-1 -7 0\n-4 -7 0\n"
      "-2 -5 0\n-2 -8 0\n-5 -8 0\n-3 -6 0\n-3 -9 0\n-6 -9 0\n");
  return readClauses(*source, "php.cnf");
}
// Pigeon p in hole h is variable 3p + h + 1, its column signed by sign[h].
LiteralMatrix pigeonsByHoles(const std::vector<int32_t>& sign) {
  LiteralMatrix m;
  for (int32_t p = 0; p < 3; ++p) {
    m.rows.emplace_back();
    for (int32_t h = 0; h < 3; ++h) m.rows.back().push_back(sign[h] * (3 * p + h + 1));
  }
  return m;
}
struct ColumnSwapCase {
  const char* name;
  std::vector<int32_t> sign;  // per column of the matrix given: 1, or -1 for negated
  size_t fixedColumns;
  std::vector<char> swaps;      // expected
  std::vector<int32_t> turned;  // expected sign per column afterwards
};
void PrintTo(const ColumnSwapCase& c, std::ostream* os) {
  *os << c.name;
}

class ColumnSwaps : public testing::TestWithParam<ColumnSwapCase> {};

TEST_P(ColumnSwaps, CertifyNeighbouringColumnsTurningWhereNeeded) {
  const ColumnSwapCase& tc = GetParam();
  Result<Formula> f = threePigeonsInThreeHoles();
  ASSERT_TRUE(f.ok());
  const LiteralMatrix m = pigeonsByHoles(tc.sign);
  const PermutationTable holes01{Permutation{{{1, 2}, {2, 1}, {4, 5}, {5, 4}, {7, 8}, {8, 7}}}};
  std::vector<LiteralMatrix> matrices{m};
  const auto swaps = certifyColumnSwaps(f.value(), matrices, {tc.fixedColumns}, holes01);
  ASSERT_EQ(swaps.size(), 1u);
  EXPECT_EQ(swaps[0], tc.swaps);
  for (int32_t p = 0; p < 3; ++p) {
    for (int32_t h = 0; h < 3; ++h) {
      EXPECT_EQ(matrices[0].rows[p][h], tc.turned[h] * (3 * p + h + 1)) << p << " " << h;
    }
  }
  // Nothing to try when no generator moves a literal to another column.
  std::vector<LiteralMatrix> untried{m};
  const auto none = certifyColumnSwaps(f.value(), untried, {0}, PermutationTable{});
  EXPECT_EQ(none[0], (std::vector<char>{0, 0})) << tc.name;
  EXPECT_EQ(untried[0].rows, m.rows);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ColumnSwaps,
    testing::Values(ColumnSwapCase{"same_signs", {1, 1, 1}, 0, {1, 1}, {1, 1, 1}},
                    ColumnSwapCase{"all_negated", {-1, -1, -1}, 0, {1, 1}, {-1, -1, -1}},
                    ColumnSwapCase{"middle_negated_turned", {1, -1, 1}, 0, {1, 1}, {1, 1, 1}},
                    ColumnSwapCase{"last_negated_turned", {1, 1, -1}, 0, {1, 1}, {1, 1, 1}},
                    // The first two columns stay as they are: their swap fails,
                    // and the third is turned to match the second.
                    ColumnSwapCase{"fixed_columns_kept", {1, -1, 1}, 2, {0, 1}, {1, -1, -1}}),
    [](const auto& info) { return std::string(info.param.name); });

// Swaps already certified join columns: a neighbouring swap inside a set of
// columns joined by certified column transpositions is a symmetry without
// a certification of its own. The certifier's deadline has passed once the
// transpositions are in, so a swap that is not implied is refused unchecked.
struct ImpliedSwapCase {
  const char* name;
  std::vector<int32_t> sign;               // per column of the matrix given
  std::vector<LiteralMap> certifiedFirst;  // certified before the columns
  std::vector<char> swaps;                 // expected
  bool leftOut;
};
void PrintTo(const ImpliedSwapCase& c, std::ostream* os) {
  *os << c.name;
}

class ImpliedColumnSwaps : public testing::TestWithParam<ImpliedSwapCase> {};

TEST_P(ImpliedColumnSwaps, JoinedColumnsNeedNoCertification) {
  const ImpliedSwapCase& tc = GetParam();
  Result<Formula> f = threePigeonsInThreeHoles();
  ASSERT_TRUE(f.ok());
  const LiteralMatrix m = pigeonsByHoles(tc.sign);
  const PermutationTable holes01{Permutation{{{1, 2}, {2, 1}, {4, 5}, {5, 4}, {7, 8}, {8, 7}}}};
  Certifier certifier(f.value(), tc.certifiedFirst);
  for (const LiteralMap& map : tc.certifiedFirst) {
    Result<Permutation> certified = certifier.certify(map);
    ASSERT_TRUE(certified.ok()) << certified.error().message;
  }
  certifier.stopAt(Deadline::at(Deadline::Clock::now()));
  std::vector<LiteralMatrix> matrices{m};
  bool leftOut = false;
  const auto swaps = certifyColumnSwaps(f.value(), matrices, {0}, holes01, &certifier, &leftOut);
  EXPECT_EQ(swaps[0], tc.swaps);
  EXPECT_EQ(leftOut, tc.leftOut);
}

// Holes a and b swapped in every row, plainly.
LiteralMap holeSwap(int32_t a, int32_t b) {
  LiteralMap map;
  for (int32_t p = 0; p < 3; ++p) {
    for (int32_t s : {1, -1}) {
      map.pairs.push_back({s * (3 * p + a + 1), s * (3 * p + b + 1)});
      map.pairs.push_back({s * (3 * p + b + 1), s * (3 * p + a + 1)});
    }
  }
  return map;
}
// Holes 0 and 2 swapped together with pigeons 0 and 1: a symmetry, but no
// transposition of two columns.
LiteralMap holesAndPigeons() {
  LiteralMap map;
  for (int32_t p = 0; p < 3; ++p) {
    const int32_t q = p == 2 ? 2 : 1 - p;
    for (int32_t h = 0; h < 3; ++h) {
      for (int32_t s : {1, -1})
        map.pairs.push_back({s * (3 * p + h + 1), s * (3 * q + (2 - h) + 1)});
    }
  }
  return map;
}

INSTANTIATE_TEST_SUITE_P(
    Table, ImpliedColumnSwaps,
    testing::Values(
        ImpliedSwapCase{
            "far_and_near_joined", {1, 1, 1}, {holeSwap(0, 2), holeSwap(1, 2)}, {1, 1}, false},
        ImpliedSwapCase{
            "one_far_pair_joins_no_neighbours", {1, 1, 1}, {holeSwap(0, 2)}, {0, 0}, true},
        ImpliedSwapCase{
            "other_signs_join_nothing", {1, 1, -1}, {holeSwap(0, 2), holeSwap(1, 2)}, {0, 0}, true},
        ImpliedSwapCase{
            "no_transposition_joins_nothing", {1, 1, 1}, {holesAndPigeons()}, {0, 0}, true}),
    [](const auto& info) { return std::string(info.param.name); });

// `lit` renamed by `ren` (the signed image of each variable); a variable
// beyond it, an auxiliary one, stays.
Literal renamedLiteral(const std::vector<int32_t>& ren, Literal lit) {
  const auto var = static_cast<size_t>(variableOf(lit));
  if (var >= ren.size()) return lit;
  return lit > 0 ? ren[var] : -ren[var];
}

Formula renamedFormula(const families::CnfFormula& cnf, const std::vector<int32_t>& ren) {
  Formula f;
  f.varsNum = cnf.vars;
  for (const auto& clause : cnf.clauses) {
    for (int32_t lit : clause) {
      const Literal r = renamedLiteral(ren, lit);
      f.clauses.addLiteral(r);
      f.occurrences.add(variableOf(r));
    }
    f.clauses.closeClause();
  }
  return f;
}

std::vector<int32_t> renamingFor(int32_t vars, uint64_t seed) {
  if (seed != 0) return families::randomRenaming(vars, seed);
  std::vector<int32_t> id(static_cast<size_t>(vars) + 1);
  for (int32_t v = 0; v <= vars; ++v) id[static_cast<size_t>(v)] = v;
  return id;
}

// The matrix of variables r * columns + c + 1 (r < rows, c < columns) as
// `ren` renames them.
LiteralMatrix renamedGrid(int32_t rows, int32_t columns, const std::vector<int32_t>& ren) {
  LiteralMatrix m;
  for (int32_t r = 0; r < rows; ++r) {
    m.rows.emplace_back();
    for (int32_t c = 0; c < columns; ++c) m.rows.back().push_back(ren[r * columns + c + 1]);
  }
  return m;
}

bool hasBinaryClause(const Formula& f, Literal a, Literal b) {
  for (size_t i = 0; i < f.clauses.size(); ++i) {
    const auto c = f.clauses[i];
    if (c.size() == 2 && ((c[0] == a && c[1] == b) || (c[0] == b && c[1] == a))) return true;
  }
  return false;
}

// What arranging must keep and achieve, against the matrix as it was: every
// column is an old column, whole, negated or not (so the row swaps are the
// same maps), the columns after the clique keep their order and signs, and
// in every row the clique's columns pairwise exclude each other's true value.
void checkArranged(const LiteralMatrix& before, const LiteralMatrix& after, size_t clique,
                   const Formula& f, const std::string& what) {
  ASSERT_EQ(after.rowCount(), before.rowCount()) << what;
  ASSERT_EQ(after.columnCount(), before.columnCount()) << what;
  std::vector<size_t> oldColumn;
  for (size_t j = 0; j < after.columnCount(); ++j) {
    size_t c = 0;
    while (c < before.columnCount() &&
           variableOf(before.rows[0][c]) != variableOf(after.rows[0][j]))
      ++c;
    ASSERT_LT(c, before.columnCount()) << what << ": column " << j;
    const bool turned = after.rows[0][j] != before.rows[0][c];
    for (size_t r = 0; r < after.rowCount(); ++r) {
      EXPECT_EQ(after.rows[r][j], turned ? -before.rows[r][c] : before.rows[r][c])
          << what << ": row " << r << " column " << j;
    }
    if (j >= clique) {
      EXPECT_FALSE(turned) << what << ": column " << j;
    }
    oldColumn.push_back(c);
  }
  EXPECT_TRUE(std::is_sorted(oldColumn.begin() + static_cast<long>(clique), oldColumn.end()))
      << what;
  for (size_t r = 0; r < after.rowCount(); ++r) {
    for (size_t j = 0; j < clique; ++j) {
      for (size_t k = j + 1; k < clique; ++k) {
        EXPECT_TRUE(hasBinaryClause(f, -after.rows[r][j], -after.rows[r][k]))
            << what << ": row " << r << " columns " << j << " and " << k;
      }
    }
  }
}

// A matrix of 3 rows over variables r * columns + c + 1, and in every row a
// binary clause for each excluding pair: "not both true", or with
// `bothFalse` "not both false". A ternary clause per row excludes nothing.
struct ColumnCase {
  const char* name;
  int32_t columns;
  std::vector<std::pair<int32_t, int32_t>> exclusions;
  bool bothFalse;
  std::set<int32_t> leading;  // the old columns expected first
};
void PrintTo(const ColumnCase& c, std::ostream* os) {
  *os << c.name;
}

class ColumnOrder : public testing::TestWithParam<ColumnCase> {};

TEST_P(ColumnOrder, PutsTheLargestExcludingCliqueFirst) {
  const ColumnCase& tc = GetParam();
  const int32_t rows = 3, vars = rows * tc.columns;
  for (uint64_t seed : {0, 1, 2, 3}) {
    families::CnfFormula cnf;
    cnf.vars = vars;
    auto var = [&](int32_t r, int32_t c) { return r * tc.columns + c + 1; };
    for (int32_t r = 0; r < rows; ++r) {
      for (auto [c, d] : tc.exclusions) {
        cnf.clauses.push_back(tc.bothFalse ? families::Clause{var(r, c), var(r, d)}
                                           : families::Clause{-var(r, c), -var(r, d)});
      }
      cnf.clauses.push_back({var(r, 0), -var(r, 1), var(r, 2)});
    }
    const std::vector<int32_t> ren = renamingFor(vars, seed);
    const Formula f = renamedFormula(cnf, ren);
    const LiteralMatrix m = renamedGrid(rows, tc.columns, ren);
    std::vector<LiteralMatrix> matrices{m};
    const std::vector<size_t> clique = orderColumns(matrices, f, {});
    const std::string what = std::string(tc.name) + " seed " + std::to_string(seed);
    ASSERT_EQ(clique.size(), 1u);
    EXPECT_EQ(clique[0], tc.leading.size()) << what;
    std::set<int32_t> leading;
    for (size_t j = 0; j < clique[0]; ++j) {
      for (int32_t c = 0; c < tc.columns; ++c) {
        if (variableOf(m.rows[0][c]) == variableOf(matrices[0].rows[0][j])) leading.insert(c);
      }
    }
    EXPECT_EQ(leading, tc.leading) << what;
    checkArranged(m, matrices[0], clique[0], f, what);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, ColumnOrder,
    testing::Values(
        ColumnCase{"three_of_four", 4, {{1, 2}, {1, 3}, {2, 3}, {0, 1}}, false, {1, 2, 3}},
        ColumnCase{
            "three_of_four_not_both_false", 4, {{1, 2}, {1, 3}, {2, 3}, {0, 1}}, true, {1, 2, 3}},
        // A triangle and a 4-clique sharing column 2: the larger one leads.
        ColumnCase{"larger_of_two_cliques",
                   6,
                   {{0, 1}, {0, 2}, {1, 2}, {2, 3}, {2, 4}, {2, 5}, {3, 4}, {3, 5}, {4, 5}},
                   false,
                   {2, 3, 4, 5}},
        ColumnCase{"no_exclusion", 4, {}, false, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// The column no symmetry moves leads the clique, whichever sign the matrix
// gives it: in every row, at most one of three interchangeable pigeons
// rests at the place, and each that does needs the place used (not both
// "pigeon i here" and "place unused"). The clique is the three pigeons and
// the "used" column, turned where the matrix has it as "used" and not
// where it has it as "unused"; either way "unused" comes first.
TEST(ColumnOrder, TheFixedColumnLeadsTheCliqueWhateverItsSign) {
  const int32_t rows = 3, columns = 4, vars = rows * columns;
  auto var = [&](int32_t r, int32_t c) { return r * columns + c + 1; };
  families::CnfFormula cnf;
  cnf.vars = vars;
  for (int32_t r = 0; r < rows; ++r) {
    for (int32_t i = 0; i < 3; ++i) {
      cnf.clauses.push_back({-var(r, i), var(r, 3)});
      for (int32_t j = i + 1; j < 3; ++j) cnf.clauses.push_back({-var(r, i), -var(r, j)});
    }
  }
  for (uint64_t seed : {0, 1, 2, 3}) {
    const std::vector<int32_t> ren = renamingFor(vars, seed);
    const Formula f = renamedFormula(cnf, ren);
    const LiteralMatrix m = renamedGrid(rows, columns, ren);
    LiteralMatrix unused = m;
    for (auto& row : unused.rows) row[3] = -row[3];
    const PermutationTable symmetries =
        completePermutations({lineSwap(m, Line::Column, 0), lineSwap(m, Line::Column, 1),
                              lineSwap(m, Line::Row, 0), lineSwap(m, Line::Row, 1)});
    for (const LiteralMatrix& given : {m, unused}) {
      const std::string what =
          "seed " + std::to_string(seed) + (given.rows == m.rows ? "" : ", unused");
      std::vector<LiteralMatrix> matrices{given};
      EXPECT_EQ(orderColumns(matrices, f, symmetries), (std::vector<size_t>{4})) << what;
      EXPECT_EQ(matrices[0].rows[0][0], -m.rows[0][3]) << what;
      checkArranged(given, matrices[0], 4, f, what);
    }
  }
}

// With the walk, the columns after the clique follow the symmetries from
// it, not the order they came in. A Latin square of order 3, x(r, c, v) =
// 9r + 3c + v + 1, as the matrix of its rows (columns (c, v)), given with
// the columns shuffled and those of grid column 2 negated, and the swaps of
// neighbouring grid columns and of neighbouring values as the symmetries:
// the clique is one cell's values or one value's cells, and the columns
// after it come in two more blocks of the clique's shape -- each block one
// cell with the values in the clique's order, or one value with the cells
// in its order -- every literal as the symmetries map the clique's (the
// negated columns turned back).
TEST(ColumnOrder, WalksTheColumnsAfterTheCliqueAlongTheSymmetries) {
  const int32_t n = 3, vars = n * n * n;
  const auto x = [&](int32_t r, int32_t c, int32_t v) { return (r * n + c) * n + v + 1; };
  families::CnfFormula cnf;
  cnf.vars = vars;
  const auto exactlyOne = [&](const families::Clause& lits) {
    cnf.clauses.push_back(lits);
    for (size_t a = 0; a < lits.size(); ++a)
      for (size_t b = a + 1; b < lits.size(); ++b) cnf.clauses.push_back({-lits[a], -lits[b]});
  };
  for (int32_t i = 0; i < n; ++i)
    for (int32_t j = 0; j < n; ++j) {
      exactlyOne({x(i, j, 0), x(i, j, 1), x(i, j, 2)});  // a cell
      exactlyOne({x(i, 0, j), x(i, 1, j), x(i, 2, j)});  // a value in a row
      exactlyOne({x(0, i, j), x(1, i, j), x(2, i, j)});  // a value in a column
    }
  const std::vector<std::pair<int32_t, int32_t>> shuffled{{2, 2}, {0, 1}, {1, 0}, {2, 0}, {0, 0},
                                                          {1, 2}, {0, 2}, {2, 1}, {1, 1}};
  for (uint64_t seed : {0, 1, 2, 3}) {
    const std::string what = "seed " + std::to_string(seed);
    const std::vector<int32_t> ren = renamingFor(vars, seed);
    const Formula f = renamedFormula(cnf, ren);
    // The symmetry that maps x(r, c, v) to x(r, col(c), val(v)), renamed.
    const auto symmetry = [&](auto col, auto val) {
      LiteralMap map;
      for (int32_t r = 0; r < n; ++r)
        for (int32_t c = 0; c < n; ++c)
          for (int32_t v = 0; v < n; ++v) {
            const Literal from = renamedLiteral(ren, x(r, c, v));
            const Literal to = renamedLiteral(ren, x(r, col(c), val(v)));
            map.pairs.emplace_back(from, to);
            map.pairs.emplace_back(-from, -to);
          }
      return map;
    };
    const auto same = [](int32_t i) { return i; };
    const auto swap = [](int32_t a) {
      return [a](int32_t i) { return i == a ? a + 1 : i == a + 1 ? a : i; };
    };
    const PermutationTable symmetries =
        completePermutations({symmetry(same, swap(0)), symmetry(same, swap(1)),
                              symmetry(swap(0), same), symmetry(swap(1), same)});
    LiteralMatrix given;
    for (int32_t r = 0; r < n; ++r) {
      given.rows.emplace_back();
      for (auto [c, v] : shuffled) {
        const Literal lit = renamedLiteral(ren, x(r, c, v));
        given.rows.back().push_back(c == 2 ? -lit : lit);
      }
    }
    std::vector<LiteralMatrix> matrices{given};
    ASSERT_EQ(orderColumns(matrices, f, symmetries, true), (std::vector<size_t>{3})) << what;
    // Each arranged column as (c, v), and its literals as x's, renamed.
    std::vector<std::pair<int32_t, int32_t>> at;
    for (size_t j = 0; j < 9; ++j) {
      for (auto [c, v] : shuffled) {
        if (variableOf(renamedLiteral(ren, x(0, c, v))) == variableOf(matrices[0].rows[0][j]))
          at.emplace_back(c, v);
      }
      ASSERT_EQ(at.size(), j + 1) << what;
      for (int32_t r = 0; r < n; ++r) {
        EXPECT_EQ(matrices[0].rows[static_cast<size_t>(r)][j],
                  renamedLiteral(ren, x(r, at[j].first, at[j].second)))
            << what << ": row " << r << " column " << j;
      }
    }
    const bool cell = at[0].first == at[1].first;  // else one value's cells
    for (size_t b = 1; b < 3; ++b) {
      for (size_t i = 0; i < 3; ++i) {
        const auto [c, v] = at[3 * b + i];
        const auto [c0, v0] = at[i];
        if (cell) {
          EXPECT_EQ(c, at[3 * b].first) << what << ": block " << b;
          EXPECT_EQ(v, v0) << what << ": block " << b << ", place " << i;
        } else {
          EXPECT_EQ(v, at[3 * b].second) << what << ": block " << b;
          EXPECT_EQ(c, c0) << what << ": block " << b << ", place " << i;
        }
      }
    }
  }
}

// A binary clause across two rows, or with one literal outside the matrix,
// excludes nothing within a row.
TEST(ColumnOrder, IgnoresClausesAcrossRowsAndOutsideTheMatrix) {
  auto source = stringSource("p cnf 7 3\n-1 -5 0\n-2 -7 0\n-3 -4 -3 0\n");
  Result<Formula> f = readClauses(*source, "across.cnf");
  ASSERT_TRUE(f.ok());
  const LiteralMatrix m{{{1, 2, 3}, {4, 5, 6}}};
  std::vector<LiteralMatrix> matrices{m};
  // -3 -4 -3 is binary, but 3 and 4 lie in different rows.
  EXPECT_EQ(orderColumns(matrices, f.value(), {}), (std::vector<size_t>{0}));
  EXPECT_EQ(matrices[0].rows, m.rows);
}

// On channel routing, through the whole chain: the tracks are the rows, and
// the nets crossing the densest column -- pairwise conflicting, as many as
// the density -- lead the columns, however the formula is numbered.
TEST(ColumnOrder, ChannelRoutingLeadsWithTheDensestColumnsNets) {
  for (uint64_t routing : {1, 2, 3, 5}) {
    const families::ChannelRouting r = families::channelRouting(12, routing);
    for (uint64_t seed : {0, 1, 2}) {
      const Formula f = renamedFormula(r.formula, renamingFor(r.formula.vars, seed));
      Options natural;
      natural.order = Order::Natural;
      Result<Breaking> b = breakSymmetries(f, natural);
      ASSERT_TRUE(b.ok());
      Result<ChosenOrderBreaking> chosen = breakInChosenOrder(f, b->generators, 0);
      ASSERT_TRUE(chosen.ok());
      const std::string what =
          "routing " + std::to_string(routing) + " seed " + std::to_string(seed);
      ASSERT_EQ(chosen->matrices.size(), 1u) << what;
      EXPECT_EQ(chosen->matrices[0].rowCount(), static_cast<size_t>(r.tracks)) << what;
      EXPECT_EQ(chosen->cliqueColumns, (std::vector<size_t>{static_cast<size_t>(r.density)}))
          << what;
      const LiteralMatrix& m = chosen->matrices[0];
      for (size_t row = 0; row < m.rowCount(); ++row) {
        for (size_t j = 0; j + 1 < static_cast<size_t>(r.density); ++j) {
          EXPECT_TRUE(hasBinaryClause(f, -m.rows[row][j], -m.rows[row][j + 1]))
              << what << ": row " << row << " column " << j;
        }
      }
    }
  }
}

// A generator that swaps two rows and two columns at once moves under a
// quarter of a 21 x 20 matrix; the sorts imply it all the same, so it adds
// no chain of its own.
TEST(Subsumption, RowAndColumnSwapAtOnceAddsNoChain) {
  const Formula f = renamedFormula(families::pigeonhole(21, 20), renamingFor(21 * 20, 0));
  Options natural;
  natural.order = Order::Natural;
  Result<Breaking> found = breakSymmetries(f, natural);
  ASSERT_TRUE(found.ok());
  std::vector<LiteralMap> generators = found->generators;
  Result<ChosenOrderBreaking> plain = breakInChosenOrder(f, generators, 0);
  ASSERT_TRUE(plain.ok());
  ASSERT_EQ(plain->matrices.size(), 1u);
  const LiteralMatrix& m = plain->matrices[0];
  ASSERT_TRUE(m.rowCount() >= 2 && m.columnCount() >= 2);
  LiteralMap both;
  for (size_t r = 0; r < m.rowCount(); ++r) {
    for (size_t c = 0; c < m.columnCount(); ++c) {
      const size_t r2 = r < 2 ? 1 - r : r, c2 = c < 2 ? 1 - c : c;
      const Literal from = m.rows[r][c], to = m.rows[r2][c2];
      if (from == to) continue;
      both.pairs.insert(both.pairs.end(), {{from, to}, {-from, -to}});
    }
  }
  ASSERT_LT(both.pairs.size() / 2, m.rowCount() * m.columnCount() / 4);
  generators.push_back(both);
  Result<ChosenOrderBreaking> with = breakInChosenOrder(f, generators, 0);
  ASSERT_TRUE(with.ok());
  EXPECT_EQ(with->generatorsSubsumed, plain->generatorsSubsumed + 1);
  EXPECT_EQ(with->sbp.clauses.size(), plain->sbp.clauses.size());
}

// The added clauses are the same in number under every numbering. Where the
// whole group is a product of symmetric groups the matrices or the pair
// structures see completely, generators that permute rows and columns at
// once are implied by the sorts, and those on pairs by the vertex swaps.
// Elsewhere (Latin squares, graph colourings) the detection's literal
// order breaks the ties that the variables' numbers broke before, which
// made MOLS 3 of order 4 get 15901 clauses as generated and 16892
// renumbered.
struct IndependentCase {
  const char* name;
  families::CnfFormula cnf;
};
void PrintTo(const IndependentCase& c, std::ostream* os) {
  *os << c.name;
}

class NumberingIndependent : public testing::TestWithParam<IndependentCase> {};

TEST_P(NumberingIndependent, SameClauseCountUnderEveryRenumbering) {
  const families::CnfFormula& cnf = GetParam().cnf;
  size_t tidy = 0;
  for (uint64_t seed : {0, 1, 2, 3, 4}) {
    const Formula f = renamedFormula(cnf, renamingFor(cnf.vars, seed));
    Result<Breaking> b = breakSymmetries(f, Options{});
    ASSERT_TRUE(b.ok());
    if (seed == 0) tidy = b->sbp.clauses.size();
    EXPECT_EQ(b->sbp.clauses.size(), tidy) << GetParam().name << " seed " << seed;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Families, NumberingIndependent,
    testing::Values(IndependentCase{"pigeonhole_8", families::pigeonhole(9, 8)},
                    // Generators moving under a quarter of the matrix: two
                    // rows and two columns of 21 x 20.
                    IndependentCase{"pigeonhole_20", families::pigeonhole(21, 20)},
                    IndependentCase{"clique_colouring_7", families::cliqueColouring(8, 7)},
                    IndependentCase{"ramsey_3_4_8", families::ramsey(3, 4, 8)},
                    IndependentCase{"ramsey_3_3_7", families::ramsey(3, 3, 7)},
                    IndependentCase{"mols_3_4", families::mutuallyOrthogonal(3, 4)},
                    IndependentCase{"latin_8_givens_4", families::latinSquare(8, 4, 1)},
                    // Searched with a vertex for each at-most-one clique.
                    IndependentCase{"latin_10_givens_5", families::latinSquare(10, 5, 1)},
                    // Components whose colours once came in the order the
                    // refinement met the numbering.
                    IndependentCase{"latin_12_givens_6", families::latinSquare(12, 6, 1)},
                    IndependentCase{"kneser_8_3_colours_3",
                                    families::graphColouring(families::kneserGraph(8, 3), 3)},
                    IndependentCase{"queen_6_colours_6",
                                    families::graphColouring(families::queenGraph(6), 6)},
                    IndependentCase{"chessboard_6", families::mutilatedChessboard(6)},
                    // A graph automorphism lifted over the parity flips:
                    // its signs were solved for in the variables' order.
                    IndependentCase{"tseitin_20", *families::tseitin(20, 1, false)}),
    [](const auto& info) { return std::string(info.param.name); });

// With the literal order renamed along with the formula and its
// generators, the breaking is renamed exactly: the same clauses, each
// literal renamed, in the same order (the auxiliary variables alike).
TEST_P(NumberingIndependent, RenamedLiteralOrderRenamesTheClauses) {
  const families::CnfFormula& cnf = GetParam().cnf;
  const Formula f = renamedFormula(cnf, renamingFor(cnf.vars, 0));
  Options natural;
  natural.order = Order::Natural;
  Result<Breaking> found = breakSymmetries(f, natural);
  ASSERT_TRUE(found.ok());
  // Any order will do, as long as both sides use it: every variable, signed
  // and shuffled.
  const std::vector<int32_t> shuffled = renamingFor(cnf.vars, 99);
  const std::vector<Literal> order(shuffled.begin() + 1, shuffled.end());
  Result<ChosenOrderBreaking> tidy =
      breakInChosenOrder(f, found->generators, 0, nullptr, true, false, order);
  ASSERT_TRUE(tidy.ok());
  for (uint64_t seed : {1, 2}) {
    const std::vector<int32_t> ren = renamingFor(cnf.vars, seed);
    const auto rename = [&](Literal lit) { return renamedLiteral(ren, lit); };
    std::vector<LiteralMap> generators = found->generators;
    for (LiteralMap& g : generators)
      for (auto& [from, to] : g.pairs) from = rename(from), to = rename(to);
    std::vector<Literal> renamedOrder = order;
    for (Literal& l : renamedOrder) l = rename(l);
    Result<ChosenOrderBreaking> renamed = breakInChosenOrder(renamedFormula(cnf, ren), generators,
                                                             0, nullptr, true, false, renamedOrder);
    ASSERT_TRUE(renamed.ok());
    const ClauseList& want = tidy->sbp.clauses;
    const ClauseList& got = renamed->sbp.clauses;
    ASSERT_EQ(got.size(), want.size()) << GetParam().name << " seed " << seed;
    for (size_t i = 0; i < want.size(); ++i) {
      std::vector<Literal> expected;
      for (Literal l : want[i]) expected.push_back(rename(l));
      const std::vector<Literal> clause(got[i].begin(), got[i].end());
      ASSERT_EQ(clause, expected) << GetParam().name << " seed " << seed << " clause " << i;
    }
  }
}

}  // namespace
}  // namespace symbreak
