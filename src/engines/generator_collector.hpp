// Turns each automorphism an engine reports -- a permutation of all graph
// vertices, or the pairs of the vertices it moves -- into a LiteralMap over
// the literals it moves, skipping those that fix every literal.
#pragma once

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "generators/permutation.hpp"
#include "graph/exact_graph.hpp"
#include "base/error.hpp"

namespace symbreak {

class GeneratorCollector {
 public:
  GeneratorCollector(const ExactGraph& graph, std::string engine)
      : graph_(graph), engine_(std::move(engine)) {}

  // `perm[u]` is the image of vertex u, for every vertex of the graph.
  template <class Vertex>
  void add(const Vertex* perm) {
    std::vector<std::pair<int32_t, int32_t>> pairs;
    for (int32_t u = 0; u < graph_.literalVertexNum(); ++u) {
      const int32_t image = static_cast<int32_t>(perm[u]);
      if (image != u) pairs.emplace_back(u, image);
    }
    addPairs(pairs);
  }

  // (vertex, image) for the vertices an automorphism moves, in any order;
  // pairs of non-literal vertices are left out.
  void addPairs(std::vector<std::pair<int32_t, int32_t>>& pairs) {
    const int32_t literals = graph_.literalVertexNum();
    std::sort(pairs.begin(), pairs.end());
    LiteralMap map;
    for (auto [from, to] : pairs) {
      if (from >= literals) continue;
      if (to < 0 || to >= literals) {
        if (!failure_) {
          failure_ = Error{"", 0,
                           engine_ + " reported an automorphism mapping literal vertex " +
                               std::to_string(from + 1) + " onto non-literal vertex " +
                               std::to_string(to + 1)};
        }
        return;
      }
      map.pairs.emplace_back(graph_.literalOf(from), graph_.literalOf(to));
    }
    if (!map.pairs.empty()) generators_.push_back(std::move(map));
  }

  const Status& failure() const { return failure_; }
  // The generators collected since the last call.
  std::vector<LiteralMap> take() {
    std::vector<LiteralMap> taken;
    taken.swap(generators_);
    return taken;
  }

 private:
  const ExactGraph& graph_;
  std::string engine_;
  std::vector<LiteralMap> generators_;
  Status failure_;
};

}  // namespace symbreak
