// src/symbreak/ is the in-process chain behind the public headers (this
// header), the C interface, symbreak's command line, its statistics and
// the writing of its results.
//
// The chain's full result, for the programs and the tests: what the public
// SymmetryBreaking (symbreak/symbreak.hpp) reports as plain values, here in
// the library's own types -- the certified generators as literal maps, the
// clauses as a clause list, the matrices the chosen order sorted.
//
//   readClauses       file or string  -> Formula        (reading/dimacs_reader.hpp)
//   breakSymmetries   Formula         -> Breaking       (this header)
//   writeSym / writeSymOnly / writeGeneratorFile         (output/...)
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/error.hpp"
#include "base/parallel.hpp"
#include "clauses/lex_leader.hpp"
#include "engines/engine.hpp"
#include "generators/permutation.hpp"
#include "ordering/chosen_order_breaking.hpp"
#include "output/augmented_cnf.hpp"
#include "output/generator_file.hpp"
#include "reading/dimacs_reader.hpp"
#include "reading/formula.hpp"
#include "symbreak/symbreak.hpp"

namespace symbreak {

struct PhaseTimes {
  double graph = 0, detect = 0, breaking = 0;  // seconds
};

struct DroppedGenerator {
  size_t index;        // 0-based, in the engine's order
  std::string reason;  // why certification refused it
};

struct Breaking {
  size_t graphVertices = 0;
  size_t graphEdges = 0;
  size_t generatorsFound = 0;
  std::vector<LiteralMap> generators;  // the certified ones, in the engine's order
  std::vector<DroppedGenerator> dropped;
  // The variables declared but in no clause: each one's phase shift is a
  // symmetry, listed by range and never broken (the graph leaves them out).
  std::vector<VariableRange> unusedVariables;
  size_t duplicateClauses = 0;  // clauses repeating an earlier one as a set
  std::string groupSize = "1";  // as the engine reports it
  double log10GroupSize = 0;
  bool complete = true;  // false when the time limit stopped the search
  // The time limit cut breaking short: generatorsUnchecked of the
  // generators were not certified and are not used, or structures not yet
  // found or certified were left out.
  bool breakingStopped = false;
  size_t generatorsUnchecked = 0;
  // How the engine's search process died, when it crashed; the generators
  // it had found are used all the same (see Detection::engineDeath).
  std::string engineDeath;
  SbpClauses sbp;  // the clauses to add, and the new variable count
  // Order::Chosen only: the matrices whose rows the clauses sort, the ones
  // whose row swaps failed certification (never broken), and how many
  // clauses each kind of constraint took.
  std::vector<LiteralMatrix> matrices;
  std::vector<RejectedMatrix> rejectedMatrices;
  size_t generatorsSubsumed = 0;  // row swaps of kept matrices, not chained again
  // Certified generators that only trade independent parts of the formula
  // for one another (tradesIndependentParts): kept in the generator list,
  // not broken.
  size_t generatorsTradingParts = 0;
  // Pairs under the symmetric group on their vertices, broken by the chains
  // of the vertex swaps: the first pairClauses clauses of sbp
  // (ChosenOrderBreaking::pairs).
  std::vector<PairStructure> pairs;
  size_t pairClauses = 0;
  size_t rowClauses = 0;
  size_t chainClauses = 0;   // the generators' chains and the column swaps'
  size_t columnClauses = 0;  // of chainClauses, those that sort the columns
  // The last stabiliserClauses clauses of sbp, each with the symmetry that
  // justifies it: stabiliserWitnesses.of(k) (see ChosenOrderBreaking).
  size_t stabiliserClauses = 0;
  ChainWitnesses stabiliserWitnesses;
  // Order::Chosen: the order every clause compares in (new variable k is the
  // k-th literal of the order); empty for Order::Natural (1..n as numbered).
  Renaming order{0};
  // With `keepChains`: the order the clauses compare in (+k is the k-th
  // literal; 1..placedCount) and every chain's symmetry in it, for the proof
  // of the clauses (proof/veripb_proof.hpp).
  Renaming proofOrder{0};
  std::vector<BrokenSymmetry> chains;
  PhaseTimes times;
};

// The threads the chain and the reading use: Options::threads, or the
// default when it is 0.
inline int workersOf(const Options& options) {
  return options.threads > 0 ? options.threads : defaultWorkers();
}

// Graph, detection, certification and clause generation for `formula`;
// the failures and costs of the public breakSymmetries(). `keepChains`
// keeps Breaking::proofOrder and chains.
[[nodiscard]] Result<Breaking> breakSymmetries(const Formula& formula, const Options& options,
                                               bool keepChains = false);

// The same, for a caller that owns `formula` and lets the call change it
// while it runs: when some declared variable occurs in no clause, the
// formula is renumbered in place rather than in a copy (a large formula's
// second copy would be the run's peak), and restored before the return.
[[nodiscard]] Result<Breaking> breakSymmetriesInPlace(Formula& formula, const Options& options,
                                                      bool keepChains = false);

}  // namespace symbreak
