// Components outside the singleton cells, found by one breadth-first search
// over the vertices in larger cells; the local graphs are then copied out
// component by component.
#include "partition/components.hpp"

#include <algorithm>

#include "base/mix.hpp"
#include "base/ranked_subset.hpp"

namespace symbreak {

std::vector<Component> componentsOutsideSingletons(const GraphView& graph,
                                                   const EquitablePartition& partition) {
  const int32_t n = graph.vertexNum();
  // Only the vertices outside singleton cells have an entry (by rank among
  // them): local[outside.rank(v)] is v's number inside its component once
  // found, -2 while v is not reached, -3 once its component is copied out.
  Bitset inLargerCell(static_cast<size_t>(n));
  for (int32_t v = 0; v < n; ++v) {
    if (!partition.alone(v)) inLargerCell.set(static_cast<size_t>(v));
  }
  const RankedSubset outside(std::move(inLargerCell));
  std::vector<int32_t> local(outside.size(), -2);
  const auto slot = [&](int32_t v) -> int32_t& {
    return local[outside.rank(static_cast<size_t>(v))];
  };
  const auto localOf = [&](int32_t v) { return partition.alone(v) ? -1 : slot(v); };

  std::vector<Component> components;
  std::vector<int32_t> queue;
  for (int32_t start = 0; start < n; ++start) {
    if (partition.alone(start) || slot(start) != -2) continue;
    Component& c = components.emplace_back();
    queue.assign(1, start);
    slot(start) = 0;
    for (size_t head = 0; head < queue.size(); ++head) {
      for (int32_t w : graph.neighboursOf(queue[head])) {
        if (localOf(w) != -2) continue;
        slot(w) = 0;
        queue.push_back(w);
      }
    }
    std::sort(queue.begin(), queue.end());
    c.vertices = queue;
    for (size_t i = 0; i < queue.size(); ++i) slot(queue[i]) = static_cast<int32_t>(i);

    for (int32_t v : c.vertices) c.cells.push_back(partition.cellOf[v]);
    uint64_t hash = 0;
    for (int32_t cell : c.cells) hash += mix(static_cast<uint64_t>(cell) + 1);
    std::sort(c.cells.begin(), c.cells.end());
    c.cells.erase(std::unique(c.cells.begin(), c.cells.end()), c.cells.end());

    ColouredGraph& g = c.graph;
    g.colourNum = static_cast<int32_t>(c.cells.size());
    g.colours.reserve(c.vertices.size());
    for (int32_t v : c.vertices) {
      const auto at = std::lower_bound(c.cells.begin(), c.cells.end(), partition.cellOf[v]);
      g.colours.push_back(static_cast<int32_t>(at - c.cells.begin()));
    }
    if (c.vertices.size() == static_cast<size_t>(n)) {
      // The whole graph, numbered as it is: its edges stay where they are.
      g.offsets.clear();
      c.wholeOffsets = graph.offsets;
      c.wholeNeighbours = graph.neighbours;
    } else {
      // Counted first, so that the edges take their room once, not the
      // doubling of a growing array.
      size_t edges = 0;
      for (int32_t v : c.vertices) {
        for (int32_t w : graph.neighboursOf(v)) edges += localOf(w) >= 0;
      }
      g.neighbours.reserve(edges);
      g.offsets.reserve(c.vertices.size() + 1);
      for (int32_t v : c.vertices) {
        for (int32_t w : graph.neighboursOf(v)) {
          if (localOf(w) >= 0) g.neighbours.push_back(localOf(w));
        }
        g.offsets.push_back(static_cast<uint32_t>(g.neighbours.size()));
      }
    }
    c.invariant = mix(hash ^ mix(c.vertices.size()) ^ mix(c.view().neighbours.size() << 1));
    // Local numbers are only needed while this component is copied out;
    // the vertices stay marked as found.
    for (int32_t v : c.vertices) slot(v) = -3;
  }
  return components;
}

}  // namespace symbreak
