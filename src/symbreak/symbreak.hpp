// symbreak -- static symmetry breaking for CNF formulas, as a library.
//
// One call per step of the chain, each taking and giving plain values:
//
//   readClauses       file or string  -> Formula        (reading/dimacs_reader.hpp)
//   breakSymmetries   Formula         -> Breaking       (this header)
//                       builds the exact graph of the formula, finds
//                       generators of its automorphism group with an
//                       engine, certifies every generator against the
//                       clauses, and turns the certified ones into
//                       lex-leader clauses over new auxiliary variables
//   writeSym / writeSymOnly / writeGeneratorFile         (output/...)
//
// Every clause added is implied by "x is the lexicographically smallest
// assignment in its orbit" for the group of the certified generators, so a
// satisfiable formula stays satisfiable, and every model of the result is a
// model of the input (on the input's variables).
//
// Example: break a formula in-process and hand the clauses to a solver.
//
//   #include "symbreak/symbreak.hpp"
//   using namespace symbreak;
//   Result<Formula> formula = readClauses("php8.cnf");
//   if (!formula) { puts(formula.error().text().c_str()); return 1; }
//   Result<Breaking> b = breakSymmetries(formula.value(), Options{});
//   if (!b) { puts(b.error().text().c_str()); return 1; }
//   for (size_t i = 0; i < b->sbp.clauses.size(); ++i)
//     solver.addClause(b->sbp.clauses[i]);   // variables up to b->sbp.nextVar
//
// Errors are values: Result<T> holds a T or an Error (file, line, message);
// nothing here prints or exits.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "clauses/lex_leader.hpp"
#include "engines/engine.hpp"
#include "generators/permutation.hpp"
#include "ordering/chosen_order_breaking.hpp"
#include "output/augmented_cnf.hpp"
#include "output/generator_file.hpp"
#include "reading/dimacs_reader.hpp"
#include "reading/error.hpp"
#include "reading/formula.hpp"

namespace symbreak {

// The order of literals every lex-leader clause compares in.
enum class Order {
  // Chosen from the symmetries: the rows of interchangeable-row matrices
  // first, sorted completely, then the remaining generators' cycles; the
  // result does not depend on how the formula happens to be numbered.
  Chosen,
  // Variables 1..n as numbered, one chain per generator, no matrices
  // (lexiguard's clauses, for comparison).
  Natural,
};

struct Options {
  Engine engine = Engine::Bliss;  // the fastest on the benchmark families
  // Stop the search after this many seconds and break with the generators
  // found so far (each is a genuine symmetry). 0: no limit.
  double timeLimitSeconds = 0;
  // Compare at most this many positions per generator (a prefix of the full
  // lex-leader chain, implied by it). 0: the whole chain.
  uint64_t maxPositions = 0;
  Order order = Order::Chosen;
  std::string gapProgram = "gap";  // for Engine::Gap
  // Threads for building and refining the graph; 0: the processors there
  // are, at most four. The results do not depend on it.
  int threads = 0;
  // Keep, for a proof of the clauses (proof/veripb_proof.hpp), the order
  // they compare in and each chain's symmetry (Breaking::proofOrder, chains).
  bool keepChains = false;
};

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
  std::string groupSize = "1";  // as the engine reports it
  double log10GroupSize = 0;
  bool complete = true;  // false when the time limit stopped the search
  SbpClauses sbp;        // the clauses to add, and the new variable count
  // Order::Chosen only: the matrices whose rows the clauses sort, the ones
  // whose row swaps failed certification (never broken), and how many
  // clauses each kind of constraint took.
  std::vector<LiteralMatrix> matrices;
  std::vector<RejectedMatrix> rejectedMatrices;
  size_t generatorsSubsumed = 0;  // row swaps of kept matrices, not chained again
  size_t rowClauses = 0;
  size_t chainClauses = 0;   // the generators' chains and the column swaps'
  size_t columnClauses = 0;  // of chainClauses, those that sort the columns
  // With Options::keepChains: the order the clauses compare in (+k is the
  // k-th literal; 1..placedCount) and every chain's symmetry in it.
  Renaming proofOrder{0};
  std::vector<BrokenSymmetry> chains;
  PhaseTimes times;
};

// Graph, detection, certification and clause generation for `formula`.
// Fails when the graph does not fit in 32-bit vertex numbers, when the
// engine fails (GAP not found, say), or when the auxiliary variables would
// not fit in 32 bits.
Result<Breaking> breakSymmetries(const Formula& formula, const Options& options);

}  // namespace symbreak
