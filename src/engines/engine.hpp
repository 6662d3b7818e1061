// src/engines/ finds the generators of the graph's automorphism group: the
// entry points (this header), the adapters of bliss, nauty and Traces and
// of GAP run as a child process, the search component class by component
// class on what the refinement leaves (component_classes.hpp,
// component_detection.hpp), the sign-flip step for structured formulas,
// the search in a child process and nauty's kill timer.
//
// Finding generators of the exact graph's automorphism group with one of
// four engines: bliss, nauty's Traces and nauty's sparse mode (linked in),
// or GAP with the GRAPE package (run as a child process). Every engine
// reports its generators restricted to the literal vertices, as literal maps,
// and the order of the group it found.
//
// The linked engines search in a child process that streams each generator
// to this one as it is found; at the time limit the child is killed and the
// generators that arrived are kept (search_process.hpp).
//
// The linked engines do not see the whole graph: an equitable colour
// refinement comes first, the vertices it fixes are left out, and the engine
// searches one representative of each isomorphism class of the remaining
// components; the generators are carried over to the other members, and
// swaps of isomorphic components are added (see component_detection.cpp).
// Each representative is searched in Traces' canonical numbering, so the
// generators do not depend on how the formula was numbered. The automatic
// choice (Engine::Auto, the default) picks nauty or bliss for each
// representative by the generators nauty finds.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.hpp"
#include "generators/permutation.hpp"
#include "graph/exact_graph.hpp"

namespace symbreak {

// Engine, parseEngine() and engineName() are declared with the library's
// interface (symbreak/types.hpp).

// A time limit as the engines take it, 0 for none: a limit past 1e9 s
// (about 31 years; no deadline that far fits a clock's count), infinity and
// what is no time at all (NaN, negative) are none too.
inline double searchLimit(double seconds) {
  return seconds > 0 && seconds <= 1e9 ? seconds : 0;
}

struct DetectOptions {
  double timeLimitSeconds = 0;  // 0: no limit (see searchLimit)
  std::string gapProgram = "gap";
  int threads = 1;  // for the refinement in front of the engines
  // bliss, Traces and nauty search in a child process, which the time limit
  // stops whatever the engine is doing and whose crash leaves this process
  // running (see search_process.hpp); false: in this process.
  bool searchInChild = true;
  // Sign flips found by elimination before the search, which then only
  // looks at the rest of the group (flip_space.hpp); false: the engine
  // searches everything.
  bool flipSpace = true;
};

struct Detection {
  // Each generator restricted to the literal vertices: (from, to) for every
  // literal it moves, ascending by vertex (positive literals first).
  std::vector<LiteralMap> generators;
  // Literals in an order that does not depend on how the formula was
  // numbered (wherever the engines searched in a canonical numbering), each
  // variable at most once; a tie-break for the breaking, which places
  // structures and walks generators in this order rather than by number
  // (ChosenOrderBreaking). Possibly empty; variables missing from it come
  // after it, by number.
  std::vector<Literal> literalOrder;
  // The group order: exact decimal when it is below 10^20 and the engine
  // gives every factor exactly (bliss and GAP always; nauty and Traces,
  // which keep it in a double, below 10^15), else three significant digits,
  // "1.23e45".
  // When the search was stopped it is the order of the part found so far
  // (or "1" when the engine reports nothing until it ends).
  std::string groupSize = "1";
  double log10GroupSize = 0;
  // False when the time limit stopped the search. The generators found so
  // far are genuine automorphisms all the same.
  bool complete = true;
  // How the engine's search process died when it crashed before its end
  // ("killed by signal 11 (Segmentation fault)"); empty otherwise. The
  // generators it had sent are kept, and complete is false.
  std::string engineDeath;
};

[[nodiscard]] Result<Detection> detectSymmetries(const ExactGraph& graph, Engine engine,
                                                 const DetectOptions& options);

// The engine on the whole graph, without refinement or components: the
// same group, found the slow way; for comparisons.
[[nodiscard]] Result<Detection> detectUnsplit(const ExactGraph& graph, Engine engine,
                                              const DetectOptions& options);

}  // namespace symbreak
