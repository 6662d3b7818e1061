// Automorphism group generators of the exact graph from GAP's GRAPE package,
// run as a child process on a script in a private temporary directory.
#pragma once

#include "engines/engine.hpp"

namespace symbreak {

[[nodiscard]] Result<Detection> detectWithGap(const ExactGraph& graph,
                                              const DetectOptions& options);

}  // namespace symbreak
