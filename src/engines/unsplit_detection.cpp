// One engine search on the whole exact graph, its generators restricted to
// the literal vertices as they arrive; nauty and Traces under the kill timer.
#include "engines/unsplit_detection.hpp"

#include "engines/engine_run.hpp"
#include "engines/generator_collector.hpp"
#include "engines/nauty_kill_timer.hpp"

namespace symbreak {

Result<Detection> detectWholeGraph(const ExactGraph& graph, Engine engine,
                                   const DetectOptions& options) {
  const std::string name(engineName(engine));
  GeneratorCollector collector(graph, name);
  const AutomorphismHook hook = [&collector](const int32_t* perm) { collector.add(perm); };
  bool stopped = false;
  EngineRun run;
  {
    NautyKillTimer timer(engine != Engine::Bliss, options.timeLimitSeconds);
    run = runEngine(engine, viewOf(graph), hook);
    stopped = timer.stop();
  }
  if (collector.failure()) return *collector.failure();
  if (run.errstatus != 0 && !stopped) {
    return Error{"", 0, name + " failed with error status " + std::to_string(run.errstatus)};
  }
  Detection detection;
  detection.generators = collector.take();
  detection.groupSize = std::move(run.size.text);
  detection.log10GroupSize = run.size.log10;
  // A limit that passed just as the search ended leaves it complete.
  detection.complete = run.errstatus == 0;
  return detection;
}

}  // namespace symbreak
