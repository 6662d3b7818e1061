// src/partition/ is the project's own work on the exact graph in front of
// the engines: equitable refinement (this header) and the split of what it
// leaves into components (components.hpp). It uses no engine; sorting the
// components into isomorphism classes and searching them class by class
// run engines, and live in src/engines/.
//
// Equitable colour refinement (one-dimensional Weisfeiler-Leman): the
// coarsest partition of the vertices that is finer than the colouring and
// equitable -- every two vertices of a cell have the same number of
// neighbours in each cell. It is unique, so every colour-preserving
// automorphism maps each of its cells onto itself; a vertex alone in its cell
// is fixed by all of them.
//
// Computed by a few hashed rounds that do most of the work on formulas with
// little symmetry, then partition refinement with the "all fragments but
// the largest" queue rule in O((V + E) log V) time; two 32-bit words a
// vertex while it runs (the result takes one of them over), and three more
// for each vertex outside the singleton cells.
#pragma once

#include <cstdint>
#include <vector>

#include "graph/coloured_graph.hpp"

namespace symbreak {

struct EquitablePartition {
  // cellOf[v] names v's cell, or is -1 when v is alone in its cell. The
  // names order the cells by the graph alone: two graphs that differ by a
  // renumbering of the vertices within the span of each colour (the graphs
  // of a formula and of the formula renumbered) give each cell the same
  // name, and the components' colours are ranked by them. Beyond that they
  // say nothing.
  std::vector<int32_t> cellOf;

  bool alone(int32_t v) const { return cellOf[v] < 0; }
};

// At most `hashRounds` hashed rounds run before the exact phase (0: none),
// on `workers` threads; the result depends on neither, only the time does.
inline constexpr int kDefaultHashRounds = 12;
EquitablePartition refineEquitably(const GraphView& graph, int hashRounds = kDefaultHashRounds,
                                   int workers = 1);

}  // namespace symbreak
