// The formula graph whose automorphisms GAP computes: one vertex per literal
// (vertex v for literal v, vertex n+v for literal -v), one vertex per clause
// that is not binary (from 2n+1 upward, in clause order), an edge from each
// literal of such a clause to its clause vertex, one edge joining the two
// literals of every binary clause, and one edge (v, n+v) for every variable.
#pragma once

#include <cstdint>
#include <vector>

#include "base/error.hpp"
#include "reading/formula.hpp"

namespace symbreak {

// Directed edges in the order they were built, as two parallel arrays:
// edge k runs from from[k] to to[k]. Never merged or sorted.
struct EdgeList {
  std::vector<int32_t> from;
  std::vector<int32_t> to;
};

struct FormulaGraph {
  int32_t varsNum = 0;
  int32_t literalVertexNum = 0;  // 2 * varsNum
  int32_t clauseVertexNum = 0;   // clauses whose length is not 2
  int64_t edgeNum = 0;
  EdgeList edges;

  int32_t vertexNum() const { return literalVertexNum + clauseVertexNum; }
};

// Builds the graph of `formula`. Vertex numbers are 32-bit, as GAP reads
// them back: a formula whose 2n literal vertices and clause vertices add up
// to more than INT32_MAX is refused with an Error.
[[nodiscard]] Result<FormulaGraph> buildGraph(const Formula& formula);

}  // namespace symbreak
