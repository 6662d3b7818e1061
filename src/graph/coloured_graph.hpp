// A vertex-coloured simple graph as the engines search it: CSR arrays (the
// neighbours of u are neighbours[offsets[u] .. offsets[u+1]), every edge at
// both ends) and one colour per vertex in 0 .. colourNum-1. GraphView reads
// such arrays in place -- the exact graph's own, or a component's copy
// (ColouredGraph) made by the preprocessing in front of the engines.
#pragma once

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "graph/exact_graph.hpp"

namespace symbreak {

struct GraphView {
  std::span<const uint32_t> offsets;  // vertexNum() + 1 entries
  std::span<const int32_t> neighbours;
  std::span<const int32_t> colours;
  int32_t colourNum = 0;

  int32_t vertexNum() const { return static_cast<int32_t>(colours.size()); }
  std::span<const int32_t> neighboursOf(int32_t u) const {
    assert(u >= 0 && u < vertexNum() && offsets[u] <= offsets[u + 1]);
    return neighbours.subspan(offsets[u], offsets[u + 1] - offsets[u]);
  }
};

struct ColouredGraph {
  std::vector<uint32_t> offsets{0};
  std::vector<int32_t> neighbours;
  std::vector<int32_t> colours;
  int32_t colourNum = 0;

  int32_t vertexNum() const { return static_cast<int32_t>(colours.size()); }
  GraphView view() const { return {offsets, neighbours, colours, colourNum}; }
};

inline GraphView viewOf(const ExactGraph& graph) {
  return {graph.offsets, graph.neighbours, graph.colours, graph.colourNum};
}

}  // namespace symbreak
