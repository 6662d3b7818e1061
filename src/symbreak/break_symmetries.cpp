// The in-process chain from a formula to its symmetry-breaking clauses.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "base/deadline.hpp"
#include "base/parallel.hpp"
#include "generators/certify.hpp"
#include "graph/exact_graph.hpp"
#include "ordering/independent_parts.hpp"
#include "symbreak/breaking.hpp"
#include "symbreak/unused_variables.hpp"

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

// Why a generator of the renumbered formula is no symmetry, in the
// formula's own numbers (a drop is a bug of an engine; it may cost a pass).
std::string reasonInOriginal(const Compaction& compaction, const Formula& renumbered,
                             const LiteralMap& g) {
  LiteralMap back = g;
  for (auto& [from, to] : back.pairs) {
    from = compaction.restore(from);
    to = compaction.restore(to);
  }
  std::vector<LiteralMap> one = {back};
  Formula original;
  original.name = renumbered.name;
  original.varsNum = compaction.varsNum;
  for (size_t c = 0; c < renumbered.clauses.size(); ++c) {
    for (Literal lit : renumbered.clauses[c]) original.clauses.addLiteral(compaction.restore(lit));
    original.clauses.closeClause();
  }
  Certifier certifier(original, one);
  Result<Permutation> certified = certifier.certify(back);
  return certified ? "refused in the renumbered formula" : certified.error().message;
}

int64_t unusedCount(const std::vector<VariableRange>& ranges) {
  int64_t count = 0;
  for (const VariableRange& r : ranges) count += int64_t{r.last} - r.first + 1;
  return count;
}

// The group with k independent phase shifts added is 2^k times larger: the
// text stays exact while it is a decimal of moderate length.
void timesPowerOfTwo(Breaking& b, int64_t k) {
  b.log10GroupSize += static_cast<double>(k) * std::log10(2.0);
  const bool decimal = std::all_of(b.groupSize.begin(), b.groupSize.end(),
                                   [](char c) { return c >= '0' && c <= '9'; });
  if (!decimal || k > 1024) {
    b.groupSize += " * 2^" + std::to_string(k);
    return;
  }
  for (int64_t i = 0; i < k; ++i) {
    int carry = 0;
    for (auto it = b.groupSize.rbegin(); it != b.groupSize.rend(); ++it) {
      const int d = (*it - '0') * 2 + carry;
      *it = static_cast<char>('0' + d % 10);
      carry = d / 10;
    }
    if (carry != 0) b.groupSize.insert(b.groupSize.begin(), static_cast<char>('0' + carry));
  }
}

// The time limit covers the whole call: the search stops at kSearchShare of
// it, and breaking, which certifies and uses what the search found, stops
// adding structure at its end (the generators' own chains are always made,
// in about the time of writing them).
constexpr double kSearchShare = 0.9;
struct RunLimit {
  Deadline search;  // when detection stops
  Deadline run;     // when certification and the structure searches stop
};

