// The flip step on a table of small formulas: the dimension of the flip
// space it finds (or that it leaves the formula to the plain search), and
// with every engine the whole group all the same -- the order counted by
// backtracking, every generator a symmetry, generating a group of that
// order. The cases mix parity families with ordinary clauses, restrict a
// family's flips by other clauses, need sign corrections to lift the
// quotient's automorphisms, and take the fallback where a family is not one
// orbit of the flips or a clause holds both literals of a variable.
#include "engines/flip_space.hpp"

#include <gtest/gtest.h>

#include <string>

#include "engines/engine.hpp"
#include "families/tseitin.hpp"
#include "partition/refinement.hpp"
#include "support/symmetry_check.hpp"
#include "support/test_formulas.hpp"

namespace symbreak {
namespace {

using testing_support::formulaFrom;
using testing_support::FormulaSymmetries;
using testing_support::generatedOrder;

struct FlipCase {
  const char* name;
  const char* source;  // DIMACS text; "tseitin_k4" for the generated one
  int dimension;       // of the flip space found; -1: left to the search
};
void PrintTo(const FlipCase& c, std::ostream* os) {
  *os << c.name;
}

const FlipCase kFlipCases[] = {
    // x1 + x2 + x3 = 1: the even flips.
    {"parity_alone", "p cnf 3 4\n1 2 3 0\n-1 -2 3 0\n-1 2 -3 0\n1 -2 -3 0\n", 2},
    // The same beside clauses that pin variable 1's sign: the family splits
    // by that sign, and only 2 and 3 flip together.
    {"parity_with_ordinary_clauses",
     "p cnf 5 6\n1 2 3 0\n-1 -2 3 0\n-1 2 -3 0\n1 -2 -3 0\n1 4 0\n-4 5 0\n", 1},
    // x1 + x2 + x3 = 0 and x1 != x2: the family allows every even flip, the
    // binary clauses only those flipping 1 and 2 together, so 3 is fixed.
    {"family_restricted_by_others",
     "p cnf 3 6\n-1 2 3 0\n1 -2 3 0\n1 2 -3 0\n-1 -2 -3 0\n1 2 0\n-1 -2 0\n", 1},
    // (x1 or x2) and (-x1 or -x2), each with x3 either way: flip 3 alone,
    // or 1 and 2 together.
    {"product_family", "p cnf 3 4\n1 2 3 0\n-1 -2 3 0\n1 2 -3 0\n-1 -2 -3 0\n", 2},
    // x1 = x2 and x3 != x4: the quotient swaps the two pairs, which lifts
    // only with a sign correction (1 -> 3, 2 -> -4).
    {"twins_with_signs", "p cnf 4 4\n1 -2 0\n-1 2 0\n3 4 0\n-3 -4 0\n", 2},
    // Parity on K4: the graph's automorphisms lift with the charges solved for.
    {"tseitin_k4", "tseitin_k4", 3},
    {"parity_chain",
     "p cnf 5 8\n1 2 3 0\n1 -2 -3 0\n-1 2 -3 0\n-1 -2 3 0\n"
     "-3 4 5 0\n-3 -4 -5 0\n3 4 -5 0\n3 -4 5 0\n",
     3},
    // Every clause over three variables: every flip.
    {"all_eight_clauses",
     "p cnf 3 8\n1 2 3 0\n1 2 -3 0\n1 -2 3 0\n1 -2 -3 0\n-1 2 3 0\n-1 2 -3 0\n-1 -2 3 0\n"
     "-1 -2 -3 0\n",
     3},
    // Even parity over 1..4 with x1 = x2 and x3 = x4: the flips are 1 2 and
    // 3 4, under which the parity family is two orbits: left to the search.
    {"family_of_two_orbits",
     "p cnf 4 12\n-1 2 3 4 0\n1 -2 3 4 0\n1 2 -3 4 0\n1 2 3 -4 0\n-1 -2 -3 4 0\n"
     "-1 -2 3 -4 0\n-1 2 -3 -4 0\n1 -2 -3 -4 0\n1 -2 0\n-1 2 0\n3 -4 0\n-3 4 0\n",
     -1},
    // A clause with both literals of a flipping variable: left to the search.
    {"tautology", "p cnf 3 3\n1 2 0\n-1 -2 0\n1 -1 3 0\n", -1},
};

Formula caseFormula(const FlipCase& c) {
  if (std::string(c.source) != "tseitin_k4") return formulaFrom(c.source);
  const families::CnfFormula cnf = *families::tseitin(4, 1, false);
  Formula f;
  f.name = "tseitin_k4";
  f.varsNum = cnf.vars;
  for (const families::Clause& clause : cnf.clauses) f.clauses.addClause(clause);
  return f;
}

class FlipStep : public testing::TestWithParam<FlipCase> {};

TEST_P(FlipStep, FindsTheSpaceAndTheWholeGroup) {
  const FlipCase& c = GetParam();
  const Formula f = caseFormula(c);
  Result<ExactGraph> graph = buildExactGraph(f);
  ASSERT_TRUE(graph.ok()) << graph.error().text();
  const std::optional<FlipSpace> flips =
      findFlipSpace(graph.value(), refineEquitably(viewOf(graph.value())));
  EXPECT_EQ(flips ? static_cast<int>(flips->basis.size()) : -1, c.dimension);

  const FormulaSymmetries symmetries(f);
  const uint64_t order = symmetries.count();
  for (Engine engine : {Engine::Bliss, Engine::Traces, Engine::Nauty}) {
    SCOPED_TRACE(engineName(engine));
    Result<Detection> d = detectSymmetries(graph.value(), engine, {});
    ASSERT_TRUE(d.ok()) << d.error().text();
    EXPECT_TRUE(d->complete);
    EXPECT_EQ(d->groupSize, std::to_string(order));
    for (const LiteralMap& g : d->generators) EXPECT_EQ(symmetries.fault(g), "");
    EXPECT_EQ(generatedOrder(d->generators, f.varsNum, order + 1), order);
  }
}

INSTANTIATE_TEST_SUITE_P(Table, FlipStep, testing::ValuesIn(kFlipCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Lifting by hand. x1 = x2 and x3 != x4: the swap of the pairs lifts only
// with a sign, which the lift solves for. With x1 pinned by 1 v 5, only 3
// and 4 flip: their swap lifts as it is, and a map sending a pinned
// variable onto a flipping one is refused.
TEST(FlipLift, SolvesForSignsAndRefusesWhatNoSymmetryIsAbove) {
  const LiteralMap pairs{{{1, 3}, {3, 1}, {2, 4}, {4, 2}, {-1, -3}, {-3, -1}, {-2, -4}, {-4, -2}}};
  {
    const Formula f = formulaFrom("p cnf 4 4\n1 -2 0\n-1 2 0\n3 4 0\n-3 -4 0\n");
    Result<ExactGraph> graph = buildExactGraph(f);
    ASSERT_TRUE(graph.ok());
    const std::optional<FlipSpace> flips =
        findFlipSpace(graph.value(), refineEquitably(viewOf(graph.value())));
    ASSERT_TRUE(flips.has_value());
    const std::optional<LiteralMap> lifted = liftGenerator(pairs, *flips, f.varsNum);
    ASSERT_TRUE(lifted.has_value());
    EXPECT_EQ(FormulaSymmetries(f).fault(pairs).empty(), false);  // no symmetry as it is
    EXPECT_EQ(FormulaSymmetries(f).fault(*lifted), "");
  }
  const Formula f = formulaFrom("p cnf 5 5\n1 -2 0\n-1 2 0\n3 4 0\n-3 -4 0\n1 5 0\n");
  Result<ExactGraph> graph = buildExactGraph(f);
  ASSERT_TRUE(graph.ok());
  const std::optional<FlipSpace> flips =
      findFlipSpace(graph.value(), refineEquitably(viewOf(graph.value())));
  ASSERT_TRUE(flips.has_value());
  EXPECT_EQ(flips->vars, (std::vector<int32_t>{3, 4}));
  const LiteralMap swap34{{{3, 4}, {4, 3}, {-3, -4}, {-4, -3}}};
  const std::optional<LiteralMap> lifted = liftGenerator(swap34, *flips, f.varsNum);
  ASSERT_TRUE(lifted.has_value());
  EXPECT_EQ(FormulaSymmetries(f).fault(*lifted), "");
  const LiteralMap swap13{{{1, 3}, {3, 1}, {-1, -3}, {-3, -1}}};
  EXPECT_FALSE(liftGenerator(swap13, *flips, f.varsNum).has_value());
}

}  // namespace
}  // namespace symbreak
