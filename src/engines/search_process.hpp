// A search run where it can be abandoned: in a forked child process that
// streams what it finds -- generators as literal maps, the group order of
// the part searched so far, an error, the end -- to the parent through a
// pipe. The parent stops the child at the deadline (SIGKILL: no engine has
// to cooperate, bliss included) and keeps whatever had arrived; a child that
// dies (a crash in an engine, say) is reported as such, again with what had
// arrived. The graph is already in memory when the child is forked, so the
// child costs little: its pages are shared until written.
//
// The same search can run in the calling process instead (no deadline can
// then cut it, and a crash takes the process along); that is the fallback
// when no child can be started.
#pragma once

#include <functional>
#include <span>
#include <string>
#include <vector>

#include "base/error.hpp"
#include "engines/engine.hpp"
#include "engines/group_size.hpp"
#include "generators/permutation.hpp"

namespace symbreak {

// Where a search puts what it finds.
class SearchSink {
 public:
  virtual ~SearchSink() = default;
  virtual void generator(const LiteralMap& map) = 0;
  // The order of the group found so far; each call replaces the last.
  virtual void groupSize(const GroupSize& size) = 0;
  // More of the literal order (Detection::literalOrder), appended.
  virtual void literalOrder(std::span<const Literal> literals) = 0;
  // Whether the search runs in a child process of its own (where nothing
  // else of the caller runs beside it).
  virtual bool inChild() const = 0;
};

// The search: returns an error, or nothing when it ran to its end (or
// stopped by its own limit, which `complete` then tells).
using SearchBody = std::function<Status(SearchSink& sink, bool& complete)>;

struct SearchOutcome {
  std::vector<LiteralMap> generators;  // in the order found
  GroupSize size{"1", 0};              // the last one reported
  std::vector<Literal> literalOrder;   // the pieces reported, in turn
  bool complete = false;               // the search ended by itself and said it was complete
  bool killedAtDeadline = false;
  // How a child died that neither ended by itself nor was killed at the
  // deadline: "killed by signal 11 (Segmentation fault)"; empty otherwise.
  std::string death;
};

struct SearchLimits {
  // Seconds after which the child is killed; 0: never.
  double killAfterSeconds = 0;
  // Run in a child process; false: in the calling process.
  bool inChild = true;
};

// Runs `body` and collects what it reports. An error the search returns is
// returned as it is; an error starting the child falls back to running
// `body` in this process.
[[nodiscard]] Result<SearchOutcome> runSearch(const SearchBody& body, const SearchLimits& limits);

// How long past a time limit of `seconds` a child is given to end by itself
// (nauty and Traces stop at the limit and report the rest) before it is
// killed: 0.1 s, whatever the limit, so that breaking and writing still fit
// in the 10% the limit allows on top.
double killGrace(double seconds);

// The outcome as detectSymmetries() reports it.
Detection detectionOf(SearchOutcome outcome);

}  // namespace symbreak
