// What is left of a graph for the engines once the equitable partition is
// known: the vertices in cells of two or more, split into the connected
// components of the graph they induce. A vertex alone in its cell is fixed
// by every automorphism, and in an equitable partition all vertices of a
// cell have the same neighbours among those fixed vertices, so leaving them
// out loses nothing: the automorphisms are exactly the permutations of the
// remaining vertices that keep every cell and every remaining edge.
//
// Each component comes as a coloured graph of its own, numbered 0.. in the
// order of its vertices, coloured by the ranks of the cells it meets, so two
// components that meet the same cells get the same colours for them. A
// component that is the whole graph (no vertex alone in its cell, the graph
// connected) keeps only its colours and reads the whole graph's edges in
// place: they are the same arrays, and a copy would double the memory of a
// pigeonhole formula's search. The graph must then outlive it.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "graph/coloured_graph.hpp"
#include "partition/refinement.hpp"

namespace symbreak {

struct Component {
  std::vector<int32_t> vertices;  // the whole graph's vertex of each local vertex, ascending
  std::vector<int32_t> cells;     // the cell of each local colour, ascending
  ColouredGraph graph;            // its colours; its edges unless they are the whole graph's
  // The whole graph's edges, when they are the component's own (else empty).
  std::span<const uint32_t> wholeOffsets;
  std::span<const int32_t> wholeNeighbours;
  // Equal for components that an automorphism may swap: the size, the edge
  // count and a hash of the cells met, with multiplicity.
  uint64_t invariant = 0;

  // Every vertex in a colour of its own: only the identity keeps them.
  bool discrete() const { return cells.size() == vertices.size(); }
  // The component's graph in its own numbers.
  GraphView view() const {
    if (wholeOffsets.empty()) return graph.view();
    return {wholeOffsets, wholeNeighbours, graph.colours, graph.colourNum};
  }
};

std::vector<Component> componentsOutsideSingletons(const GraphView& graph,
                                                   const EquitablePartition& partition);

}  // namespace symbreak
