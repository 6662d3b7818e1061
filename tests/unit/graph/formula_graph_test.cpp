// The formula graph: vertex numbering, edge order, clause vertices for every
// clause that is not binary (the empty one included), and the refusal of
// graphs whose vertex numbers would not fit in 32 bits.
#include "graph/formula_graph.hpp"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "reading/dimacs_reader.hpp"

namespace symbreak {
namespace {

using Edges = std::vector<std::pair<int32_t, int32_t>>;

Formula parse(const std::string& text) {
  std::unique_ptr<ByteSource> source = stringSource(text);
  Result<Formula> formula = readClauses(*source, "f.cnf");
  EXPECT_TRUE(formula.ok()) << formula.error().text();
  return formula.ok() ? std::move(formula.value()) : Formula{};
}

Edges edgesOf(const FormulaGraph& graph) {
  Edges edges;
  for (size_t k = 0; k < graph.edges.from.size(); ++k) {
    edges.emplace_back(graph.edges.from[k], graph.edges.to[k]);
  }
  return edges;
}

struct GraphCase {
  const char* name;
  const char* cnf;
  Edges edges;
  int32_t clauseVertexNum;
};

class BuildsTheFormulaGraph : public testing::TestWithParam<GraphCase> {};

TEST_P(BuildsTheFormulaGraph, EdgesAndCounts) {
  const GraphCase& c = GetParam();
  const Formula formula = parse(c.cnf);
  Result<FormulaGraph> graph = buildGraph(formula);
  ASSERT_TRUE(graph.ok()) << graph.error().text();
  EXPECT_EQ(edgesOf(graph.value()), c.edges);
  EXPECT_EQ(graph->clauseVertexNum, c.clauseVertexNum);
  EXPECT_EQ(graph->varsNum, formula.varsNum);
  EXPECT_EQ(graph->literalVertexNum, 2 * formula.varsNum);
  EXPECT_EQ(graph->vertexNum(), 2 * formula.varsNum + c.clauseVertexNum);
  EXPECT_EQ(graph->edgeNum, static_cast<int64_t>(c.edges.size()));
  // Sized exactly in advance: the arrays never grew past what they hold.
  EXPECT_EQ(graph->edges.from.capacity(), c.edges.size());
  EXPECT_EQ(graph->edges.to.capacity(), c.edges.size());
}

INSTANTIATE_TEST_SUITE_P(
    Table, BuildsTheFormulaGraph,
    testing::Values(
        GraphCase{"worked_example",
                  "c example\np cnf 4 3\n1 -2 0\n-1 2 3 0\n-3 0\n",
                  {{1, 6}, {5, 9}, {2, 9}, {3, 9}, {7, 10}, {1, 5}, {2, 6}, {3, 7}, {4, 8}},
                  2},
        GraphCase{"unit_clause", "p cnf 3 1\n1 0\n", {{1, 7}, {1, 4}, {2, 5}, {3, 6}}, 1},
        GraphCase{
            "binary_keeps_file_order", "p cnf 3 1\n-3 2 0\n", {{6, 2}, {1, 4}, {2, 5}, {3, 6}}, 0},
        GraphCase{"tautology_repeats_the_variable_edge",
                  "p cnf 2 1\n1 -1 0\n",
                  {{1, 3}, {1, 3}, {2, 4}},
                  0},
        GraphCase{"binary_with_repeated_literal_is_a_loop",
                  "p cnf 2 1\n2 2 0\n",
                  {{2, 2}, {1, 3}, {2, 4}},
                  0},
        GraphCase{"long_clause_with_repeat",
                  "p cnf 2 1\n1 1 2 0\n",
                  {{1, 5}, {1, 5}, {2, 5}, {1, 3}, {2, 4}},
                  1},
        // A 0 where a clause would begin is an empty clause: a clause vertex
        // without edges, which still takes its number.
        GraphCase{"empty_clause_takes_a_vertex",
                  "p cnf 2 3\n1 0\n0\n-2 0\n",
                  {{1, 5}, {4, 7}, {1, 3}, {2, 4}},
                  3},
        GraphCase{"clause_vertices_skip_binary_clauses",
                  "p cnf 3 4\n1 2 3 0\n1 2 0\n-1 0\n-2 -3 0\n",
                  {{1, 7}, {2, 7}, {3, 7}, {1, 2}, {4, 8}, {5, 6}, {1, 4}, {2, 5}, {3, 6}},
                  2},
        GraphCase{"all_binary",
                  "p cnf 3 2\n1 2 0\n-2 3 0\n",
                  {{1, 2}, {5, 3}, {1, 4}, {2, 5}, {3, 6}},
                  0},
        GraphCase{"no_clauses_only_variable_edges", "p cnf 3 0\n", {{1, 4}, {2, 5}, {3, 6}}, 0},
        GraphCase{"empty_formula", "p cnf 0 0\n", {}, 0},
        GraphCase{"clause_count_of_problem_line_is_ignored",
                  "p cnf 2 9\n1 2 -1 0\n",
                  {{1, 5}, {2, 5}, {3, 5}, {1, 3}, {2, 4}},
                  1}),
    [](const auto& info) { return std::string(info.param.name); });

// Vertex numbers must stay within 32 bits; the check comes before anything
// is allocated, so these huge counts cost nothing.
TEST(BuildsTheFormulaGraph, RefusesMoreVerticesThanInt32Max) {
  // Each one vertex past INT32_MAX: 2^31 literal vertices, or 2^31 - 2 of
  // them and two empty clauses.
  for (const char* cnf : {"p cnf 1073741824 0\n", "p cnf 1073741823 0\n0\n0\n"}) {
    const Formula formula = parse(cnf);
    Result<FormulaGraph> graph = buildGraph(formula);
    ASSERT_FALSE(graph.ok()) << cnf;
    EXPECT_EQ(graph.error().file, "f.cnf");
    EXPECT_NE(graph.error().message.find("2147483648 vertices"), std::string::npos)
        << graph.error().text();
  }
}

}  // namespace
}  // namespace symbreak