// The chain on a formula whose declared variables all occur (`compaction`
// tells how they were renumbered, for the messages of dropped generators).
Result<Breaking> runChain(const Formula& formula, const Options& options,
                          const Compaction* compaction, bool keepChains, const RunLimit& limit) {
  Breaking b;
  Stopwatch clock;
  const int threads = workersOf(options);
  Detection detection;
  std::vector<bool> occurs;    // by variable: in some clause
  std::vector<bool> repeated;  // by clause: its set is an earlier one's (empty: none is)
  {
    Result<ExactGraph> graph = buildExactGraph(formula, threads);
    if (!graph) return graph.error();
    b.graphVertices = static_cast<size_t>(graph->vertexNum());
    b.graphEdges = graph->edgeNum();
    b.duplicateClauses = graph->duplicateClauses;
    repeated = std::move(graph->repeated);
    occurs.resize(static_cast<size_t>(formula.varsNum) + 1);
    for (int32_t var = 1; var <= formula.varsNum; ++var) occurs[var] = graph->occurs(var);
    b.times.graph = clock.lap();
    DetectOptions detect;
    detect.timeLimitSeconds = limit.search.secondsLeft(1e-9);
    detect.gapProgram = options.gapProgram;
    detect.threads = threads;
    detect.searchInChild = options.searchInChild;
    Result<Detection> found = detectSymmetries(graph.value(), options.engine, detect);
    if (!found) return found.error();
    detection = std::move(found.value());
    b.times.detect = clock.lap();
  }  // the graph is released before the clause index is built

  b.generatorsFound = detection.generators.size();
  b.groupSize = detection.groupSize;
  b.log10GroupSize = detection.log10GroupSize;
  b.complete = detection.complete;
  b.engineDeath = std::move(detection.engineDeath);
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
  for (size_t i = 0; i < detection.generators.size(); ++i) {
    touching[i] = touchesClauses(detection.generators[i]);
  }
  // Those that touch clauses: usually all of them, then read in place.
  std::vector<LiteralMap> someTouching;
  const bool allTouch = std::find(touching.begin(), touching.end(), false) == touching.end();
  if (!allTouch) {
    for (size_t i = 0; i < detection.generators.size(); ++i) {
      if (touching[i]) someTouching.push_back(detection.generators[i]);
    }
  }
  const std::span<const LiteralMap> againstTheClauses =
      allTouch ? std::span<const LiteralMap>(detection.generators) : someTouching;
  Certifier certifier(formula, againstTheClauses, threads, &repeated);
  certifier.stopAt(limit.run);
  std::vector<Result<Permutation>> againstClauses = certifier.certifyAll(againstTheClauses);
  someTouching = {};
  std::vector<LiteralMap> toBreak;  // in the chosen order: those touching clauses
  PermutationTable table;           // in the natural order: all that were certified
  // The chosen order leaves out the generators that only trade independent
  // parts of the formula for one another (kept in the list and the group).
  const std::vector<char> trades = options.order == Order::Natural
                                       ? std::vector<char>(detection.generators.size(), 0)
                                       : tradesIndependentParts(formula, detection.generators);
  for (size_t i = 0, k = 0; i < detection.generators.size(); ++i) {
    LiteralMap& g = detection.generators[i];
    Result<Permutation> certified =
        touching[i] ? std::move(againstClauses[k++]) : checkPermutation(g, formula.varsNum);
    if (!certified && certified.error().message == Certifier::kNotChecked) {
      ++b.generatorsUnchecked;  // out of time: not used
      continue;
    }
    if (!certified) {
      b.dropped.push_back(
          {i, compaction ? reasonInOriginal(*compaction, formula, g) : certified.error().message});
      continue;
    }
    if (options.order == Order::Natural) table.push_back(std::move(certified.value()));
    if (touching[i] && trades[i]) ++b.generatorsTradingParts;
    if (touching[i] && !trades[i] && options.order != Order::Natural) toBreak.push_back(g);
    b.generators.push_back(std::move(g));
  }
  if (options.order == Order::Natural) {
    Result<SbpClauses> sbp =
        generateSbpClauses(reducePermutations(table), formula.varsNum, options.maxPositions);
    if (!sbp) return sbp.error();
    b.sbp = std::move(sbp.value());
    b.chainClauses = b.sbp.clauses.size();
    if (keepChains) keepNaturalChains(b, table, formula.varsNum);
  } else {
    // Symmetries of variables that occur in no clause (their phase flips)
    // are kept in the generator list but not broken: no clause for them.
    // The proof covers no stabiliser-chain clauses yet: a run that writes
    // one leaves them out.
    Result<ChosenOrderBreaking> chosen = breakInChosenOrder(
        formula, std::move(toBreak), options.maxPositions, &certifier,
        options.stabiliserClauses && !keepChains, keepChains,
        options.trustNumbering ? std::span<const Literal>{}
                               : std::span<const Literal>(detection.literalOrder));
    if (!chosen) return chosen.error();
    b.sbp = std::move(chosen->sbp);
    b.matrices = std::move(chosen->matrices);
    b.rejectedMatrices = std::move(chosen->rejectedMatrices);
    b.generatorsSubsumed = chosen->generatorsSubsumed;
    b.pairs = std::move(chosen->pairs);
    b.pairClauses = chosen->pairClauses;
    b.rowClauses = chosen->rowClauses;
    b.chainClauses = chosen->chainClauses;
    b.columnClauses = chosen->columnClauses;
    b.stabiliserClauses = chosen->stabiliserClauses;
    b.stabiliserWitnesses = std::move(chosen->stabiliserWitnesses);
    if (keepChains) {
      b.proofOrder = chosen->order;
      b.chains = std::move(chosen->chains);
    }
    b.order = std::move(chosen->order);
    b.breakingStopped = chosen->structuresLeftOut;
  }
  b.breakingStopped = b.breakingStopped || b.generatorsUnchecked > 0;
  b.times.breaking = clock.lap();
  return b;
}

// The chain on `formula`, renumbered first when some declared variable
// occurs in no clause: in a copy, or in `formula` itself when `inPlace` is
// it (restored before the return).
Result<Breaking> breakOnUsedVariables(const Formula& formula, Formula* inPlace,
                                      const Options& options, bool keepChains) {
  Stopwatch clock;
  const double seconds = searchLimit(options.timeLimitSeconds);
  const RunLimit limit{Deadline::after(kSearchShare * seconds), Deadline::after(seconds)};
  // A proof speaks of the formula's own variables: with one, the chain runs
  // on the formula as it is.
  const int threads = workersOf(options);
  std::optional<Compaction> compaction = keepChains ? std::nullopt : compactionOf(formula, threads);
  if (!compaction) return runChain(formula, options, nullptr, keepChains, limit);
  std::optional<Formula> copy;
  std::optional<RenumberedInPlace> renumbering;
  if (inPlace != nullptr) {
    renumbering.emplace(*inPlace, *compaction, threads);
  } else {
    copy = renumberedCopy(formula, *compaction, threads);
  }
  const Formula& renumbered = copy ? *copy : *inPlace;
  const double compacting = clock.lap();
  Result<Breaking> result = runChain(renumbered, options, &*compaction, false, limit);
  if (!result) return result;
  Breaking& b = result.value();
  b.times.graph += compacting;
  for (LiteralMap& g : b.generators) {
    for (auto& [from, to] : g.pairs) {
      from = compaction->restore(from);
      to = compaction->restore(to);
    }
  }
  for (LiteralMatrix& m : b.matrices) {
    for (auto& row : m.rows) {
      for (Literal& lit : row) lit = compaction->restore(lit);
    }
  }
  Result<int32_t> nextVar = restoreClauses(*compaction, formula.name, b.sbp.clauses, b.sbp.nextVar);
  if (!nextVar) return nextVar.error();
  b.sbp.nextVar = nextVar.value();
  b.unusedVariables = std::move(compaction->unused);
  timesPowerOfTwo(b, unusedCount(b.unusedVariables));
  return result;
}

}  // namespace

Result<Breaking> breakSymmetries(const Formula& formula, const Options& options, bool keepChains) {
  return breakOnUsedVariables(formula, nullptr, options, keepChains);
}

Result<Breaking> breakSymmetriesInPlace(Formula& formula, const Options& options, bool keepChains) {
  return breakOnUsedVariables(formula, &formula, options, keepChains);
}

}  // namespace symbreak
