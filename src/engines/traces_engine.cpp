// Traces on a coloured graph; its generators reach the hook of the running
// call through nauty_input.hpp's HookGuard.
#include "engines/engine_run.hpp"
#include "engines/nauty_input.hpp"
#include "engines/traces_call.h"

namespace symbreak {
namespace {

void onGenerator(int /*count*/, int* perm, int /*n*/) {
  (*activeNautyHook)(perm);
}

}  // namespace

EngineRun runTraces(const GraphView& graph, const AutomorphismHook& hook) {
  NautyInput input = makeNautyInput(graph);
  TracesOutcome outcome;
  {
    HookGuard guard(hook);
    outcome = symbreakRunTraces(&input.graph, input.lab.data(), input.ptn.data(),
                                input.orbits.data(), onGenerator);
  }
  return {groupSizeFromPower(outcome.grpsize1, outcome.grpsize2), outcome.errstatus};
}

std::optional<std::vector<int32_t>> tracesCanonicalLabelling(const GraphView& graph) {
  NautyInput input = makeNautyInput(graph);
  if (symbreakTracesCanonical(&input.graph, input.lab.data(), input.ptn.data(),
                              input.orbits.data()) != 0) {
    return std::nullopt;
  }
  return input.labelling();
}

}  // namespace symbreak
