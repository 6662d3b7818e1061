// Clique vertices: which sets of literals become one vertex (isolated
// cliques of four or more, nothing else), the edges the new graph keeps,
// and that bliss finds the same group on both graphs, each generator of the
// new one an automorphism of the old on its vertices.
#include "partition/clique_vertices.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <utility>
#include <vector>

#include "engines/engine_run.hpp"
#include "families/latin.hpp"
#include "graph/exact_graph.hpp"
#include "partition/components.hpp"
#include "support/family_formula.hpp"

namespace symbreak {
namespace {

using Edge = std::pair<int32_t, int32_t>;
using Sets = std::set<std::set<int32_t>>;

ColouredGraph graphOf(int32_t n, const std::vector<Edge>& edges) {
  std::vector<std::vector<int32_t>> near(static_cast<size_t>(n));
  for (auto [a, b] : edges) {
    near[static_cast<size_t>(a)].push_back(b);
    near[static_cast<size_t>(b)].push_back(a);
  }
  ColouredGraph g;
  g.colourNum = 1;
  g.colours.assign(static_cast<size_t>(n), 0);
  for (const auto& list : near) {
    g.neighbours.insert(g.neighbours.end(), list.begin(), list.end());
    g.offsets.push_back(static_cast<uint32_t>(g.neighbours.size()));
  }
  return g;
}

std::vector<Edge> clique(std::initializer_list<int32_t> members) {
  std::vector<Edge> edges;
  for (auto a = members.begin(); a != members.end(); ++a) {
    for (auto b = a + 1; b != members.end(); ++b) edges.emplace_back(*a, *b);
  }
  return edges;
}

std::vector<Edge> joined(std::vector<std::vector<Edge>> parts) {
  std::vector<Edge> all;
  for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

std::set<Edge> edgeSetOf(const GraphView& g, int32_t below) {
  std::set<Edge> edges;
  for (int32_t u = 0; u < below; ++u) {
    for (int32_t w : g.neighboursOf(u)) {
      if (u < w && w < below) edges.emplace(u, w);
    }
  }
  return edges;
}

TEST(CliqueVertices, IsolatedCliquesOfFourOrMoreAlone) {
  const struct {
    const char* name;
    int32_t n;
    std::vector<Edge> edges;
    std::vector<int32_t> notLiteral;
    Sets cliques;  // empty: no new graph
  } cases[] = {
      {"a clique of five", 5, clique({0, 1, 2, 3, 4}), {}, {{0, 1, 2, 3, 4}}},
      // A clause vertex joined to every member is no literal: it meets
      // them all and leaves the clique isolated.
      {"with a clause over it",
       6,
       joined({clique({0, 1, 2, 3, 4}), {{5, 0}, {5, 1}, {5, 2}, {5, 3}, {5, 4}}}),
       {5},
       {{0, 1, 2, 3, 4}}},
      {"two sharing a literal",
       7,
       joined({clique({0, 1, 2, 3}), clique({3, 4, 5, 6})}),
       {},
       {{0, 1, 2, 3}, {3, 4, 5, 6}}},
      // Each outside literal in a binary clause with one member only.
      {"with pendant binary clauses",
       6,
       joined({clique({0, 1, 2, 3}), {{4, 0}, {5, 1}}}),
       {},
       {{0, 1, 2, 3}}},
      {"an outside literal meeting two",
       5,
       joined({clique({0, 1, 2, 3}), {{4, 0}, {4, 1}}}),
       {},
       {}},
      {"a clique of four less an edge", 4, {{0, 1}, {0, 2}, {0, 3}, {1, 2}, {1, 3}}, {}, {}},
      {"a triangle", 3, clique({0, 1, 2}), {}, {}},
      {"clause vertices", 4, clique({0, 1, 2, 3}), {0, 1, 2, 3}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const ColouredGraph g = graphOf(c.n, c.edges);
    std::vector<char> literal(static_cast<size_t>(c.n), 1);
    for (int32_t u : c.notLiteral) literal[static_cast<size_t>(u)] = 0;
    const std::optional<ColouredGraph> out = withCliqueVertices(g.view(), literal, 1.0);
    if (c.cliques.empty()) {
      EXPECT_FALSE(out.has_value());
      continue;
    }
    ASSERT_TRUE(out.has_value());
    const GraphView v = out->view();
    ASSERT_EQ(v.vertexNum(), c.n + static_cast<int32_t>(c.cliques.size()));
    Sets got;
    for (int32_t x = c.n; x < v.vertexNum(); ++x) {
      EXPECT_EQ(v.colours[x], 1);
      const auto near = v.neighboursOf(x);
      got.emplace(near.begin(), near.end());
    }
    EXPECT_EQ(got, c.cliques);
    EXPECT_EQ(v.colourNum, 2);
    // The old edges: all but those inside a clique; each member joined to its clique vertex.
    std::set<Edge> expected = edgeSetOf(g.view(), c.n);
    for (const auto& members : c.cliques) {
      for (int32_t a : members) {
        for (int32_t b : members) expected.erase({a, b});
      }
    }
    EXPECT_EQ(edgeSetOf(v, c.n), expected);
    for (int32_t x = c.n; x < v.vertexNum(); ++x) {
      for (int32_t m : v.neighboursOf(x)) {
        const auto near = v.neighboursOf(m);
        EXPECT_EQ(std::count(near.begin(), near.end(), x), 1) << "member " << m;
      }
    }
  }
}

TEST(CliqueVertices, NothingWhereTheCliquesHoldFewEdges) {
  // One clique of four (6 edges, 4 kept) among 20 other edges.
  std::vector<Edge> edges = clique({0, 1, 2, 3});
  for (int32_t i = 0; i < 20; ++i) edges.emplace_back(4 + i, 5 + i);
  const ColouredGraph g = graphOf(25, edges);
  const std::vector<char> literal(25, 1);
  EXPECT_FALSE(withCliqueVertices(g.view(), literal).has_value());
  EXPECT_TRUE(withCliqueVertices(g.view(), literal, 1.0).has_value());
}

// Latin squares with and without givens: each cell, row and column's
// at-most-one clauses an isolated clique of the exact graph.
TEST(CliqueVertices, SameAutomorphismsAsTheGraph) {
  for (auto [order, givens] : {std::pair{4, 0}, {5, 2}, {6, 3}, {9, 4}}) {
    SCOPED_TRACE("order " + std::to_string(order) + ", givens " + std::to_string(givens));
    const Formula f = testing_support::formulaOf(families::latinSquare(order, givens, 3));
    Result<ExactGraph> exact = buildExactGraph(f);
    ASSERT_TRUE(exact.ok());
    const GraphView old = viewOf(exact.value());
    std::vector<char> literal(static_cast<size_t>(old.vertexNum()), 0);
    for (int32_t u = 0; u < exact->literalVertexNum(); ++u) literal[static_cast<size_t>(u)] = 1;
    const std::optional<ColouredGraph> withCliques = withCliqueVertices(old, literal, 1.0);
    ASSERT_TRUE(withCliques.has_value());
    // Three lines through each of the order^2 cells' symbols: 3 order^2 cliques.
    EXPECT_EQ(withCliques->vertexNum(), old.vertexNum() + 3 * order * order);
    const std::set<Edge> oldEdges = edgeSetOf(old, old.vertexNum());
    int generators = 0;
    const EngineRun before = runBliss(old, [](const int32_t*) {});
    const EngineRun after = runBliss(
        withCliques->view(),
        [&](const int32_t* perm) {
          ++generators;
          for (auto [a, b] : oldEdges) {
            ASSERT_LT(perm[a], old.vertexNum());
            const Edge image = std::minmax(perm[a], perm[b]);
            ASSERT_TRUE(oldEdges.count(image)) << a << "-" << b;
            ASSERT_EQ(old.colours[perm[a]], old.colours[a]);
          }
        },
        BlissCell::FirstSmallest);
    EXPECT_GT(generators, 0);
    EXPECT_EQ(after.size.text, before.size.text);
  }
}

}  // namespace
}  // namespace symbreak
