// The components outside the singleton cells against the graph they come
// from: every vertex of a larger cell in exactly one component, and each
// component's edges exactly those the whole graph has among its vertices,
// whether it is a copy or, as the whole graph, reads the graph in place.
#include "partition/components.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <utility>
#include <vector>

#include "graph/exact_graph.hpp"
#include "support/test_formulas.hpp"

namespace symbreak {
namespace {

TEST(Components, EdgesAsTheWholeGraphHasThem) {
  const struct {
    const char* name;
    const char* cnf;
    size_t components;
    bool whole;  // the one component is the whole graph
  } cases[] = {
      // Pigeonhole 3 into 2: no vertex alone, one component.
      {"pigeonhole 3 in 2",
       "p cnf 6 9\n1 2 0\n3 4 0\n5 6 0\n-1 -3 0\n-1 -5 0\n-3 -5 0\n-2 -4 0\n-2 -6 0\n-4 -6 0\n", 1,
       true},
      // Two triangles of binary clauses, and a clause over both that only
      // one literal of each shares: that clause is alone in its cell.
      {"two triangles and a bridge",
       "p cnf 6 7\n1 2 0\n2 3 0\n1 3 0\n4 5 0\n5 6 0\n4 6 0\n1 4 -6 0\n", 0, false},
      // Two copies of the same clauses, nothing between them.
      {"two copies", "p cnf 4 2\n1 2 0\n3 4 0\n", 2, false},
  };
  for (const auto& c : cases) {
    const Formula formula = testing_support::formulaFrom(c.cnf);
    Result<ExactGraph> graph = buildExactGraph(formula);
    ASSERT_TRUE(graph.ok()) << c.name;
    const GraphView all = viewOf(graph.value());
    const EquitablePartition partition = refineEquitably(all);
    const std::vector<Component> components = componentsOutsideSingletons(all, partition);
    if (c.components > 0) {
      EXPECT_EQ(components.size(), c.components) << c.name;
    }
    std::vector<int> seen(static_cast<size_t>(all.vertexNum()), 0);
    for (const Component& component : components) {
      const GraphView view = component.view();
      ASSERT_EQ(view.vertexNum(), static_cast<int32_t>(component.vertices.size())) << c.name;
      const bool inPlace = view.neighbours.data() == all.neighbours.data();
      EXPECT_EQ(inPlace, c.whole) << c.name;
      for (int32_t u = 0; u < view.vertexNum(); ++u) {
        const int32_t g = component.vertices[static_cast<size_t>(u)];
        ++seen[static_cast<size_t>(g)];
        std::set<int32_t> expected, got;
        for (int32_t w : all.neighboursOf(g)) {
          if (!partition.alone(w)) expected.insert(w);
        }
        for (int32_t w : view.neighboursOf(u))
          got.insert(component.vertices[static_cast<size_t>(w)]);
        EXPECT_EQ(got, expected) << c.name << ", vertex " << g;
        EXPECT_EQ(component.cells[static_cast<size_t>(view.colours[u])], partition.cellOf[g])
            << c.name << ", vertex " << g;
      }
    }
    for (int32_t v = 0; v < all.vertexNum(); ++v) {
      EXPECT_EQ(seen[static_cast<size_t>(v)], partition.alone(v) ? 0 : 1)
          << c.name << ", vertex " << v;
    }
  }
}

}  // namespace
}  // namespace symbreak
