// The in-process chain from a formula to its symmetry-breaking clauses.
#include <chrono>

#include "generators/certify.hpp"
#include "graph/exact_graph.hpp"
#include "symbreak/symbreak.hpp"

namespace symbreak {
namespace {

class Stopwatch {
 public:
  // Seconds since the last lap (or since construction).
  double lap() {
    auto now = std::chrono::steady_clock::now();
    double seconds = std::chrono::duration<double>(now - last_).count();
    last_ = now;
    return seconds;
  }

 private:
  std::chrono::steady_clock::time_point last_ = std::chrono::steady_clock::now();
};

}  // namespace

Result<Breaking> breakSymmetries(const Formula& formula, const Options& options) {
  Breaking b;
  Stopwatch clock;
  Detection detection;
  {
    Result<ExactGraph> graph = buildExactGraph(formula);
    if (!graph) return graph.error();
    b.graphVertices = static_cast<size_t>(graph->vertexNum());
    b.graphEdges = graph->edgeNum();
    b.times.graph = clock.lap();
    DetectOptions detect;
    detect.timeLimitSeconds = options.timeLimitSeconds;
    detect.gapProgram = options.gapProgram;
    Result<Detection> found = detectSymmetries(graph.value(), options.engine, detect);
    if (!found) return found.error();
    detection = std::move(found.value());
    b.times.detect = clock.lap();
  }  // the graph is released before the clause index is built

  b.generatorsFound = detection.generators.size();
  b.groupSize = detection.groupSize;
  b.log10GroupSize = detection.log10GroupSize;
  b.complete = detection.complete;
  Certifier certifier(formula, detection.generators);
  for (size_t i = 0; i < detection.generators.size(); ++i) {
    if (Status why = certifier.certify(detection.generators[i])) {
      b.dropped.push_back({i, why->message});
    } else {
      b.generators.push_back(std::move(detection.generators[i]));
    }
  }
  if (options.order == Order::Natural) {
    Result<SbpClauses> sbp =
        generateSbpClauses(reducePermutations(completePermutations(b.generators)), formula.varsNum,
                           options.maxPositions);
    if (!sbp) return sbp.error();
    b.sbp = std::move(sbp.value());
    b.chainClauses = b.sbp.clauses.size();
  } else {
    // Symmetries of variables that occur in no clause (their phase flips)
    // are kept in the generator list but not broken: no clause for them.
    std::vector<LiteralMap> touching;
    for (const LiteralMap& g : b.generators) {
      if (certifier.touchesClauses(g)) touching.push_back(g);
    }
    Result<ChosenOrderBreaking> chosen =
        breakInChosenOrder(formula, touching, options.maxPositions);
    if (!chosen) return chosen.error();
    b.sbp = std::move(chosen->sbp);
    b.matrices = std::move(chosen->matrices);
    b.rejectedMatrices = std::move(chosen->rejectedMatrices);
    b.generatorsSubsumed = chosen->generatorsSubsumed;
    b.rowClauses = chosen->rowClauses;
    b.chainClauses = chosen->chainClauses;
  }
  b.times.breaking = clock.lap();
  return b;
}

}  // namespace symbreak
