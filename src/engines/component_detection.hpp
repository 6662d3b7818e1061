// A linked engine on what the equitable refinement leaves of the exact
// graph, component class by component class.
#pragma once

#include "engines/engine.hpp"
#include "partition/refinement.hpp"

namespace symbreak {

// `engine`: bliss, Traces or nauty.
[[nodiscard]] Result<Detection> detectByComponents(const ExactGraph& graph, Engine engine,
                                                   const DetectOptions& options);

// The same once the graph's equitable partition is known; the time limit
// counts from here.
[[nodiscard]] Result<Detection> detectOnPartition(const ExactGraph& graph,
                                                  const EquitablePartition& partition,
                                                  Engine engine, const DetectOptions& options);

}  // namespace symbreak
