// Soundness of breaking in a chosen order, by enumeration on formulas of at
// most ten variables, renumbered and polarity-flipped: in every orbit of
// assignments under the certified generators and the matrices' row swaps,
// the least one in the chosen order extends to a model of the added clauses
// (so every orbit of models keeps a model); every assignment that extends
// satisfies the input and has the rows of every matrix sorted, and its
// interchangeable neighbouring columns too. Every clause of the stabiliser
// chain comes with a symmetry of the formula that maps its base literal onto
// its other literal and fixes every literal before the base in the order.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "families/channel_routing.hpp"
#include "families/chessboard.hpp"
#include "families/clique_colouring.hpp"
#include "families/graph_colouring.hpp"
#include "families/latin.hpp"
#include "families/pigeonhole.hpp"
#include "families/ramsey.hpp"
#include "families/relativized_pigeonhole.hpp"
#include "families/renumber.hpp"
#include "families/symmetric.hpp"
#include "families/tseitin.hpp"
#include "generators/certify.hpp"
#include "ordering/chosen_order_breaking.hpp"
#include "ordering/matrix_check.hpp"
#include "symbreak/breaking.hpp"

namespace symbreak {
namespace {

bool value(uint64_t x, Literal lit) {
  bool v = (x >> (variableOf(lit) - 1)) & 1;
  return lit > 0 ? v : !v;
}

uint64_t applyTo(uint64_t x, const LiteralMap& map, int32_t n) {
  // (x o s)(v) = x(s(v)) for the images of +v.
  std::vector<Literal> image(static_cast<size_t>(n) + 1);
  for (int32_t v = 1; v <= n; ++v) image[static_cast<size_t>(v)] = v;
  for (auto [from, to] : map.pairs) {
    if (from > 0) image[static_cast<size_t>(from)] = to;
  }
  uint64_t y = 0;
  for (int32_t v = 1; v <= n; ++v) {
    if (value(x, image[static_cast<size_t>(v)])) y |= uint64_t{1} << (v - 1);
  }
  return y;
}

// Some assignment of the variables above n satisfies all clauses: a small
// DPLL over the auxiliary variables, the first n fixed by x.
bool extends(uint64_t x, const ClauseList& clauses, int32_t n, int32_t nextVar) {
  std::vector<int8_t> val(static_cast<size_t>(nextVar) + 1, 0);  // 0 open, 1 true, -1 false
  for (int32_t v = 1; v <= n; ++v) val[static_cast<size_t>(v)] = value(x, v) ? 1 : -1;
  std::function<bool()> solve = [&]() -> bool {
    for (;;) {
      bool changed = false;
      Literal branch = 0;
      for (size_t i = 0; i < clauses.size(); ++i) {
        size_t open = 0;
        Literal last = 0;
        bool sat = false;
        for (Literal lit : clauses[i]) {
          int8_t v = val[static_cast<size_t>(variableOf(lit))];
          if (v == 0) {
            ++open;
            last = lit;
          } else if ((v > 0) == (lit > 0)) {
            sat = true;
          }
        }
        if (sat) continue;
        if (open == 0) return false;
        if (open == 1) {
          val[static_cast<size_t>(variableOf(last))] = last > 0 ? 1 : -1;
          changed = true;
        } else if (branch == 0) {
          branch = last;
        }
      }
      if (changed) continue;
      if (branch == 0) return true;
      std::vector<int8_t> saved = val;
      val[static_cast<size_t>(variableOf(branch))] = branch > 0 ? 1 : -1;
      if (solve()) return true;
      val = saved;
      val[static_cast<size_t>(variableOf(branch))] = branch > 0 ? -1 : 1;
    }
  };
  return solve();
}

bool satisfies(uint64_t x, const Formula& f) {
  for (size_t i = 0; i < f.clauses.size(); ++i) {
    bool sat = false;
    for (Literal lit : f.clauses[i]) sat = sat || value(x, lit);
    if (!sat) return false;
  }
  return true;
}

// x's values in the chosen order, first position in the highest bit.
uint64_t key(uint64_t x, const Renaming& order) {
  uint64_t k = 0;
  for (Literal pos = 1; pos <= order.placedCount(); ++pos) {
    k = (k << 1) | (value(x, order.toOriginal(pos)) ? 1 : 0);
  }
  return k;
}

// The number of matrices broken goes to *matrices, of stabiliser-chain
// clauses to *stabiliserClauses; the number of neighbouring column pairs
// sorted to *columnPairs, of *neighbourPairs. `outOfTime`: the certifier's
// deadline has passed before breaking starts.
void checkSound(const Formula& f, const std::vector<LiteralMap>& generators,
                const std::string& what, size_t* matrices = nullptr, size_t* columnPairs = nullptr,
                size_t* neighbourPairs = nullptr, size_t* stabiliserClauses = nullptr,
                bool outOfTime = false) {
  const int32_t n = f.varsNum;
  Certifier late(f, generators);
  late.stopAt(Deadline::at(Deadline::Clock::now()));
  Result<ChosenOrderBreaking> b = breakInChosenOrder(f, generators, 0, outOfTime ? &late : nullptr);
  ASSERT_TRUE(b.ok());
  if (matrices) *matrices = b->matrices.size();
  if (stabiliserClauses) *stabiliserClauses = b->stabiliserClauses;
  if (columnPairs && neighbourPairs) {
    *columnPairs = *neighbourPairs = 0;
    for (const auto& swaps : b->columnSwaps) {
      *columnPairs += static_cast<size_t>(std::count(swaps.begin(), swaps.end(), 1));
      *neighbourPairs += swaps.size();
    }
  }
  const ChosenOrderBreaking& out = b.value();
  EXPECT_EQ(out.structuresLeftOut, outOfTime && !generators.empty()) << what;
  for (size_t i = 0; i < out.sbp.clauses.size(); ++i) {
    for (Literal lit : out.sbp.clauses[i]) {
      ASSERT_TRUE(lit != 0 && variableOf(lit) <= out.sbp.nextVar) << what;
    }
  }
  // The stabiliser chain's clauses close the list, each with its witness.
  ASSERT_LE(out.stabiliserClauses, out.sbp.clauses.size()) << what;
  ASSERT_EQ(out.stabiliserWitnesses.clauseNode.size(), out.stabiliserClauses) << what;
  const size_t firstChain = out.sbp.clauses.size() - out.stabiliserClauses;
  for (size_t k = 0; k < out.stabiliserClauses; ++k) {
    const auto clause = out.sbp.clauses[firstChain + k];
    ASSERT_TRUE(clause.size() == 1 || clause.size() == 2) << what;
    const Literal base = -clause[0], other = clause.size() == 2 ? clause[1] : clause[0];
    const Permutation u = out.stabiliserWitnesses.of(k);
    EXPECT_EQ(u.apply(base), other) << what << ": stabiliser clause " << k;
    for (Literal pos = 1; out.order.toOriginal(pos) != base; ++pos) {
      ASSERT_LT(pos, out.order.placedCount()) << what << ": base outside the order";
      const Literal before = out.order.toOriginal(pos);
      EXPECT_EQ(u.apply(before), before) << what << ": stabiliser clause " << k;
    }
    LiteralMap map;
    for (const Permutation::Entry& e : u.entries) {
      map.pairs.insert(map.pairs.end(), {{e.var, e.image}, {-e.var, -e.image}});
    }
    Certifier certifier(f, std::span<const LiteralMap>(&map, 1));
    EXPECT_TRUE(certifier.certify(map).ok())
        << what << ": the witness of stabiliser clause " << k << " is no symmetry";
  }
  std::vector<LiteralMap> group = generators;
  for (size_t i = 0; i < out.matrices.size(); ++i) {
    const LiteralMatrix& m = out.matrices[i];
    for (size_t r = 0; r + 1 < m.rowCount(); ++r) group.push_back(lineSwap(m, Line::Row, r));
    for (size_t c = 0; c < out.columnSwaps[i].size(); ++c) {
      if (out.columnSwaps[i][c]) group.push_back(lineSwap(m, Line::Column, c));
    }
  }
  const uint64_t all = uint64_t{1} << n;
  std::vector<char> seen(all, 0);
  for (uint64_t start = 0; start < all; ++start) {
    if (seen[start]) continue;
    std::vector<uint64_t> orbit{start};
    seen[start] = 1;
    for (size_t i = 0; i < orbit.size(); ++i) {
      for (const LiteralMap& g : group) {
        uint64_t y = applyTo(orbit[i], g, n);
        if (!seen[y]) {
          seen[y] = 1;
          orbit.push_back(y);
        }
      }
    }
    uint64_t least = *std::min_element(orbit.begin(), orbit.end(), [&](uint64_t a, uint64_t c) {
      return key(a, out.order) < key(c, out.order);
    });
    ASSERT_TRUE(extends(least, out.sbp.clauses, n, out.sbp.nextVar))
        << what << ": the least of the orbit of " << start << " is cut off";
    for (uint64_t x : orbit) {
      if (!satisfies(x, f) || !extends(x, out.sbp.clauses, n, out.sbp.nextVar)) continue;
      for (size_t i = 0; i < out.matrices.size(); ++i) {
        const LiteralMatrix& m = out.matrices[i];
        for (size_t r = 0; r + 1 < m.rowCount(); ++r) {
          uint64_t a = 0, c = 0;
          for (size_t col = 0; col < m.columnCount(); ++col) {
            a = (a << 1) | value(x, m.rows[r][col]);
            c = (c << 1) | value(x, m.rows[r + 1][col]);
          }
          ASSERT_LE(a, c) << what << ": rows " << r << " and " << r + 1 << " unsorted in " << x;
        }
        for (size_t col = 0; col < out.columnSwaps[i].size(); ++col) {
          if (!out.columnSwaps[i][col]) continue;
          uint64_t a = 0, c = 0;
          for (size_t r = 0; r < m.rowCount(); ++r) {
            a = (a << 1) | value(x, m.rows[r][col]);
            c = (c << 1) | value(x, m.rows[r][col + 1]);
          }
          ASSERT_LE(a, c) << what << ": columns " << col << " and " << col + 1 << " unsorted in "
                          << x;
        }
      }
    }
  }
}

Formula toFormula(const families::CnfFormula& cnf, const std::vector<int32_t>& ren) {
  Formula f;
  f.varsNum = cnf.vars;
  for (const auto& clause : cnf.clauses) {
    for (int32_t lit : clause) {
      Literal r = ren[static_cast<size_t>(variableOf(lit))];
      f.clauses.addLiteral(lit > 0 ? r : -r);
      f.occurrences.add(variableOf(r));
    }
    f.clauses.closeClause();
  }
  return f;
}

std::vector<int32_t> identity(int32_t n) {
  std::vector<int32_t> id(static_cast<size_t>(n) + 1);
  for (int32_t v = 0; v <= n; ++v) id[static_cast<size_t>(v)] = v;
  return id;
}

// The generators bliss finds, as the chain certifies them.
std::vector<LiteralMap> certifiedGenerators(const Formula& f) {
  Options options;
  options.order = Order::Natural;
  Result<Breaking> b = breakSymmetries(f, options);
  EXPECT_TRUE(b.ok());
  return b.ok() ? b->generators : std::vector<LiteralMap>{};
}

struct FamilyCase {
  const char* name;
  families::CnfFormula cnf;
  int columnPairs;  // neighbouring columns that interchange; -1: all of them
};
void PrintTo(const FamilyCase& c, std::ostream* os) {
  *os << c.name;
}

class FamiliesInChosenOrder : public testing::TestWithParam<FamilyCase> {};

TEST_P(FamiliesInChosenOrder, KeepTheLeastOfEveryOrbit) {
  for (uint64_t seed : {0, 1, 2, 3}) {
    const int32_t n = GetParam().cnf.vars;
    Formula f =
        toFormula(GetParam().cnf, seed == 0 ? identity(n) : families::randomRenaming(n, seed));
    const std::string what = std::string(GetParam().name) + " seed " + std::to_string(seed);
    size_t matrices = 0, columnPairs = 0, neighbourPairs = 0;
    checkSound(f, certifiedGenerators(f), what, &matrices, &columnPairs, &neighbourPairs);
    EXPECT_EQ(matrices, 1u) << what;  // the pigeons (vertices), holes (colours) or tracks
    // The other side's symmetries sort the columns.
    const int expected = GetParam().columnPairs;
    EXPECT_EQ(columnPairs, expected == -1 ? neighbourPairs : static_cast<size_t>(expected)) << what;
  }
}

// Out of time, breaking adds no structure but still chains every
// generator: the clauses stay sound.
TEST_P(FamiliesInChosenOrder, OutOfTimeKeepTheLeastOfEveryOrbit) {
  for (uint64_t seed : {0, 1}) {
    const int32_t n = GetParam().cnf.vars;
    Formula f =
        toFormula(GetParam().cnf, seed == 0 ? identity(n) : families::randomRenaming(n, seed));
    const std::string what = std::string(GetParam().name) + " seed " + std::to_string(seed);
    size_t matrices = 1, stabiliserClauses = 1;
    const std::vector<LiteralMap> generators = certifiedGenerators(f);
    ASSERT_FALSE(generators.empty()) << what;
    checkSound(f, generators, what, &matrices, nullptr, nullptr, &stabiliserClauses, true);
    EXPECT_EQ(matrices, 0u) << what;
    EXPECT_EQ(stabiliserClauses, 0u) << what;
  }
}

// Every permutation of the rows of a matrix whose columns never swap: the
// sorted rows break it completely, and no stabiliser chain repeats what
// their clauses imply by unit propagation. The literals of a clause that
// occur nowhere else are the rows of a matrix of one column (a clause of
// 40,000 literals got 1.16 million chain clauses); pairs (x_i, y_i) of
// binary clauses, the x's also in one long clause, are rows of two columns
// that do not swap (200,000 pairs got 2.6 million).
TEST(MatricesWhoseColumnsNeverSwap, SortedRowsAloneKeepTheLeastOfEveryOrbit) {
  struct Case {
    const char* name;
    families::CnfFormula cnf;
    size_t matrices;
  };
  families::CnfFormula oneColumn, twoColumns;
  oneColumn.vars = 13;
  oneColumn.clauses = {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, {11, -12, 13}};
  twoColumns.vars = 10;
  twoColumns.clauses = {{1, 2}, {3, 4}, {5, 6}, {7, 8}, {9, 10}, {1, 3, 5, 7, 9}};
  for (const Case& c : {Case{"one column", oneColumn, 2}, Case{"two columns", twoColumns, 1}}) {
    for (uint64_t seed : {0, 1, 2}) {
      const Formula f = toFormula(
          c.cnf, seed == 0 ? identity(c.cnf.vars) : families::randomRenaming(c.cnf.vars, seed));
      const std::string what = std::string(c.name) + " seed " + std::to_string(seed);
      size_t matrices = 0, stabiliserClauses = 1;
      checkSound(f, certifiedGenerators(f), what, &matrices, nullptr, nullptr, &stabiliserClauses);
      EXPECT_EQ(matrices, c.matrices) << what;
      EXPECT_EQ(stabiliserClauses, 0u) << what;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, FamiliesInChosenOrder,
    testing::Values(
        FamilyCase{"pigeonhole_4_2", families::pigeonhole(4, 2), -1},
        FamilyCase{"pigeonhole_3_3", families::pigeonhole(3, 3), -1},
        FamilyCase{"pigeonhole_5_2", families::pigeonhole(5, 2), -1},
        FamilyCase{"clique_colouring_3_3", families::cliqueColouring(3, 3), -1},
        FamilyCase{"clique_colouring_4_2", families::cliqueColouring(4, 2), -1},
        // Four nets on three tracks: all four conflict (unsatisfiable, and
        // any two nets interchange), or three do and the fourth column
        // comes after them; two of the three have the same conflicts.
        FamilyCase{"channel_routing_4_clique_4", families::channelRouting(4, 1, 3).formula, -1},
        FamilyCase{"channel_routing_4_clique_3", families::channelRouting(4, 3, 3).formula, 1}),
    [](const auto& info) { return std::string(info.param.name); });

// Families with a group on pairs or tilings, where the stabiliser chain
// and the pair structures do most of the breaking: Ramsey (the vertices'
// symmetric group on edges, with the colour swap where the cliques forbidden
// have one size), a mutilated chessboard (the board's symmetries), a Latin square,
// Kneser and queen colourings, relativized pigeonhole.
struct StructuredCase {
  const char* name;
  families::CnfFormula cnf;
};
void PrintTo(const StructuredCase& c, std::ostream* os) {
  *os << c.name;
}

class StructuredInChosenOrder : public testing::TestWithParam<StructuredCase> {};

TEST_P(StructuredInChosenOrder, KeepTheLeastOfEveryOrbit) {
  for (uint64_t seed : {0, 1, 2, 3}) {
    const int32_t n = GetParam().cnf.vars;
    ASSERT_LE(n, 15);
    Formula f =
        toFormula(GetParam().cnf, seed == 0 ? identity(n) : families::randomRenaming(n, seed));
    const std::vector<LiteralMap> generators = certifiedGenerators(f);
    const std::string what = std::string(GetParam().name) + " seed " + std::to_string(seed);
    checkSound(f, generators, what);
    checkSound(f, generators, what + " out of time", nullptr, nullptr, nullptr, nullptr, true);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, StructuredInChosenOrder,
    testing::Values(
        StructuredCase{"ramsey_3_3_5", families::ramsey(3, 3, 5)},
        StructuredCase{"ramsey_3_4_5", families::ramsey(3, 4, 5)},
        StructuredCase{"ramsey_3_3_6", families::ramsey(3, 3, 6)},
        StructuredCase{"ramsey_3_3_4", families::ramsey(3, 3, 4)},
        StructuredCase{"chessboard_3", families::mutilatedChessboard(3)},
        StructuredCase{"latin_2", families::latinSquare(2, 0, 1)},
        StructuredCase{"latin_2_given", families::latinSquare(2, 1, 1)},
        StructuredCase{"kneser_4_1_3", families::graphColouring(families::kneserGraph(4, 1), 3)},
        StructuredCase{"queen_2_3", families::graphColouring(families::queenGraph(2), 3)},
        StructuredCase{"relativized_2_2", families::relativizedPigeonhole(2, 2)},
        StructuredCase{"relativized_3_2", families::relativizedPigeonhole(3, 2)}),
    [](const auto& info) { return std::string(info.param.name); });

// Parity (Tseitin) formulas: the group holds the graph's cycle space acting
// by sign flips, broken by one unit clause a pivot, beside the chains of
// the graph's own automorphisms. Sound on unsatisfiable and satisfiable
// ones, tidy and renumbered with polarity flips.
TEST(ParityInChosenOrder, KeepTheLeastOfEveryOrbit) {
  for (int32_t vertices : {4, 6, 8}) {
    for (bool satisfiable : {false, true}) {
      const std::optional<families::CnfFormula> cnf = families::tseitin(vertices, 3, satisfiable);
      ASSERT_TRUE(cnf.has_value());
      for (uint64_t seed : {0, 1, 2}) {
        const int32_t n = cnf->vars;
        Formula f = toFormula(*cnf, seed == 0 ? identity(n) : families::randomRenaming(n, seed));
        const std::string what = "tseitin " + std::to_string(vertices) +
                                 (satisfiable ? " sat" : " unsat") + " seed " +
                                 std::to_string(seed);
        checkSound(f, certifiedGenerators(f), what);
      }
    }
  }
}

// Complete on the flips: where the graph has no automorphism of its own
// (graphs 1, 2 and 7 of 12 vertices), every generator is a flip, and the
// satisfiable formula's models -- one orbit of the cycle space -- keep
// exactly one model under the added clauses, all of them units.
TEST(ParityInChosenOrder, OneModelOfTheOrbitSurvives) {
  for (uint64_t graph : {1, 2, 7}) {
    const std::optional<families::CnfFormula> cnf = families::tseitin(12, graph, true);
    ASSERT_TRUE(cnf.has_value());
    for (uint64_t seed : {0, 1}) {
      const int32_t n = cnf->vars;
      Formula f = toFormula(*cnf, seed == 0 ? identity(n) : families::randomRenaming(n, seed));
      const std::string what =
          "tseitin 12 graph " + std::to_string(graph) + " seed " + std::to_string(seed);
      const std::vector<LiteralMap> generators = certifiedGenerators(f);
      for (const LiteralMap& g : generators) {
        for (auto [from, to] : g.pairs) ASSERT_TRUE(from == to || from == -to) << what;
      }
      Result<ChosenOrderBreaking> b = breakInChosenOrder(f, generators, 0);
      ASSERT_TRUE(b.ok()) << what;
      EXPECT_EQ(b->sbp.nextVar, n) << what;
      EXPECT_EQ(b->sbp.clauses.size(), 7u) << what;  // 18 edges - 12 vertices + 1
      size_t models = 0, kept = 0;
      for (uint64_t x = 0; x < (uint64_t{1} << n); ++x) {
        if (!extends(x, f.clauses, n, n)) continue;
        ++models;
        kept += extends(x, b->sbp.clauses, n, b->sbp.nextVar);
      }
      EXPECT_EQ(models, 128u) << what;
      EXPECT_EQ(kept, 1u) << what;
    }
  }
}

TEST(SymmetricInChosenOrder, KeepTheLeastOfEveryOrbit) {
  for (int32_t vars = 2; vars <= 10; ++vars) {
    for (uint64_t seed = 1; seed <= 12; ++seed) {
      families::SymmetricFormula s = families::symmetricFormula(vars, seed);
      std::vector<int32_t> ren = families::randomRenaming(vars, seed + 100);
      Formula f = toFormula(s.formula, ren);
      // The known generators, renamed like the formula.
      std::vector<LiteralMap> gens;
      for (const auto& g : s.generators) {
        LiteralMap map;
        for (int32_t v = 1; v <= vars; ++v) {
          Literal from = ren[static_cast<size_t>(v)], to = g.image[static_cast<size_t>(v)];
          to = to > 0 ? ren[static_cast<size_t>(to)] : -ren[static_cast<size_t>(-to)];
          map.pairs.emplace_back(from, to);
          map.pairs.emplace_back(-from, -to);
        }
        gens.push_back(std::move(map));
      }
      const std::string what = "symmetric " + std::to_string(vars) + " " + std::to_string(seed);
      checkSound(f, gens, what);
      checkSound(f, certifiedGenerators(f), what + " (bliss)");
    }
  }
}

}  // namespace
}  // namespace symbreak
