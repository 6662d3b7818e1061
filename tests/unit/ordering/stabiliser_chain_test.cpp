// The stabiliser chain on groups whose chains are known: every clause's
// witness is an element of the group that maps the base variable onto the
// clause's other literal and fixes every variable before it; the symmetric
// group's chain is complete from the fewest generators (the Schreier
// generators find the stabilisers); a phase flip gives a unit; a budget cut
// keeps every clause it gives sound. The small involutions derived from a
// few generators of large support are group elements, and lead the matrix
// search to the pigeonhole's matrix where the generators alone do not; so
// do the conjugates that reach a row of a grid no generator swaps.
#include "ordering/stabiliser_chain.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <set>
#include <string>
#include <vector>

#include "families/pigeonhole.hpp"
#include "ordering/chosen_order_breaking.hpp"
#include "ordering/generator_choice.hpp"
#include "ordering/row_interchangeability.hpp"

namespace symbreak {
namespace {

// A signed permutation of 1..n from its images of +1..+n.
Permutation fromImages(const std::vector<Literal>& images) {
  Permutation p;
  for (size_t v = 1; v < images.size(); ++v) {
    if (images[v] != static_cast<Literal>(v))
      p.entries.push_back({static_cast<int32_t>(v), images[v]});
  }
  return p;
}

std::vector<Literal> imagesOf(const Permutation& p, int32_t n) {
  std::vector<Literal> images(static_cast<size_t>(n) + 1, 0);
  for (int32_t v = 1; v <= n; ++v) images[static_cast<size_t>(v)] = p.imageOf(v);
  return images;
}

Permutation cycle(std::vector<int32_t> points, int32_t n) {
  std::vector<Literal> images(static_cast<size_t>(n) + 1);
  std::iota(images.begin(), images.end(), 0);
  for (size_t i = 0; i < points.size(); ++i)
    images[static_cast<size_t>(points[i])] = points[(i + 1) % points.size()];
  return fromImages(images);
}

// Every element of the group, as images, by closure (small groups only).
std::set<std::vector<Literal>> closure(const PermutationTable& generators, int32_t n) {
  std::set<std::vector<Literal>> group{imagesOf(Permutation{}, n)};
  std::vector<Permutation> frontier{Permutation{}};
  while (!frontier.empty()) {
    Permutation u = frontier.back();
    frontier.pop_back();
    for (const Permutation& g : generators) {
      Permutation v = compose(u, g);
      if (group.insert(imagesOf(v, n)).second) frontier.push_back(v);
    }
  }
  return group;
}

void expectWitnessed(const StabiliserChain& chain, const PermutationTable& generators, int32_t n,
                     const std::string& what) {
  const std::set<std::vector<Literal>> group = closure(generators, n);
  ASSERT_EQ(chain.witnesses.clauseNode.size(), chain.clauses.size()) << what;
  for (size_t k = 0; k < chain.clauses.size(); ++k) {
    const auto clause = chain.clauses[k];
    ASSERT_TRUE(clause.size() == 1 || clause.size() == 2) << what;
    const int32_t j = -clause[0];
    ASSERT_GT(j, 0) << what;
    const Literal y = clause.size() == 2 ? clause[1] : -j;
    const Permutation u = chain.witnesses.of(k);
    EXPECT_EQ(u.apply(j), y) << what << " clause " << k;
    for (int32_t v = 1; v < j; ++v) EXPECT_EQ(u.imageOf(v), v) << what << " clause " << k;
    EXPECT_TRUE(group.count(imagesOf(u, n)))
        << what << ": witness of clause " << k << " outside the group";
  }
}

// Keeping only the generators on the orbits' trees changes nothing the
// chain gives: the same clauses, each justified by the same witness, and
// the tree edges' generators whole.
void expectSameOnTrees(const StabiliserChain& all, const PermutationTable& generators,
                       uint64_t budget, int32_t n, const std::string& what) {
  const StabiliserChain trees = stabiliserChain(generators, budget, ChainGenerators::OnTrees);
  ASSERT_EQ(trees.clauses.size(), all.clauses.size()) << what;
  for (size_t k = 0; k < all.clauses.size(); ++k) {
    EXPECT_TRUE(std::ranges::equal(trees.clauses[k], all.clauses[k])) << what << " clause " << k;
    EXPECT_EQ(trees.witnesses.of(k), all.witnesses.of(k)) << what << " clause " << k;
  }
  EXPECT_EQ(trees.complete, all.complete) << what;
  EXPECT_EQ(trees.witnesses.generators.size(), all.witnesses.generators.size()) << what;
  expectWitnessed(trees, generators, n, what + " on trees");
}

TEST(StabiliserChain, SymmetricGroupFromTwoGeneratorsIsComplete) {
  // S_n from a transposition and an n-cycle: level i has the orbit {i..n}
  // under the stabiliser of 1..i-1, so n(n-1)/2 clauses (-i k), i < k.
  for (int32_t n : {3, 4, 5, 6}) {
    std::vector<int32_t> all(static_cast<size_t>(n));
    std::iota(all.begin(), all.end(), 1);
    const PermutationTable gens{cycle({1, 2}, n), cycle(all, n)};
    const StabiliserChain chain = stabiliserChain(gens);
    const std::string what = "S_" + std::to_string(n);
    EXPECT_TRUE(chain.complete) << what;
    std::set<std::pair<Literal, Literal>> clauses;
    for (size_t k = 0; k < chain.clauses.size(); ++k)
      clauses.insert({chain.clauses[k][0], chain.clauses[k][1]});
    std::set<std::pair<Literal, Literal>> expected;
    for (int32_t i = 1; i <= n; ++i)
      for (int32_t k = i + 1; k <= n; ++k) expected.insert({-i, k});
    EXPECT_EQ(clauses, expected) << what;
    EXPECT_EQ(chain.clauses.size(), expected.size()) << what << ": a clause twice";
    expectWitnessed(chain, gens, n, what);
    expectSameOnTrees(chain, gens, 0, n, what);
  }
}

struct GroupCase {
  const char* name;
  int32_t n;
  PermutationTable generators;
  size_t clauses;  // the whole chain's
};

class KnownChains : public testing::TestWithParam<GroupCase> {};

TEST_P(KnownChains, ClauseCountAndWitnesses) {
  const GroupCase& c = GetParam();
  const StabiliserChain chain = stabiliserChain(c.generators);
  EXPECT_EQ(chain.clauses.size(), c.clauses);
  expectWitnessed(chain, c.generators, c.n, c.name);
  expectSameOnTrees(chain, c.generators, 0, c.n, c.name);
}

INSTANTIATE_TEST_SUITE_P(
    Groups, KnownChains,
    testing::Values(
        // The 4-cycle (1 2 3 4) and the reflection (2 4): the dihedral group;
        // 1 goes anywhere, then the reflection fixing 1 sends 2 to 4.
        GroupCase{"dihedral_4", 4, {cycle({1, 2, 3, 4}, 4), cycle({2, 4}, 4)}, 3 + 1},
        // A cycle whose least point is not 1: no clause for 1.
        GroupCase{"cycle_from_3", 5, {cycle({3, 5, 4}, 5)}, 2},
        // Two disjoint swaps, each its own level.
        GroupCase{"two_swaps", 4, {cycle({1, 3}, 4), cycle({2, 4}, 4)}, 2},
        // 1 -> -1 alone: the unit (-1), nothing else for its level.
        GroupCase{"flip", 2, {fromImages({0, -1, 2})}, 1},
        // (1 -2)(2 1): +1 -> -2 -> -1, so x1 is false (one unit), then the
        // stabiliser of +1 is trivial.
        GroupCase{"signed_four_cycle", 2, {fromImages({0, -2, 1})}, 1},
        // Swapping 1 with 2 and, at once, 3 with 4: 4 stays free of a clause.
        GroupCase{"paired_swap", 4, {fromImages({0, 2, 1, 4, 3})}, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(StabiliserChain, BudgetCutKeepsWhatItGivesSound) {
  const int32_t n = 6;
  const PermutationTable gens{cycle({1, 2}, n), cycle({1, 2, 3, 4, 5, 6}, n)};
  for (uint64_t budget : {1, 5, 20, 60}) {
    const StabiliserChain chain = stabiliserChain(gens, budget);
    EXPECT_LT(chain.clauses.size(), 15u) << budget;
    EXPECT_FALSE(chain.complete) << budget;
    expectWitnessed(chain, gens, n, "budget " + std::to_string(budget));
    expectSameOnTrees(chain, gens, budget, n, "budget " + std::to_string(budget));
  }
}

// Pigeonhole 4/3 with two generators as Traces gives them: pigeons and
// holes turned together, and a swap of two pigeons with two holes.
struct BigGenerators {
  static constexpr int32_t kPigeons = 4, kHoles = 3;
  static Literal var(int32_t p, int32_t h) { return p * kHoles + h + 1; }
  static Permutation of(int32_t (*pigeon)(int32_t), int32_t (*hole)(int32_t)) {
    std::vector<Literal> images(kPigeons * kHoles + 1, 0);
    for (int32_t p = 0; p < kPigeons; ++p)
      for (int32_t h = 0; h < kHoles; ++h)
        images[static_cast<size_t>(var(p, h))] = var(pigeon(p), hole(h));
    return fromImages(images);
  }
  static PermutationTable table() {
    return {of([](int32_t p) { return (p + 1) % kPigeons; },
               [](int32_t h) { return (h + 1) % kHoles; }),
            of([](int32_t p) { return p < 2 ? 1 - p : p; },
               [](int32_t h) { return h < 2 ? 1 - h : h; })};
  }
};

TEST(SmallInvolutions, GroupElementsOfSmallerSupport) {
  const PermutationTable gens = BigGenerators::table();
  const PermutationTable small = smallInvolutions(gens);
  ASSERT_FALSE(small.empty());
  const int32_t n = BigGenerators::kPigeons * BigGenerators::kHoles;
  const std::set<std::vector<Literal>> group = closure(gens, n);
  for (const Permutation& p : small) {
    EXPECT_LT(p.entries.size(), 12u);
    EXPECT_TRUE(compose(p, p).entries.empty()) << "not an involution";
    EXPECT_TRUE(group.count(imagesOf(p, n))) << "outside the group";
  }
}

TEST(SmallInvolutions, LeadToTheMatrixOfBigGenerators) {
  const families::CnfFormula cnf =
      families::pigeonhole(BigGenerators::kPigeons, BigGenerators::kHoles);
  Formula f;
  f.varsNum = cnf.vars;
  for (const auto& clause : cnf.clauses) {
    for (int32_t lit : clause) {
      f.clauses.addLiteral(lit);
      f.occurrences.add(variableOf(lit));
    }
    f.clauses.closeClause();
  }
  std::vector<LiteralMap> certified;
  for (const Permutation& p : BigGenerators::table()) {
    LiteralMap map;
    for (const auto& e : p.entries)
      map.pairs.insert(map.pairs.end(), {{e.var, e.image}, {-e.var, -e.image}});
    certified.push_back(std::move(map));
  }
  Result<ChosenOrderBreaking> b = breakInChosenOrder(f, certified, 0);
  ASSERT_TRUE(b.ok());
  ASSERT_EQ(b->matrices.size(), 1u);
  EXPECT_EQ(b->matrices[0].rowCount() * b->matrices[0].columnCount(), 12u);
}

// A 4 x 4 grid, x(i, j) = 4i + j + 1, under the swaps of neighbouring
// columns up to column 2, every swap of neighbouring rows, and the
// transposition, as nauty gives the generators of a Latin square's group
// in some numberings: the column swaps alone make a matrix of columns 0-2
// (the row swaps and the transposition do not grow it: they map no column
// onto another one), and column 3 stays out. The transposition conjugates
// the swap of rows 2 and 3 into that of columns 2 and 3, which grows it to
// all four.
TEST(RowConjugates, ReachTheRowOfAGridNoGeneratorSwaps) {
  const int32_t n = 4;
  const auto grid = [&](auto cell) {
    std::vector<Literal> images(static_cast<size_t>(n * n) + 1, 0);
    for (int32_t i = 0; i < n; ++i)
      for (int32_t j = 0; j < n; ++j) {
        const auto [a, b] = cell(i, j);
        images[static_cast<size_t>(i * n + j + 1)] = a * n + b + 1;
      }
    return fromImages(images);
  };
  const auto swap = [](int32_t a, int32_t i) { return i == a ? a + 1 : i == a + 1 ? a : i; };
  const auto columns = [&](int32_t a) {
    return grid([&](int32_t i, int32_t j) { return std::pair{i, swap(a, j)}; });
  };
  const auto rows = [&](int32_t a) {
    return grid([&](int32_t i, int32_t j) { return std::pair{swap(a, i), j}; });
  };
  const PermutationTable table{
      columns(0), columns(1), rows(0),
      rows(1),    rows(2),    grid([](int32_t i, int32_t j) { return std::pair{j, i}; })};
  const MatrixSearch first = findMatrices(table, n * n);
  ASSERT_EQ(first.matrices.size(), 1u);
  ASSERT_EQ(first.matrices[0].rowCount(), 3u);
  const std::vector<MatrixCell> cells = matrixCells(first.matrices, n * n, false);
  const PermutationTable conjugates = rowConjugates(table, first.matrices, n * n);
  std::set<std::vector<Literal>> seen;
  for (const Permutation& p : table) seen.insert(imagesOf(p, n * n));
  for (const Permutation& c : conjugates) {
    EXPECT_TRUE(seen.insert(imagesOf(c, n * n)).second) << "twice, or a generator";
    EXPECT_TRUE(compose(c, c).entries.empty()) << "not an involution";
    // One whole row of the matrix, and as many literals outside it.
    std::set<uint32_t> rowsMoved;
    size_t in = 0;
    for (const auto& e : c.entries) {
      const MatrixCell cell = cells[static_cast<size_t>(e.var)];
      if (cell.matrix == -1) continue;
      ++in;
      rowsMoved.insert(cell.row);
    }
    EXPECT_EQ(rowsMoved.size(), 1u);
    EXPECT_EQ(in, static_cast<size_t>(n));
    EXPECT_EQ(c.entries.size(), 2 * in);
  }
  EXPECT_TRUE(std::any_of(conjugates.begin(), conjugates.end(), [&](const Permutation& c) {
    return imagesOf(c, n * n) == imagesOf(columns(2), n * n);
  })) << "no swap of columns 2 and 3";
  PermutationTable seeds = table;
  seeds.insert(seeds.end(), conjugates.begin(), conjugates.end());
  const MatrixSearch grown = findMatrices(seeds, n * n);
  ASSERT_EQ(grown.matrices.size(), 1u);
  EXPECT_EQ(grown.matrices[0].rowCount(), 4u);
  // Nothing to reach when the matrix holds every literal moved.
  EXPECT_TRUE(rowConjugates(table, grown.matrices, n * n).empty());
}

}  // namespace
}  // namespace symbreak
