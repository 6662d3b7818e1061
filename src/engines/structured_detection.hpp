// A linked engine behind the structure steps that need no search: the
// equitable refinement, then the sign flips by elimination (flip_space.hpp),
// then the engine on what is left, component by component.
#pragma once

#include "engines/engine.hpp"

namespace symbreak {

// `engine`: bliss, Traces or nauty.
[[nodiscard]] Result<Detection> detectWithStructure(const ExactGraph& graph, Engine engine,
                                                    const DetectOptions& options);

}  // namespace symbreak
