// src/graph/ builds the graphs of a formula: vertiform's formula graph and
// its GAP expression (formula_graph.hpp, gap_expression.hpp), symbreak's
// exact graph (this header), and the coloured graph the refinement and the
// engines read (coloured_graph.hpp).
//
// The exact coloured graph of a formula: its automorphisms, restricted to the
// literal vertices, are exactly the formula's symmetries -- the literal
// permutations that respect negation and map the clause set onto itself
// (clauses read as sets of literals, the formula as a set of clauses).
//
// Vertex numbering (0-based here; the GAP engine and the generator file
// add 1):
//   0 .. n-1           literal +v is vertex v-1
//   n .. 2n-1          literal -v is vertex n+v-1
//   2n .. 2n+c-1       one clause vertex per distinct clause that is not
//                      binary, in the order of the clause's first occurrence
//   2n+c .. 3n+c-1     variable vertex of v is 2n+c+v-1
// Duplicate literals within a clause are merged first, then duplicate
// clauses. A clause with two distinct literals is one edge between its
// literal vertices (so {v,-v} joins the two literal vertices of v); every
// other clause, the unit and the empty clause included, is a clause vertex
// joined to its literals. Each variable vertex is joined to both of its
// literal vertices, which carries negation without a literal-literal edge
// that a binary clause could be confused with.
//
// Colours: 0 for the literal vertices of variables that occur in some
// clause, 1 for clause vertices, 2 for variable vertices, and 3, 4, ... for
// the two literal vertices of each variable that occurs in no clause (one
// colour per such variable, in variable order), so such a variable can only
// be phase-flipped, never swapped with another.
//
// The graph is simple and undirected and is kept as CSR: neighbours of
// vertex u are neighbours[offsets[u] .. offsets[u+1]), every edge listed at
// both ends, with 32-bit offsets.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "base/error.hpp"
#include "reading/formula.hpp"

namespace symbreak {

struct ExactGraph {
  static constexpr int32_t kLiteralColour = 0;
  static constexpr int32_t kClauseColour = 1;
  static constexpr int32_t kVariableColour = 2;
  static constexpr int32_t kFirstUnusedColour = 3;

  int32_t varsNum = 0;
  int32_t clauseVertexNum = 0;
  int32_t colourNum = 0;        // colours in use are 0 .. colourNum-1; some may have no vertex
  size_t duplicateClauses = 0;  // clauses whose set an earlier clause already has
  // By clause: whether its set is an earlier clause's; empty when no clause
  // repeats one.
  std::vector<bool> repeated;

  std::vector<uint32_t> offsets;    // vertexNum() + 1 entries
  std::vector<int32_t> neighbours;  // 2 * edgeNum() entries
  std::vector<int32_t> colours;     // one per vertex

  int32_t vertexNum() const { return static_cast<int32_t>(colours.size()); }
  int32_t literalVertexNum() const { return 2 * varsNum; }
  size_t edgeNum() const { return neighbours.size() / 2; }
  std::span<const int32_t> neighboursOf(int32_t u) const {
    return {neighbours.data() + offsets[u], neighbours.data() + offsets[u + 1]};
  }

  int32_t literalVertex(Literal lit) const { return vertexIndexOf(lit, varsNum); }
  Literal literalOf(int32_t vertex) const { return literalOfVertexIndex(vertex, varsNum); }
  int32_t clauseVertex(int32_t k) const { return 2 * varsNum + k; }
  // Whether variable var occurs in some clause (else its literals have
  // colours of their own).
  bool occurs(int32_t var) const { return colours[var - 1] == kLiteralColour; }
  int32_t variableVertex(int32_t var) const { return 2 * varsNum + clauseVertexNum + var - 1; }
};

// Fails only when the vertex count would not fit in an int32_t or the
// neighbour entries in a uint32_t. The clauses are hashed and the lists
// filled on `workers` threads; the graph does not depend on their number.
[[nodiscard]] Result<ExactGraph> buildExactGraph(const Formula& formula, int workers = 1);

}  // namespace symbreak
