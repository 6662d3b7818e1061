// The sign flips of a formula found by linear algebra instead of search.
//
// A flip negates some set of variables; it is a symmetry when it maps the
// clause set onto itself, and these flips form a subspace F of GF(2)^n.
// Clauses over the same variables with the same literals of the variables
// that cannot flip form a family; a flip restricted to the family's other
// variables must be a translation that keeps the family's sign patterns (all
// even-weight ones for a full parity family, none but zero for a lone
// clause). Each family so gives linear equations; F is their common null
// space, found by sparse Gauss-Jordan elimination.
//
// With F known, the engine searches only the rest of the group: on the
// quotient graph, in which the two literals of each variable F moves become
// one vertex (the negative literal hangs from it) and each family one clause
// vertex. Every automorphism of the formula induces one of the quotient;
// each quotient generator is lifted back with the signs solved for from the
// same equations, and checked against the families. When every one lifts,
// the generators of F and the lifted ones generate the whole group.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "generators/permutation.hpp"
#include "graph/exact_graph.hpp"
#include "partition/refinement.hpp"

namespace symbreak {

struct FlipFamily {
  std::vector<int32_t> vars;       // the flipping variables, ascending (at most 63)
  std::vector<Literal> fixed;      // the other literals, ascending
  std::vector<uint64_t> patterns;  // bit i: vars[i] negated; ascending, distinct
  // Functionals over the bits that vanish on every flip of F restricted to
  // `vars`: a pattern belongs to the family iff it agrees with patterns[0]
  // on each of them (a family is one orbit of F).
  std::vector<uint64_t> annihilator;
};

struct FlipSpace {
  std::vector<int32_t> vars;                // the variables some flip moves, ascending
  std::vector<std::vector<int32_t>> basis;  // each flip: the variables it negates, ascending
  std::vector<FlipFamily> families;
};

// Nothing when no flip moves a variable, or when the formula has a shape
// the step does not take (a clause holding both literals of a flipping
// variable, a family over more than 63 flipping variables, or a family that
// is not one orbit of F). `partition` is the exact graph's equitable
// partition: only a variable whose two literals share a cell can flip.
std::optional<FlipSpace> findFlipSpace(const ExactGraph& graph,
                                       const EquitablePartition& partition);

// The quotient graph, in the exact graph's layout: the same literal and
// variable vertices, one clause vertex per family in place of its clauses.
ExactGraph quotientGraph(const ExactGraph& graph, const FlipSpace& flips);

// The families by their flipping variables and fixed literals: open
// addressing over a hash of both, every hit compared in full. `flips` must
// outlive the index.
class FamilyIndex {
 public:
  explicit FamilyIndex(const FlipSpace& flips);
  // The family over `vars` with the fixed literals `fixed` (both
  // ascending), if there is one.
  std::optional<size_t> find(std::span<const int32_t> vars, std::span<const Literal> fixed) const;

 private:
  const FlipSpace* flips_;
  std::vector<uint32_t> slots_;  // family + 1; 0 for an empty slot
  uint64_t mask_ = 0;
};
FamilyIndex familyIndex(const FlipSpace& flips);

// The symmetry of the formula above an automorphism of the quotient
// graph (restricted to its literals), or nothing when it does not lift.
// `index`: familyIndex(flips), built once for all the generators lifted.
std::optional<LiteralMap> liftGenerator(const LiteralMap& quotient, const FlipSpace& flips,
                                        const FamilyIndex& index, int32_t varsNum);
std::optional<LiteralMap> liftGenerator(const LiteralMap& quotient, const FlipSpace& flips,
                                        int32_t varsNum);

// Each flip of the basis as a literal map.
std::vector<LiteralMap> flipGenerators(const FlipSpace& flips);

}  // namespace symbreak
