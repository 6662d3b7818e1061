// Building the formula graph's edge list in one pass over the clauses, into
// arrays sized exactly beforehand from the clause lengths.
#include "graph/formula_graph.hpp"

#include <limits>
#include <span>
#include <string>

namespace symbreak {

Result<FormulaGraph> buildGraph(const Formula& formula) {
  const ClauseList& clauses = formula.clauses;
  const int32_t n = formula.varsNum;

  // A binary clause gives one edge, any other clause one edge per literal
  // and a clause vertex.
  uint64_t binaryClauses = 0;
  for (size_t i = 0; i < clauses.size(); ++i) binaryClauses += clauses[i].size() == 2;
  const uint64_t clauseVertices = clauses.size() - binaryClauses;
  const uint64_t vertices = 2 * static_cast<uint64_t>(n) + clauseVertices;
  if (vertices > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) {
    return Error{formula.name, 0,
                 "the graph would have " + std::to_string(vertices) +
                     " vertices (2 per variable plus 1 per clause that is not binary), more than "
                     "the 2147483647 that vertex numbers allow"};
  }
  const uint64_t edgeCount = clauses.literalCount() - binaryClauses + static_cast<uint64_t>(n);

  FormulaGraph graph;
  graph.varsNum = n;
  graph.literalVertexNum = 2 * n;
  graph.clauseVertexNum = static_cast<int32_t>(clauseVertices);
  graph.edgeNum = static_cast<int64_t>(edgeCount);
  std::vector<int32_t>& from = graph.edges.from;
  std::vector<int32_t>& to = graph.edges.to;
  from.reserve(edgeCount);
  to.reserve(edgeCount);

  int32_t clauseVertex = 2 * n + 1;
  for (size_t i = 0; i < clauses.size(); ++i) {
    std::span<const Literal> clause = clauses[i];
    if (clause.size() == 2) {
      from.push_back(gapPointOf(clause[0], n));
      to.push_back(gapPointOf(clause[1], n));
      continue;
    }
    for (Literal lit : clause) {
      from.push_back(gapPointOf(lit, n));
      to.push_back(clauseVertex);
    }
    ++clauseVertex;
  }
  for (int32_t v = 1; v <= n; ++v) {
    from.push_back(v);
    to.push_back(n + v);
  }
  return graph;
}

}  // namespace symbreak
