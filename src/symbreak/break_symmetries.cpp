// The in-process chain from a formula to its symmetry-breaking clauses.
#include <algorithm>
#include <chrono>
#include <vector>

#include "generators/certify.hpp"
#include "graph/exact_graph.hpp"
#include "graph/parallel.hpp"
#include "symbreak/breaking.hpp"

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

// The natural order as a renaming: the variables the chains move, ascending
// (so the chains compare in the same order), and the chains' symmetries in it.
void keepNaturalChains(Breaking& b, const PermutationTable& table, int32_t varsNum) {
  std::vector<char> moved(static_cast<size_t>(varsNum) + 1, 0);
  for (const ChainRecord& c : b.sbp.chains) {
    for (const Permutation::Entry& e : table[c.permutation].entries) moved[e.var] = 1;
  }
  b.proofOrder = Renaming(varsNum);
  for (int32_t var = 1; var <= varsNum; ++var) {
    if (moved[var]) b.proofOrder.place(var);
  }
  for (const ChainRecord& c : b.sbp.chains) {
    b.chains.push_back({b.proofOrder.toNew(table[c.permutation]), c.firstClause, c.clauseCount});
  }
}

}  // namespace

Result<Breaking> breakSymmetries(const Formula& formula, const Options& options, bool keepChains) {
  Breaking b;
  Stopwatch clock;
  const int threads = options.threads > 0 ? options.threads : defaultWorkers();
  Detection detection;
  std::vector<bool> occurs;  // by variable: in some clause
  {
    Result<ExactGraph> graph = buildExactGraph(formula, threads);
    if (!graph) return graph.error();
    b.graphVertices = static_cast<size_t>(graph->vertexNum());
    b.graphEdges = graph->edgeNum();
    occurs.resize(static_cast<size_t>(formula.varsNum) + 1);
    for (int32_t var = 1; var <= formula.varsNum; ++var) occurs[var] = graph->occurs(var);
    b.times.graph = clock.lap();
    DetectOptions detect;
    detect.timeLimitSeconds = options.timeLimitSeconds;
    detect.gapProgram = options.gapProgram;
    detect.threads = threads;
    Result<Detection> found = detectSymmetries(graph.value(), options.engine, detect);
    if (!found) return found.error();
    detection = std::move(found.value());
    b.times.detect = clock.lap();
  }  // the graph is released before the clause index is built

  b.generatorsFound = detection.generators.size();
  b.groupSize = detection.groupSize;
  b.log10GroupSize = detection.log10GroupSize;
  b.complete = detection.complete;
  // A generator that moves only variables occurring in no clause maps every
  // clause onto itself once it is a permutation respecting negation; the
  // others are certified against the clauses, which are indexed only when
  // there are such generators.
  const auto touchesClauses = [&](const LiteralMap& g) {
    return std::any_of(g.pairs.begin(), g.pairs.end(), [&](const auto& p) {
      const auto var = static_cast<size_t>(variableOf(p.first));
      return p.first != p.second && (var >= occurs.size() || occurs[var]);
    });
  };
  std::vector<bool> touching(detection.generators.size());
  std::vector<LiteralMap> certifiedAgainstClauses;
  for (size_t i = 0; i < detection.generators.size(); ++i) {
    touching[i] = touchesClauses(detection.generators[i]);
    if (touching[i]) certifiedAgainstClauses.push_back(detection.generators[i]);
  }
  Certifier certifier(formula, certifiedAgainstClauses);
  certifiedAgainstClauses = {};
  std::vector<LiteralMap> toBreak;  // in the chosen order: those touching clauses
  for (size_t i = 0; i < detection.generators.size(); ++i) {
    LiteralMap& g = detection.generators[i];
    if (Status why = touching[i] ? certifier.certify(g) : checkPermutation(g, formula.varsNum)) {
      b.dropped.push_back({i, why->message});
      continue;
    }
    if (touching[i] && options.order != Order::Natural) toBreak.push_back(g);
    b.generators.push_back(std::move(g));
  }
  if (options.order == Order::Natural) {
    const PermutationTable table = completePermutations(b.generators);
    Result<SbpClauses> sbp =
        generateSbpClauses(reducePermutations(table), formula.varsNum, options.maxPositions);
    if (!sbp) return sbp.error();
    b.sbp = std::move(sbp.value());
    b.chainClauses = b.sbp.clauses.size();
    if (keepChains) keepNaturalChains(b, table, formula.varsNum);
  } else {
    // Symmetries of variables that occur in no clause (their phase flips)
    // are kept in the generator list but not broken: no clause for them.
    Result<ChosenOrderBreaking> chosen =
        breakInChosenOrder(formula, toBreak, options.maxPositions, &certifier, keepChains);
    if (!chosen) return chosen.error();
    b.sbp = std::move(chosen->sbp);
    b.matrices = std::move(chosen->matrices);
    b.rejectedMatrices = std::move(chosen->rejectedMatrices);
    b.generatorsSubsumed = chosen->generatorsSubsumed;
    b.rowClauses = chosen->rowClauses;
    b.chainClauses = chosen->chainClauses;
    b.columnClauses = chosen->columnClauses;
    if (keepChains) {
      b.proofOrder = std::move(chosen->order);
      b.chains = std::move(chosen->chains);
    }
  }
  b.times.breaking = clock.lap();
  return b;
}

}  // namespace symbreak
