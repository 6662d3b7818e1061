// The GAP expression, byte for byte: both worked examples, the formulas
// whose first or last colour class is empty (and so left out, since GRAPE
// refuses empty classes), the empty clause, numbers of every length, and the
// same text whatever sizes of blocks the input arrives in.
#include "graph/gap_expression.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "capture_output.hpp"
#include "graph/formula_graph.hpp"
#include "reading/dimacs_reader.hpp"

namespace symbreak {
namespace {

std::string expressionOf(ByteSource& source) {
  Result<Formula> formula = readClauses(source, "f.cnf");
  if (!formula) return "read error: " + formula.error().text();
  Result<FormulaGraph> graph = buildGraph(formula.value());
  if (!graph) return "graph error: " + graph.error().text();
  vertiform_test::CapturedOutput out;
  writeGapExpression(formula.value(), graph.value(), out.buffer());
  return out.text();
}

std::string expressionOf(const std::string& cnf) {
  std::unique_ptr<ByteSource> source = stringSource(cnf);
  return expressionOf(*source);
}

struct GoldenCase {
  const char* name;
  const char* cnf;
  const char* expression;
};

class WritesTheGapExpression : public testing::TestWithParam<GoldenCase> {};

TEST_P(WritesTheGapExpression, ByteExact) {
  EXPECT_EQ(expressionOf(GetParam().cnf), GetParam().expression);
}

INSTANTIATE_TEST_SUITE_P(
    Golden, WritesTheGapExpression,
    testing::Values(
        GoldenCase{"worked_example_four_variables",
                   "c example\np cnf 4 3\n1 -2 0\n-1 2 3 0\n-3 0\n",
                   "AutGroupGraph(UnderlyingGraph(EdgeOrbitsGraph( Group(()), "
                   "[[1,6],[5,9],[2,9],[3,9],[7,10],[1,5],[2,6],[3,7],[4,8]], 10)), "
                   "[[1,2,3,5,6,7],[4,8],[9,10]]);\n"},
        GoldenCase{"worked_example_three_variables", "p cnf 3 2\n1 2 0\n-1 -2 3 0\n",
                   "AutGroupGraph(UnderlyingGraph(EdgeOrbitsGraph( Group(()), "
                   "[[1,2],[4,7],[5,7],[3,7],[1,4],[2,5],[3,6]], 7)), [[1,2,3,4,5,6],[7]]);\n"},
        GoldenCase{"no_variables_no_classes", "p cnf 0 0\n",
                   "AutGroupGraph(UnderlyingGraph(EdgeOrbitsGraph( Group(()), [], 0)), []);\n"},
        GoldenCase{"no_clauses_only_pairs", "p cnf 3 0\n",
                   "AutGroupGraph(UnderlyingGraph(EdgeOrbitsGraph( Group(()), "
                   "[[1,4],[2,5],[3,6]], 6)), [[1,4],[2,5],[3,6]]);\n"},
        GoldenCase{"all_binary_no_clause_class", "p cnf 3 2\n1 2 0\n-2 3 0\n",
                   "AutGroupGraph(UnderlyingGraph(EdgeOrbitsGraph( Group(()), "
                   "[[1,2],[5,3],[1,4],[2,5],[3,6]], 6)), [[1,2,3,4,5,6]]);\n"},
        GoldenCase{"unit_clause", "p cnf 3 1\n1 0\n",
                   "AutGroupGraph(UnderlyingGraph(EdgeOrbitsGraph( Group(()), "
                   "[[1,7],[1,4],[2,5],[3,6]], 7)), [[1,4],[2,5],[3,6],[7]]);\n"},
        // Only empty clauses: no variable occurs, yet there are clause vertices.
        GoldenCase{"empty_clauses_only", "p cnf 1 2\n0\n0\n",
                   "AutGroupGraph(UnderlyingGraph(EdgeOrbitsGraph( Group(()), "
                   "[[1,2]], 4)), [[1,2],[3,4]]);\n"},
        // Occurring variables are not contiguous: the first class lists the
        // positive vertices of 2 and 4, then their negative ones.
        GoldenCase{"gaps_between_occurring_variables", "p cnf 5 1\n-4 2 0\n",
                   "AutGroupGraph(UnderlyingGraph(EdgeOrbitsGraph( Group(()), "
                   "[[9,2],[1,6],[2,7],[3,8],[4,9],[5,10]], 10)), "
                   "[[2,4,7,9],[1,6],[3,8],[5,10]]);\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// Large vertex numbers: nine and ten digits, repeated targets across the
// eight-digit boundary (the writer reuses the text of a repeated target).
TEST(WritesTheGapExpression, NumbersOfEveryLength) {
  Formula formula;
  FormulaGraph graph;
  const std::pair<int32_t, int32_t> edges[] = {{5, 2147483647},
                                               {7, 2147483647},
                                               {99999999, 100000000},
                                               {100000000, 100000000},
                                               {100000000, 99999999},
                                               {1, 99999999},
                                               {10, 9},
                                               {1000000000, 999999999},
                                               {999999999, 1000000000}};
  for (auto [from, to] : edges) {
    graph.edges.from.push_back(from);
    graph.edges.to.push_back(to);
  }
  graph.edgeNum = std::size(edges);
  vertiform_test::CapturedOutput out;
  writeGapExpression(formula, graph, out.buffer());
  EXPECT_EQ(out.text(),
            "AutGroupGraph(UnderlyingGraph(EdgeOrbitsGraph( Group(()), "
            "[[5,2147483647],[7,2147483647],[99999999,100000000],[100000000,100000000],"
            "[100000000,99999999],[1,99999999],[10,9],[1000000000,999999999],"
            "[999999999,1000000000]], 0)), []);\n");
}

// A source that hands out its text a few bytes at a time, so that numbers,
// line ends and comment lines straddle the reader's refills.
class TrickleSource : public ByteSource {
 public:
  TrickleSource(std::string text, size_t step) : text_(std::move(text)), step_(step) {}
  Result<size_t> read(char* buffer, size_t capacity) override {
    const size_t n = std::min({capacity, step_, text_.size() - at_});
    std::memcpy(buffer, text_.data() + at_, n);
    at_ += n;
    return n;
  }

 private:
  std::string text_;
  size_t step_;
  size_t at_ = 0;
};

TEST(WritesTheGapExpression, SameTextWhateverTheReadSizes) {
  std::string cnf = "c a formula with long and short numbers\np cnf 120000 0\n";
  for (int i = 1; i <= 400; ++i) {
    cnf += std::to_string(-(i * 283 % 120000 + 1)) + " " + std::to_string(i) + (i % 3 ? " " : "\n");
    cnf += std::to_string(i * 7919 % 120000 + 1) + " 0" + (i % 5 ? " " : "\nc note 1 2\n");
  }
  const std::string whole = expressionOf(cnf);
  ASSERT_EQ(whole.rfind("AutGroupGraph(", 0), 0u) << whole.substr(0, 200);
  for (size_t step : {1, 2, 3, 7, 64}) {
    TrickleSource source(cnf, step);
    EXPECT_EQ(expressionOf(source), whole) << "read " << step << " bytes at a time";
  }
}

}  // namespace
}  // namespace symbreak
