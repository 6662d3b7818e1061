// A coloured graph as nauty's sparse mode and Traces take it: a sparsegraph
// that reads the graph's own neighbour array in place (neither search
// writes to its input graph), the offsets widened to size_t, a degree
// array, and the colour classes as lab/ptn. Included only by the nauty and Traces engines, so
// nauty's macros stay inside those two files.
#pragma once

#include <cstdint>
#include <vector>

#include "engines/engine_run.hpp"
#include "graph/coloured_graph.hpp"
#include "nausparse.h"

namespace symbreak {

struct NautyInput {
  std::vector<size_t> offsets;  // the graph's, widened as sparsegraph wants them
  std::vector<int> degrees;
  std::vector<int> lab;     // vertices grouped by colour, colour 0 first
  std::vector<int> ptn;     // 0 at the last position of each colour class, else 1
  std::vector<int> orbits;  // filled by the search
  sparsegraph graph;

  // After a search that found a canonical labelling, lab lists the
  // vertices in their canonical order: each vertex's place in it.
  std::vector<int32_t> labelling() const {
    std::vector<int32_t> place(lab.size());
    for (size_t i = 0; i < lab.size(); ++i)
      place[static_cast<size_t>(lab[i])] = static_cast<int32_t>(i);
    return place;
  }
};

NautyInput makeNautyInput(const GraphView& graph);

// nauty and Traces report each generator through a plain function pointer
// without a user argument, so the hook of the running call is reached
// through this thread_local pointer, which a HookGuard sets for the duration
// of that one call and clears afterwards; nothing else uses it.
inline thread_local const AutomorphismHook* activeNautyHook = nullptr;

class HookGuard {
 public:
  explicit HookGuard(const AutomorphismHook& hook) { activeNautyHook = &hook; }
  ~HookGuard() { activeNautyHook = nullptr; }
  HookGuard(const HookGuard&) = delete;
  HookGuard& operator=(const HookGuard&) = delete;
};

}  // namespace symbreak
