// A vertex-coloured simple graph as the engines search it: CSR arrays (the
// neighbours of u are neighbours[offsets[u] .. offsets[u+1]), every edge at
// both ends) and one colour per vertex in 0 .. colourNum-1. GraphView reads
// such arrays in place -- the exact graph's own, or a component's copy
// (ColouredGraph) made by the preprocessing in front of the engines.
#pragma once

#include <algorithm>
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

// The graph with vertex u renamed position[u] (a permutation of the
// vertices), its neighbour lists sorted: two numberings of one graph
// renamed by canonical labellings become the same arrays.
inline ColouredGraph renumbered(const GraphView& graph, std::span<const int32_t> position) {
  const int32_t n = graph.vertexNum();
  std::vector<int32_t> at(static_cast<size_t>(n));
  for (int32_t u = 0; u < n; ++u) at[static_cast<size_t>(position[u])] = u;
  ColouredGraph out;
  out.colourNum = graph.colourNum;
  out.colours.resize(static_cast<size_t>(n));
  out.offsets.reserve(static_cast<size_t>(n) + 1);
  out.neighbours.reserve(graph.neighbours.size());
  for (int32_t v = 0; v < n; ++v) {
    const int32_t u = at[static_cast<size_t>(v)];
    out.colours[static_cast<size_t>(v)] = graph.colours[u];
    const size_t first = out.neighbours.size();
    for (int32_t w : graph.neighboursOf(u)) out.neighbours.push_back(position[w]);
    std::sort(out.neighbours.begin() + static_cast<std::ptrdiff_t>(first), out.neighbours.end());
    out.offsets.push_back(static_cast<uint32_t>(out.neighbours.size()));
  }
  return out;
}

inline GraphView viewOf(const ExactGraph& graph) {
  return {graph.offsets, graph.neighbours, graph.colours, graph.colourNum};
}

}  // namespace symbreak
