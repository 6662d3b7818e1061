// The exact graph on tiny formulas: vertex numbering, merging of duplicate
// literals and clauses, binary clauses as edges, colours of unused
// variables, and the CSR invariants on a range of formulas.
#include "graph/exact_graph.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <new>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "base/parallel.hpp"
#include "support/test_formulas.hpp"

namespace symbreak {
namespace {

using testing_support::formulaFrom;
using Edges = std::vector<std::pair<int, int>>;

ExactGraph build(const Formula& formula) {
  Result<ExactGraph> graph = buildExactGraph(formula);
  EXPECT_TRUE(graph.ok()) << graph.error().text();
  return graph.ok() ? std::move(graph.value()) : ExactGraph{};
}

Edges edgesOf(const ExactGraph& g) {
  Edges edges;
  for (int u = 0; u < g.vertexNum(); ++u) {
    for (int w : g.neighboursOf(u)) {
      if (u < w) edges.emplace_back(u, w);
    }
  }
  std::sort(edges.begin(), edges.end());
  return edges;
}

TEST(ExactGraphLayout, MergesDuplicatesAndNumbersVertices) {
  // {1,2,3} thrice (once with a repeated literal, once reordered), a binary
  // clause, a unit clause and a tautological binary clause.
  const ExactGraph g =
      build(formulaFrom("p cnf 3 6\n1 2 3 0\n-1 -2 0\n3 0\n1 2 3 3 0\n2 1 3 0\n-3 3 0\n"));
  ASSERT_EQ(g.varsNum, 3);
  EXPECT_EQ(g.clauseVertexNum, 2);  // {1,2,3} and {3}
  EXPECT_EQ(g.vertexNum(), 11);
  EXPECT_EQ(g.literalVertex(-2), 4);
  EXPECT_EQ(g.literalOf(4), -2);
  EXPECT_EQ(g.variableVertex(1), 8);
  const Edges expected = {{0, 6}, {0, 8},  {1, 6}, {1, 9}, {2, 5}, {2, 6},
                          {2, 7}, {2, 10}, {3, 4}, {3, 8}, {4, 9}, {5, 10}};
  EXPECT_EQ(edgesOf(g), expected);
  const std::vector<int32_t> colours = {0, 0, 0, 0, 0, 0, 1, 1, 2, 2, 2};
  EXPECT_EQ(g.colours, colours);
  EXPECT_EQ(g.colourNum, 3);
}

TEST(ExactGraphLayout, UnusedVariablesGetColoursOfTheirOwn) {
  // Variable 1 occurs only negatively (so it is used); 2 and 4 never occur.
  const ExactGraph g = build(formulaFrom("p cnf 4 1\n-1 3 0\n"));
  ASSERT_EQ(g.vertexNum(), 12);
  const std::vector<int32_t> literalColours(g.colours.begin(), g.colours.begin() + 8);
  EXPECT_EQ(literalColours, (std::vector<int32_t>{0, 3, 0, 4, 0, 3, 0, 4}));
  EXPECT_EQ(g.colourNum, 5);
  EXPECT_EQ(edgesOf(g),
            (Edges{{0, 8}, {1, 9}, {2, 4}, {2, 10}, {3, 11}, {4, 8}, {5, 9}, {6, 10}, {7, 11}}));
}

TEST(ExactGraphLayout, EmptyAndUnitClausesGetClauseVertices) {
  const ExactGraph g = build(formulaFrom("p cnf 2 3\n0\n2 0\n2 2 0\n"));
  EXPECT_EQ(g.clauseVertexNum, 2);
  EXPECT_EQ(g.neighboursOf(4).size(), 0u);  // the empty clause
  EXPECT_EQ(edgesOf(g), (Edges{{0, 6}, {1, 5}, {1, 7}, {2, 6}, {3, 7}}));
  EXPECT_EQ(g.colours[0], 3);  // variable 1 occurs nowhere
}

// The neighbour lists, order included, against a direct construction: the
// distinct clauses in order of first occurrence, every list filled from its
// end as they are read, the variable vertices last. The formulas mix
// duplicates, repeated literals, tautologies, unit, binary and empty
// clauses, unused variables and more variables than one literal bucket.
ExactGraph directGraph(const Formula& f) {
  const int32_t n = f.varsNum;
  std::vector<std::vector<int32_t>> sets;
  std::set<std::vector<int32_t>> seen;
  for (size_t i = 0; i < f.clauses.size(); ++i) {
    std::vector<int32_t> set;
    for (Literal lit : f.clauses[i]) set.push_back(lit > 0 ? lit - 1 : n - lit - 1);
    std::sort(set.begin(), set.end());
    set.erase(std::unique(set.begin(), set.end()), set.end());
    if (seen.insert(set).second) sets.push_back(set);
  }
  int32_t clauseVertices = 0;
  for (const auto& set : sets) clauseVertices += set.size() != 2;
  std::vector<std::vector<int32_t>> lists(static_cast<size_t>(3 * n + clauseVertices));
  int32_t c = 2 * n;
  for (const auto& set : sets) {
    if (set.size() == 2) {
      lists[set[0]].push_back(set[1]);
      lists[set[1]].push_back(set[0]);
      continue;
    }
    for (int32_t v : set) {
      lists[v].push_back(c);
      lists[c].push_back(v);
    }
    ++c;
  }
  for (int32_t var = 1; var <= n; ++var) {
    for (int32_t lit : {var - 1, n + var - 1}) {
      lists[lit].push_back(c + var - 1);
      lists[c + var - 1].push_back(lit);
    }
  }
  ExactGraph g;
  g.offsets.push_back(0);
  for (auto& list : lists) {
    g.neighbours.insert(g.neighbours.end(), list.rbegin(), list.rend());
    g.offsets.push_back(static_cast<uint32_t>(g.neighbours.size()));
  }
  return g;
}

std::string mixedFormula(int32_t vars, int32_t clauses, uint32_t seed) {
  std::string text = "p cnf " + std::to_string(vars) + " " + std::to_string(clauses) + "\n";
  uint32_t x = seed;
  const auto next = [&x] { return x = x * 1664525u + 1013904223u, x >> 8; };
  std::vector<std::string> earlier;
  for (int32_t i = 0; i < clauses; ++i) {
    std::string clause;
    if (!earlier.empty() && next() % 7 == 0) {
      clause = earlier[next() % earlier.size()];  // a duplicate
    } else {
      const uint32_t size = next() % 6;  // 0 .. 5 literals
      for (uint32_t k = 0; k < size; ++k) {
        // Every third variable is left unused.
        int32_t var = static_cast<int32_t>(next() % static_cast<uint32_t>(vars)) + 1;
        if (var % 3 == 0) var = var == vars ? 1 : var + 1;
        clause += std::to_string(next() % 2 ? var : -var) + " ";
        if (next() % 9 == 0) clause += std::to_string(-var) + " ";  // tautology or repeat
      }
      earlier.push_back(clause);
    }
    text += clause + "0\n";
  }
  return text;
}

// With any number of threads: clauses are taken in stretches of at least
// 65536 a thread, so the largest formula is cut into three or more, with
// duplicates of clauses in other stretches.
TEST(ExactGraphLayout, ListsInTheOrderOfADirectConstruction) {
  for (auto [vars, clauses, seed] :
       {std::tuple{5, 40, 1u}, std::tuple{3000, 9000, 2u}, std::tuple{2100, 400, 3u},
        std::tuple{1, 6, 4u}, std::tuple{30000, 200000, 5u}}) {
    const Formula f = formulaFrom(mixedFormula(vars, clauses, seed));
    const ExactGraph direct = directGraph(f);
    for (int threads : {1, 3, 8}) {
      Result<ExactGraph> g = buildExactGraph(f, threads);
      ASSERT_TRUE(g.ok());
      EXPECT_EQ(g->offsets, direct.offsets) << vars << " variables, " << threads << " threads";
      EXPECT_EQ(g->neighbours, direct.neighbours)
          << vars << " variables, " << threads << " threads";
    }
  }
}

// The stretches cover the range in order, one a worker; a worker's
// exception reaches the caller after all have ended.
TEST(Stretches, CoverTheRangeInOrderAndPassExceptionsOn) {
  for (auto [begin, end, workers] : {std::tuple{0u, 0u, 1}, std::tuple{5u, 6u, 1},
                                     std::tuple{3u, 103u, 4}, std::tuple{0u, 7u, 7}}) {
    std::vector<std::pair<size_t, size_t>> got(static_cast<size_t>(workers));
    forEachStretch(begin, end, workers, [&](size_t first, size_t last, int w) {
      got[static_cast<size_t>(w)] = {first, last};
    });
    EXPECT_EQ(got.front().first, begin);
    EXPECT_EQ(got.back().second, end);
    for (size_t w = 0; w + 1 < got.size(); ++w) EXPECT_EQ(got[w].second, got[w + 1].first);
  }
  std::vector<int> ran(4, 0);
  EXPECT_THROW(forEachStretch(0, 400, 4,
                              [&](size_t, size_t, int w) {
                                ran[static_cast<size_t>(w)] = 1;
                                if (w == 2) throw std::bad_alloc();
                              }),
               std::bad_alloc);
  EXPECT_EQ(ran, (std::vector<int>{1, 1, 1, 1}));
}

TEST(ExactGraphLayout, RefusesGraphsBeyondInt32Vertices) {
  Result<ExactGraph> g = buildExactGraph(formulaFrom("p cnf 2147483647 0\n"));
  ASSERT_FALSE(g.ok());
  EXPECT_NE(g.error().message.find("vertices"), std::string::npos) << g.error().message;
}

TEST(ExactGraphLayout, RefusesLiteralsOutsideTheVariableRange) {
  Formula f;
  f.varsNum = 2;
  const Literal clause[] = {1, -3};
  f.clauses.addClause(clause);
  EXPECT_FALSE(buildExactGraph(f).ok());
}

// Simple, undirected, consistent CSR; variable vertices of degree 2 joined
// to their own literals; colour classes by vertex kind.
class ExactGraphInvariants : public testing::TestWithParam<const char*> {};

TEST_P(ExactGraphInvariants, SimpleSymmetricCsr) {
  const Formula f = formulaFrom(GetParam());
  const ExactGraph g = build(f);
  ASSERT_EQ(g.offsets.size(), static_cast<size_t>(g.vertexNum()) + 1);
  EXPECT_EQ(g.offsets.back(), g.neighbours.size());
  for (int u = 0; u < g.vertexNum(); ++u) {
    ASSERT_LE(g.offsets[u], g.offsets[u + 1]);
    std::vector<int> list(g.neighboursOf(u).begin(), g.neighboursOf(u).end());
    std::sort(list.begin(), list.end());
    EXPECT_EQ(std::adjacent_find(list.begin(), list.end()), list.end())
        << "duplicate edge at " << u;
    for (int w : list) {
      ASSERT_TRUE(w >= 0 && w < g.vertexNum());
      EXPECT_NE(w, u) << "loop";
      auto back = g.neighboursOf(w);
      EXPECT_NE(std::find(back.begin(), back.end(), u), back.end()) << u << "-" << w << " one-way";
    }
  }
  for (int var = 1; var <= g.varsNum; ++var) {
    std::vector<int> list(g.neighboursOf(g.variableVertex(var)).begin(),
                          g.neighboursOf(g.variableVertex(var)).end());
    std::sort(list.begin(), list.end());
    EXPECT_EQ(list, (std::vector<int>{g.literalVertex(var), g.literalVertex(-var)}));
    EXPECT_EQ(g.colours[g.variableVertex(var)], ExactGraph::kVariableColour);
  }
  for (int k = 0; k < g.clauseVertexNum; ++k) {
    EXPECT_EQ(g.colours[g.clauseVertex(k)], ExactGraph::kClauseColour);
  }
}

INSTANTIATE_TEST_SUITE_P(engine, ExactGraphInvariants,
                         testing::Values("p cnf 0 0\n", "p cnf 3 0\n", "p cnf 1 1\n0\n",
                                         "p cnf 2 4\n1 -1 0\n-1 1 0\n1 1 0\n1 1 -1 0\n",
                                         "p cnf 3 3\n-1 2 0\n-2 3 0\n-3 1 0\n",
                                         "@pigeonhole_4_3.cnf", "@clique_colouring_4_3_2.cnf"));

}  // namespace
}  // namespace symbreak
