// A linked engine on the whole exact graph, under the time limit.
#pragma once

#include "engines/engine.hpp"

namespace symbreak {

// `engine`: bliss, Traces or nauty.
[[nodiscard]] Result<Detection> detectWholeGraph(const ExactGraph& graph, Engine engine,
                                                 const DetectOptions& options);

}  // namespace symbreak
