// The automorphism group of the exact graph from its pieces. After the
// refinement every automorphism fixes the singleton cells and permutes the
// remaining components, mapping each onto an isomorphic one with the same
// cells; so with classes of k_i isomorphic components whose own groups are
// A_i, the group is the product of the wreath products A_i wr S_(k_i), of
// order prod |A_i|^k_i * k_i!. Its generators: the engine's generators of
// each class representative, carried over to every member of the class by
// the isomorphisms from the canonical forms, and the swaps of consecutive
// members. Each generator is kept sparse: only the literals it moves.
//
// The time limit: nauty and Traces run under one kill timer for all their
// searches; bliss cannot be stopped inside a search, so the limit is checked
// between searches. Once it has passed, no further search starts, and the
// swaps (found without any search) are still reported.
#include "engines/component_detection.hpp"

#include <algorithm>
#include <chrono>
#include <utility>

#include "engines/component_classes.hpp"
#include "engines/components.hpp"
#include "engines/engine_run.hpp"
#include "engines/generator_collector.hpp"
#include "engines/group_order.hpp"
#include "engines/nauty_kill_timer.hpp"
#include "engines/refinement.hpp"

namespace symbreak {
namespace {

using LocalPermutation = std::vector<std::pair<int32_t, int32_t>>;  // (u, image), moved only

// The whole graph's vertex of member i's counterpart of representative vertex u.
int32_t memberVertex(const std::vector<Component>& components, const ComponentClass& cls, size_t i,
                     int32_t u) {
  const Component& member = components[cls.members[i]];
  return member.vertices[i == 0 ? u : cls.fromRepresentative[i][u]];
}

}  // namespace

Result<Detection> detectByComponents(const ExactGraph& graph, Engine engine,
                                     const DetectOptions& options) {
  std::vector<Component> components;
  {
    const GraphView view = viewOf(graph);
    const EquitablePartition partition = refineEquitably(view, kDefaultHashRounds, options.threads);
    components = componentsOutsideSingletons(view, partition);
  }
  const std::vector<ComponentClass> classes = classifyComponents(components);

  const std::string name(engineName(engine));
  GeneratorCollector sink(graph, name);
  GroupOrder order;
  bool stopped = false;
  const auto start = std::chrono::steady_clock::now();
  const auto limitPassed = [&] {
    return options.timeLimitSeconds > 0 &&
           std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() >=
               options.timeLimitSeconds;
  };
  NautyKillTimer timer(engine != Engine::Bliss, options.timeLimitSeconds);

  std::vector<LocalPermutation> found;
  std::vector<std::pair<int32_t, int32_t>> pairs;
  for (const ComponentClass& cls : classes) {
    const Component& representative = components[cls.members[0]];
    const size_t k = cls.members.size();
    found.clear();
    if (!representative.discrete() && !stopped) {
      if (limitPassed()) {
        stopped = true;
      } else {
        const AutomorphismHook hook = [&found, &representative](const int32_t* perm) {
          LocalPermutation& p = found.emplace_back();
          for (int32_t u = 0; u < representative.graph.vertexNum(); ++u) {
            if (perm[u] != u) p.emplace_back(u, perm[u]);
          }
        };
        EngineRun run = runEngine(engine, representative.graph.view(), hook);
        if (run.errstatus != 0) {
          if (!timer.fired()) {
            return Error{"", 0,
                         name + " failed with error status " + std::to_string(run.errstatus)};
          }
          stopped = true;
        }
        for (size_t i = 0; i < k; ++i) order.multiply(run.size);
      }
    } else if (!representative.discrete()) {
      stopped = true;
    }
    for (size_t i = 0; i < k; ++i) {
      for (const LocalPermutation& p : found) {
        pairs.clear();
        for (auto [u, image] : p) {
          pairs.emplace_back(memberVertex(components, cls, i, u),
                             memberVertex(components, cls, i, image));
        }
        sink.addPairs(pairs);
      }
    }
    for (size_t i = 0; i + 1 < k; ++i) {
      pairs.clear();
      for (int32_t u = 0; u < representative.graph.vertexNum(); ++u) {
        const int32_t a = memberVertex(components, cls, i, u);
        const int32_t b = memberVertex(components, cls, i + 1, u);
        pairs.emplace_back(a, b);
        pairs.emplace_back(b, a);
      }
      sink.addPairs(pairs);
      order.multiply(static_cast<uint64_t>(i + 2));
    }
    if (sink.failure()) return *sink.failure();
  }
  timer.stop();

  Detection detection;
  detection.generators = sink.take();
  GroupSize size = order.size();
  detection.groupSize = std::move(size.text);
  detection.log10GroupSize = size.log10;
  detection.complete = !stopped;
  return detection;
}

}  // namespace symbreak
