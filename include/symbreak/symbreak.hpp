// symbreak -- static symmetry breaking for CNF formulas, as a library.
//
// Read a formula (or hand over clauses already in memory), break its
// symmetries, and add the clauses returned to the solver:
//
//   #include <symbreak/symbreak.hpp>
//   symbreak::Result<symbreak::Cnf> cnf = symbreak::Cnf::read("php12.cnf");
//   if (!cnf) { std::puts(cnf.error().text().c_str()); return 1; }
//   symbreak::Result<symbreak::SymmetryBreaking> b = symbreak::breakSymmetries(cnf.value());
//   if (!b) { std::puts(b.error().text().c_str()); return 1; }
//   for (int32_t lit : cnf->literals()) solver.add(lit);   // the formula
//   for (int32_t lit : b->literals) solver.add(lit);       // and the new clauses
//
// breakSymmetries() builds the exact coloured graph of the formula, finds
// generators of its automorphism group with an engine, certifies every
// generator against the clauses (one that fails is never used), and turns
// the certified ones into lex-leader clauses over new auxiliary variables,
// numbered after the formula's. Every clause added is implied by "x is the
// lexicographically smallest assignment in its orbit", so a satisfiable
// formula stays satisfiable, and every model of the result is a model of
// the input on the input's variables.
//
// Errors are values: Result<T> holds a T or an Error (file, line, message).
// Nothing here prints, exits or reads the environment (but for the GAP
// engine, which finds gap on PATH and writes its files under TMPDIR). The
// only exception any call throws is std::bad_alloc when memory runs out.
//
// Threads: every call may run in several threads at once on different
// objects; a Cnf is never changed after it is made, so one Cnf may be
// broken by several threads at once too. A nauty or Traces search with a
// time limit runs alone among the nauty and Traces searches (nauty has one
// stop switch for the whole process): it waits for those running, and
// those started meanwhile wait for it. Everything else runs side by side.
//
// The C interface, for C solvers and foreign-function callers, is
// symbreak.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "symbreak/types.hpp"

namespace symbreak {

// "0.1.0", as the package and --version give it.
const char* version();

struct Formula;  // the library's own form of a formula, not shown here

// A CNF formula held by the library: its clauses as read, in their order,
// never changed. Copies share the clauses and cost nothing.
class Cnf {
 public:
  // A DIMACS file (plain, gzip, xz, bzip2 or zstd, told apart by their first
  // bytes; /dev/stdin and pipes too). Reads the file once, in time and memory
  // linear in its size (four bytes a literal, four a clause). Fails on a
  // file that cannot be read or is no DIMACS CNF, with the line of the
  // first fault.
  static Result<Cnf> read(const std::string& path);
  // DIMACS text in memory, as read() reads a file; `name` is the file name
  // errors give.
  static Result<Cnf> parse(std::string_view dimacs, const std::string& name = "formula");
  // Clauses as a solver's add() takes them: literals, each clause ended by
  // a 0, over variables 1..variables; copied, in time linear in their
  // number. Fails on a literal beyond
  // `variables`, on a last clause without its 0, or past 2^32 literals.
  static Result<Cnf> fromLiterals(int32_t variables, std::span<const int32_t> literals);

  // The variable count of the problem line (or as given).
  int32_t variables() const;
  size_t clauseCount() const;
  // The literals of clause i (0-based), without the 0.
  std::span<const int32_t> clause(size_t i) const;
  // Every clause, each ended by a 0, for a solver's add(); built on the call.
  std::vector<int32_t> literals() const;

  // The library's own form, for the library's own steps.
  const Formula& formula() const { return *formula_; }
  explicit Cnf(std::shared_ptr<const Formula> formula) : formula_(std::move(formula)) {}

 private:
  std::shared_ptr<const Formula> formula_;
};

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
  Engine engine = Engine::Auto;  // nauty where its generators break as well, else bliss
  // The call ends about this many seconds after it began: the search stops
  // at nine tenths of it and breaking goes on with the generators found so
  // far (each a genuine symmetry); at the limit, breaking certifies no more
  // of them and adds no further structure (matrices, pair structures,
  // stabiliser chain), and makes the chains of those it has. 0: no limit;
  // so is a limit over 1e9 s, or infinity.
  double timeLimitSeconds = 0;
  // Compare at most this many positions per generator (a prefix of the full
  // lex-leader chain, implied by it). 0: the whole chain.
  uint64_t maxPositions = 0;
  Order order = Order::Chosen;
  std::string gapProgram = "gap";  // for Engine::Gap
  // Add the binary clauses of a stabiliser chain along the chosen order
  // (Order::Chosen only).
  bool stabiliserClauses = true;
  // Order::Chosen: where the breaking chooses between equal candidates
  // (which matrices, their rows and columns, where a generator's chain
  // starts), go by the variables' numbers instead of by the canonical
  // numbering the engines searched in, and keep a matrix's columns after its
  // clique in the numbering's order instead of walking them along the
  // generators. The clauses then depend on how the formula is numbered,
  // which pays where the numbering follows the formula's structure (a
  // generator numbering x[square][row][column][symbol] in order) and costs
  // where it does not.
  bool trustNumbering = false;
  // bliss, Traces and nauty search in a forked child process, which the
  // time limit stops whatever the engine is doing and whose crash leaves the
  // caller running; false: in the calling process (where only nauty and
  // Traces can be stopped inside a search). The child is forked while the
  // caller's other threads run: that needs an allocator that stays usable
  // across a fork, as glibc's does, but not the one of gcc 12's
  // AddressSanitizer, where the child may wait forever for a lock another
  // thread held. Under it, call with false from several threads.
  bool searchInChild = true;
  // Threads for building and refining the graph; 0: the processors there
  // are, at most eight. The results do not depend on it.
  int threads = 0;
};

// What breakSymmetries() found and the clauses it made, as plain values.
struct SymmetryBreaking {
  // The clauses to add, one after another, each ended by a 0.
  std::vector<int32_t> literals;
  size_t clauseCount = 0;
  // The variable count with the auxiliary variables the clauses introduce
  // (numbered from cnf.variables() + 1).
  int32_t variables = 0;
  // The certified generators, in the engine's order, each as the pairs
  // (literal, its image) of the literals it moves.
  std::vector<std::vector<std::pair<int32_t, int32_t>>> generators;
  size_t generatorsFound = 0;  // as the engine returned them
  // Why each generator the engine returned but certification refused was
  // dropped (a fault of the engine; never used).
  std::vector<std::string> dropped;
  std::string groupSize = "1";  // the group's order, as the engine reports it
  double log10GroupSize = 0;
  bool complete = true;  // false when the time limit stopped the search or the breaking
  size_t matrices = 0;   // Order::Chosen: matrices of interchangeable rows sorted
  size_t graphVertices = 0;
  size_t graphEdges = 0;
  double graphSeconds = 0, detectSeconds = 0, breakingSeconds = 0;
};

// The whole chain for `cnf`. The graph (three vertices a variable, one a
// clause of three or more literals), its refinement, the certification and
// the clauses cost time and memory about linear in the formula's size; the
// engine's search on top is fast on the formulas met in practice but
// exponential at worst, and options.timeLimitSeconds bounds it. Fails, with
// an Error, when the graph does not fit in 32-bit vertex numbers, when the
// engine fails (GAP not found, say), or when the auxiliary variables would
// not fit in 32 bits.
Result<SymmetryBreaking> breakSymmetries(const Cnf& cnf, const Options& options = {});

}  // namespace symbreak
