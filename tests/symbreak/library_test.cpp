// The library call that does the whole chain in-process.
#include <gtest/gtest.h>

#include <vector>

#include "symbreak/breaking.hpp"

namespace symbreak {
namespace {

TEST(Library, BreaksAFormulaInProcess) {
  // Three interchangeable variables, each forced true or false together.
  auto source = stringSource("p cnf 3 3\n1 2 0\n2 3 0\n1 3 0\n");
  Result<Formula> formula = readClauses(*source, "f.cnf");
  ASSERT_TRUE(formula.ok());
  for (Engine engine : {Engine::Bliss, Engine::Traces, Engine::Nauty}) {
    Options options;
    options.engine = engine;
    Result<Breaking> b = breakSymmetries(formula.value(), options);
    ASSERT_TRUE(b.ok()) << b.error().text();
    EXPECT_EQ(b->groupSize, "6") << engineName(engine);
    EXPECT_TRUE(b->complete);
    EXPECT_TRUE(b->dropped.empty());
    EXPECT_EQ(b->generators.size(), b->generatorsFound);
    EXPECT_GT(b->sbp.clauses.size(), 0u);
    EXPECT_EQ(b->graphVertices, 9u);  // 6 literals, 3 variables, no clause vertex
  }
}

TEST(Library, ChosenOrderSortsTheRowsOfARenumberedPigeonhole) {
  // 3 pigeons, 2 holes, variables scattered and some negated: pigeon rows
  // (1, -5), (4, 2), (-6, 3).
  auto source = stringSource(
      "p cnf 6 9\n1 -5 0\n4 2 0\n-6 3 0\n-1 -4 0\n-1 6 0\n-4 6 0\n5 -2 0\n5 -3 0\n-2 -3 0\n");
  Result<Formula> formula = readClauses(*source, "php.cnf");
  ASSERT_TRUE(formula.ok());
  Result<Breaking> b = breakSymmetries(formula.value(), Options{});
  ASSERT_TRUE(b.ok()) << b.error().text();
  ASSERT_EQ(b->matrices.size(), 1u);
  EXPECT_EQ(b->matrices[0].rowCount() * b->matrices[0].columnCount(), 6u);
  EXPECT_TRUE(b->rejectedMatrices.empty());
  EXPECT_GT(b->rowClauses, 0u);
  EXPECT_EQ(b->rowClauses + b->chainClauses, b->sbp.clauses.size());
  Options natural;
  natural.order = Order::Natural;
  Result<Breaking> n = breakSymmetries(formula.value(), natural);
  ASSERT_TRUE(n.ok());
  EXPECT_TRUE(n->matrices.empty());
  EXPECT_EQ(n->rowClauses, 0u);
}

TEST(Library, NoSymmetryAddsNothing) {
  auto source = stringSource("p cnf 3 3\n1 2 0\n-2 3 0\n1 -2 -3 0\n");
  Result<Formula> formula = readClauses(*source, "f.cnf");
  Result<Breaking> b = breakSymmetries(formula.value(), Options{});
  ASSERT_TRUE(b.ok());
  EXPECT_EQ(b->sbp.clauses.size(), 0u);
  EXPECT_EQ(b->sbp.nextVar, 3);
}

TEST(Library, VariablesInNoClauseGetNoClause) {
  // Variables 2 and 4 occur in no clause: their phase flips are symmetries,
  // listed with the generators; in the chosen order they are not broken,
  // while the natural order keeps lexiguard's unit clauses for them.
  auto source = stringSource("p cnf 5 3\n1 3 0\n-3 5 0\n1 -3 -5 0\n");
  Result<Formula> formula = readClauses(*source, "f.cnf");
  ASSERT_TRUE(formula.ok());
  Result<Breaking> chosen = breakSymmetries(formula.value(), Options{});
  ASSERT_TRUE(chosen.ok());
  EXPECT_EQ(chosen->groupSize, "4");
  EXPECT_EQ(chosen->generators.size(), 2u);
  EXPECT_TRUE(chosen->sbp.clauses.empty());
  Options natural;
  natural.order = Order::Natural;
  Result<Breaking> n = breakSymmetries(formula.value(), natural);
  ASSERT_TRUE(n.ok());
  ASSERT_EQ(n->sbp.clauses.size(), 2u);
  EXPECT_EQ(std::vector<Literal>(n->sbp.clauses[0].begin(), n->sbp.clauses[0].end()),
            std::vector<Literal>{-2});
  EXPECT_EQ(std::vector<Literal>(n->sbp.clauses[1].begin(), n->sbp.clauses[1].end()),
            std::vector<Literal>{-4});
}

}  // namespace
}  // namespace symbreak
