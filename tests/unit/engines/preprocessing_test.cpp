// The refinement and component split in front of the linked engines must
// find the whole group: on families with symmetry of every kind -- one big
// component (a Latin square's searched with its cliques as vertices),
// isomorphic components swapped whole, components that are refinement-alike
// but not isomorphic, random formulas with planted symmetry, alone and as
// renamed copies hung on a random fixed part -- each engine's group order
// with the split equals bliss's on the whole graph, every generator is a
// formula symmetry, and where the group is small the generators generate
// all of it.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engines/engine.hpp"
#include "families/clique_colouring.hpp"
#include "families/latin.hpp"
#include "families/pigeonhole.hpp"
#include "families/rng.hpp"
#include "families/symmetric.hpp"
#include "families/tseitin.hpp"
#include "support/family_formula.hpp"
#include "support/symmetry_check.hpp"
#include "support/test_formulas.hpp"

namespace symbreak {
namespace {

using families::CnfFormula;
using testing_support::formulaOf;
using testing_support::FormulaSymmetries;
using testing_support::generatedOrder;

// `copies` renamed copies of `base`, plus `restVars` further variables in
// random 3-clauses; each of `links` random clauses of two rest literals and
// one base literal is written once per copy, renamed. The copies are then
// swapped whole, and the rest is (almost surely) fixed.
CnfFormula hungCopies(const CnfFormula& base, int copies, int restVars, int links, uint64_t seed) {
  families::Rng rng(seed);
  CnfFormula f;
  f.vars = base.vars * copies + restVars;
  const int rest0 = base.vars * copies;
  auto restLiteral = [&] {
    const int32_t v = rest0 + 1 + static_cast<int32_t>(rng.below(restVars));
    return rng.below(2) != 0 ? v : -v;
  };
  for (int i = 0; i < 3 * restVars; ++i)
    f.clauses.push_back({restLiteral(), restLiteral(), restLiteral()});
  for (int k = 0; k < copies; ++k) {
    for (const families::Clause& c : base.clauses) {
      families::Clause renamed;
      for (int32_t lit : c) renamed.push_back(lit > 0 ? lit + k * base.vars : lit - k * base.vars);
      f.clauses.push_back(renamed);
    }
  }
  for (int i = 0; i < links; ++i) {
    const int32_t a = restLiteral(), b = restLiteral();
    const int32_t v = 1 + static_cast<int32_t>(rng.below(base.vars));
    const int32_t sign = rng.below(2) != 0 ? 1 : -1;
    for (int k = 0; k < copies; ++k) f.clauses.push_back({a, b, sign * (v + k * base.vars)});
  }
  return f;
}

// An implication cycle x1 -> x2 -> ... -> xn -> x1 on variables from+1..from+n.
void addImplicationCycle(CnfFormula& f, int from, int n) {
  for (int i = 0; i < n; ++i) f.clauses.push_back({-(from + i + 1), from + (i + 1) % n + 1});
}

struct Case {
  std::string name;
  CnfFormula formula;
};

std::vector<Case> cases() {
  std::vector<Case> all;
  all.push_back({"pigeonhole_5", families::pigeonhole(6, 5)});
  all.push_back({"clique_colouring_4", families::cliqueColouring(5, 4)});
  all.push_back({"tseitin_12", *families::tseitin(12, 3, false)});
  // Its at-most-one cliques hold most of the edges: searched with a vertex
  // for each.
  all.push_back({"latin_10", families::latinSquare(10, 5, 1)});
  // One clique of 100 literals: the symmetric group on them, its first
  // path long enough for Traces to search it in the first leaf's numbering.
  CnfFormula exactlyOne;
  exactlyOne.vars = 100;
  exactlyOne.clauses.emplace_back();
  for (int32_t v = 1; v <= 100; ++v) {
    exactlyOne.clauses.front().push_back(v);
    for (int32_t w = v + 1; w <= 100; ++w) exactlyOne.clauses.push_back({-v, -w});
  }
  all.push_back({"exactly_one_100", exactlyOne});
  // Refinement cannot tell the cycles apart, yet only equal lengths swap.
  CnfFormula cycles;
  cycles.vars = 24;
  addImplicationCycle(cycles, 0, 6);
  addImplicationCycle(cycles, 6, 3);
  addImplicationCycle(cycles, 9, 3);
  addImplicationCycle(cycles, 12, 6);
  addImplicationCycle(cycles, 18, 6);
  all.push_back({"implication_cycles", cycles});
  all.push_back({"hung_pigeonholes", hungCopies(families::pigeonhole(3, 2), 3, 30, 4, 7)});
  CnfFormula single;
  single.vars = 1;
  single.clauses = {{1}};
  all.push_back({"hung_single_variables", hungCopies(single, 4, 25, 3, 11)});
  for (uint64_t seed = 1; seed <= 24; ++seed) {
    const families::SymmetricFormula s =
        families::symmetricFormula(static_cast<int32_t>(4 + seed % 9), seed);
    all.push_back({"symmetric_" + std::to_string(seed), s.formula});
    all.push_back({"hung_symmetric_" + std::to_string(seed),
                   hungCopies(s.formula, 1 + static_cast<int>(seed % 3), 20, 2, seed)});
  }
  return all;
}

TEST(PreprocessedDetection, SameGroupAsTheWholeGraph) {
  for (const Case& c : cases()) {
    SCOPED_TRACE(c.name);
    const Formula f = formulaOf(c.formula);
    Result<ExactGraph> graph = buildExactGraph(f);
    ASSERT_TRUE(graph.ok()) << graph.error().text();
    Result<Detection> whole = detectUnsplit(graph.value(), Engine::Bliss, {});
    ASSERT_TRUE(whole.ok()) << whole.error().text();
    const FormulaSymmetries symmetries(f);
    const uint64_t cap = 5000;
    const uint64_t order = whole->log10GroupSize < 3.6 ? std::stoull(whole->groupSize) : 0;
    for (Engine engine : {Engine::Auto, Engine::Bliss, Engine::Traces, Engine::Nauty}) {
      SCOPED_TRACE(engineName(engine));
      Result<Detection> split = detectSymmetries(graph.value(), engine, {});
      ASSERT_TRUE(split.ok()) << split.error().text();
      EXPECT_TRUE(split->complete);
      EXPECT_EQ(split->groupSize, whole->groupSize);
      EXPECT_NEAR(split->log10GroupSize, whole->log10GroupSize, 1e-6);
      for (const LiteralMap& g : split->generators) EXPECT_EQ(symmetries.fault(g), "");
      if (order != 0) {
        EXPECT_EQ(generatedOrder(split->generators, f.varsNum, cap), order);
      }
    }
  }
}

// The limit passes before the first search: no search runs, so nothing is
// claimed complete, yet the component swaps found without a search are
// genuine symmetries.
TEST(PreprocessedDetection, LimitStopsBlissBetweenSearches) {
  const Formula f = formulaOf(hungCopies(families::pigeonhole(4, 3), 2, 30, 0, 5));
  Result<ExactGraph> graph = buildExactGraph(f);
  ASSERT_TRUE(graph.ok());
  DetectOptions limited;
  limited.timeLimitSeconds = 1e-9;
  Result<Detection> d = detectSymmetries(graph.value(), Engine::Bliss, limited);
  ASSERT_TRUE(d.ok()) << d.error().text();
  EXPECT_FALSE(d->complete);
  const FormulaSymmetries symmetries(f);
  ASSERT_FALSE(d->generators.empty());
  for (const LiteralMap& g : d->generators) EXPECT_EQ(symmetries.fault(g), "");
}

}  // namespace
}  // namespace symbreak
