// Finding variables indexed by pairs: the edge variables of K_m under the
// vertex transpositions, renumbered and sign-flipped, are read back as a
// labelling of the same stars; groups on orbits of the same sizes that are
// no pair structure (the symmetric group on points, a cycle) are not; a
// Ramsey formula with its colour swap is found by its variables and signed
// from its clauses, and broken with the vertex swaps' chains first.
#include "ordering/pair_structure.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <set>
#include <string>

#include "families/ramsey.hpp"
#include "families/renumber.hpp"
#include "ordering/chosen_order_breaking.hpp"
#include "symbreak/breaking.hpp"

namespace symbreak {
namespace {

// ren[v]: the literal +v becomes.
Literal renamed(const std::vector<int32_t>& ren, Literal lit) {
  return lit > 0 ? ren[static_cast<size_t>(lit)] : -ren[static_cast<size_t>(-lit)];
}

// The transposition of vertices a and b of K_m on edge variables, renamed.
Permutation vertexTransposition(int32_t m, int32_t a, int32_t b, const std::vector<int32_t>& ren) {
  Permutation p;
  for (int32_t i = 0; i < m; ++i)
    for (int32_t j = i + 1; j < m; ++j) {
      auto map = [&](int32_t v) { return v == a ? b : v == b ? a : v; };
      const int32_t x = map(i), y = map(j);
      const Literal from = renamed(ren, families::edgeVariable(m, i, j));
      const Literal to = renamed(ren, families::edgeVariable(m, std::min(x, y), std::max(x, y)));
      if (from == to) continue;
      p.entries.push_back(from > 0 ? Permutation::Entry{from, to} : Permutation::Entry{-from, -to});
    }
  std::sort(p.entries.begin(), p.entries.end(),
            [](const auto& l, const auto& r) { return l.var < r.var; });
  return p;
}

TEST(PairStructure, EdgesOfACompleteGraphReadBackAsItsStars) {
  for (int32_t m : {5, 6, 7, 9}) {
    for (uint64_t seed : {0u, 1u, 2u}) {
      const int32_t n = m * (m - 1) / 2;
      std::vector<int32_t> ren(static_cast<size_t>(n) + 1);
      std::iota(ren.begin(), ren.end(), 0);
      if (seed != 0) ren = families::randomRenaming(n, seed);
      // S_m from (0 1) and (0 1 ... m-1) as transpositions (0 k).
      PermutationTable gens;
      for (int32_t k = 1; k < m; ++k) gens.push_back(vertexTransposition(m, 0, k, ren));
      const std::string what = "K_" + std::to_string(m) + " seed " + std::to_string(seed);
      const std::vector<PairStructure> found = findPairStructures(gens, n);
      ASSERT_EQ(found.size(), 1u) << what;
      const PairStructure& s = found[0];
      EXPECT_EQ(s.vertices, m) << what;
      EXPECT_TRUE(s.oriented) << what;
      // Every found star is a true star, literals with their signs (or
      // all of them negated: the orbit of the negations is a structure too).
      std::set<std::set<Literal>> stars;
      for (int32_t v = 0; v < m; ++v) {
        std::set<Literal> star;
        for (int32_t w = 0; w < m; ++w)
          if (w != v)
            star.insert(renamed(ren, families::edgeVariable(m, std::min(v, w), std::max(v, w))));
        stars.insert(star);
        std::set<Literal> negated;
        for (Literal l : star) negated.insert(-l);
        stars.insert(negated);
      }
      for (int32_t a = 0; a < m; ++a) {
        std::set<Literal> star;
        for (int32_t c = 0; c < m; ++c)
          if (c != a) star.insert(s.pair(a, c));
        EXPECT_TRUE(stars.count(star)) << what << ": vertex " << a;
      }
    }
  }
}

Permutation cycleOf(const std::vector<int32_t>& points) {
  Permutation p;
  for (size_t i = 0; i < points.size(); ++i)
    p.entries.push_back({points[i], points[(i + 1) % points.size()]});
  std::sort(p.entries.begin(), p.entries.end(),
            [](const auto& l, const auto& r) { return l.var < r.var; });
  return p;
}

TEST(PairStructure, OrbitsOfTriangularSizeThatAreNoPairs) {
  std::vector<int32_t> all(10);
  std::iota(all.begin(), all.end(), 1);
  // The symmetric group on 10 points: its one orbital is "different".
  EXPECT_TRUE(findPairStructures({cycleOf({1, 2}), cycleOf(all)}, 10).empty());
  // A 10-cycle: orbitals of 1 or 2 partners, none of 6.
  EXPECT_TRUE(findPairStructures({cycleOf(all)}, 10).empty());
  // S_5 x S_2 on a 5 x 2 grid (10 cells): not the triangular graph.
  PermutationTable swaps;
  for (int32_t r = 0; r + 1 < 5; ++r) {
    Permutation p;
    p.entries = {{1 + 2 * r, 3 + 2 * r},
                 {2 + 2 * r, 4 + 2 * r},
                 {3 + 2 * r, 1 + 2 * r},
                 {4 + 2 * r, 2 + 2 * r}};
    std::sort(p.entries.begin(), p.entries.end(),
              [](const auto& l, const auto& r2) { return l.var < r2.var; });
    swaps.push_back(p);
  }
  Permutation columns;
  for (int32_t r = 0; r < 5; ++r) {
    columns.entries.push_back({1 + 2 * r, 2 + 2 * r});
    columns.entries.push_back({2 + 2 * r, 1 + 2 * r});
  }
  swaps.push_back(columns);
  EXPECT_TRUE(findPairStructures(swaps, 10).empty());
}

Formula toFormula(const families::CnfFormula& cnf, const std::vector<int32_t>& ren) {
  Formula f;
  f.varsNum = cnf.vars;
  for (const auto& clause : cnf.clauses) {
    for (int32_t lit : clause) {
      const Literal r = renamed(ren, lit);
      f.clauses.addLiteral(r);
      f.occurrences.add(variableOf(r));
    }
    f.clauses.closeClause();
  }
  return f;
}

// The vertex swaps are checked against the clauses: a Ramsey formula less
// one of its triangles has the structure in its orbits' shape no more.
TEST(PairStructure, KeptOnlyWhereTheVertexSwapsCertify) {
  const int32_t m = 6;
  std::vector<int32_t> id(16);
  std::iota(id.begin(), id.end(), 0);
  PermutationTable gens;
  for (int32_t k = 1; k < m; ++k) gens.push_back(vertexTransposition(m, 0, k, id));
  families::CnfFormula cnf = families::ramsey(3, 4, m);
  EXPECT_EQ(certifyPairStructures(toFormula(cnf, id), findPairStructures(gens, 15)).size(), 1u);
  cnf.clauses.erase(cnf.clauses.begin() + 3);
  EXPECT_TRUE(certifyPairStructures(toFormula(cnf, id), findPairStructures(gens, 15)).empty());
}

// R(3,3) on 6 vertices: swapping the colours negates every edge, so the
// orbit of a literal holds its negation; the structure is found by the
// variables, signed from the clauses, and its swaps certify. The added
// clauses do not depend on the numbering.
TEST(PairStructure, RamseyWithTheColourSwapIsFoundAndSigned) {
  size_t clauses = 0;
  for (uint64_t seed : {0u, 1u, 2u, 3u}) {
    const families::CnfFormula cnf = families::ramsey(3, 3, 6);
    std::vector<int32_t> ren(static_cast<size_t>(cnf.vars) + 1);
    std::iota(ren.begin(), ren.end(), 0);
    if (seed != 0) ren = families::randomRenaming(cnf.vars, seed);
    const Formula f = toFormula(cnf, ren);
    Options options;
    Result<Breaking> b = breakSymmetries(f, options);
    ASSERT_TRUE(b.ok()) << b.error().text();
    Result<ChosenOrderBreaking> chosen = breakInChosenOrder(f, b->generators, 0);
    ASSERT_TRUE(chosen.ok());
    ASSERT_EQ(chosen->pairs.size(), 1u) << "seed " << seed;
    EXPECT_EQ(chosen->pairs[0].vertices, 6);
    EXPECT_GT(chosen->pairClauses, 0u);
    if (seed == 0) clauses = chosen->sbp.clauses.size();
    EXPECT_EQ(chosen->sbp.clauses.size(), clauses) << "seed " << seed;
  }
}

}  // namespace
}  // namespace symbreak
