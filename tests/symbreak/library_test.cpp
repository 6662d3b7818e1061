// The library call that does the whole chain in-process.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "families/family_io.hpp"
#include "families/pigeonhole.hpp"
#include "families/ramsey.hpp"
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
  // Every permutation of the rows and of the columns is a symmetry: the
  // sorted rows and columns stand for the whole group, with no stabiliser
  // chain.
  EXPECT_EQ(b->stabiliserClauses, 0u);
  EXPECT_EQ(b->pairClauses + b->rowClauses + b->chainClauses, b->sbp.clauses.size());
  Options noChain;
  noChain.stabiliserClauses = false;
  Result<Breaking> c = breakSymmetries(formula.value(), noChain);
  ASSERT_TRUE(c.ok());
  EXPECT_EQ(c->stabiliserClauses, 0u);
  EXPECT_EQ(c->rowClauses + c->chainClauses, c->sbp.clauses.size());
  Options natural;
  natural.order = Order::Natural;
  Result<Breaking> n = breakSymmetries(formula.value(), natural);
  ASSERT_TRUE(n.ok());
  EXPECT_TRUE(n->matrices.empty());
  EXPECT_EQ(n->rowClauses, 0u);
}

TEST(Library, StabiliserChainClausesComeWithTheirWitnesses) {
  // Ramsey R(3,3) on 5 vertices: the vertex swaps of K_5 and the colour
  // swap leave a chain.
  auto source = stringSource(families::testing_io::dimacs(families::ramsey(3, 3, 5)));
  Result<Formula> formula = readClauses(*source, "ramsey.cnf");
  ASSERT_TRUE(formula.ok());
  Result<Breaking> b = breakSymmetries(formula.value(), Options{});
  ASSERT_TRUE(b.ok()) << b.error().text();
  EXPECT_EQ(b->pairClauses + b->rowClauses + b->chainClauses + b->stabiliserClauses,
            b->sbp.clauses.size());
  // The stabiliser chain's clauses close the list, each with a witness in
  // the result's own order, ready for a proof: it maps the clause's base to
  // its other literal and fixes every literal placed before the base.
  ASSERT_GT(b->stabiliserClauses, 0u);
  const size_t first = b->sbp.clauses.size() - b->stabiliserClauses;
  for (size_t k = 0; k < b->stabiliserClauses; ++k) {
    const auto clause = b->sbp.clauses[first + k];
    const Literal base = -clause[0], other = clause.size() == 2 ? clause[1] : clause[0];
    const Permutation u = b->stabiliserWitnesses.of(k);
    EXPECT_EQ(u.apply(base), other) << k;
    for (Literal pos = 1; b->order.toOriginal(pos) != base; ++pos) {
      ASSERT_LT(pos, b->order.placedCount());
      EXPECT_EQ(u.apply(b->order.toOriginal(pos)), b->order.toOriginal(pos)) << k;
    }
  }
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
  // counted in the group and listed as ranges, never broken in either
  // order; the clauses of the others keep the formula's numbers.
  auto source = stringSource("p cnf 5 3\n1 3 0\n-3 5 0\n1 -3 -5 0\n");
  Result<Formula> formula = readClauses(*source, "f.cnf");
  ASSERT_TRUE(formula.ok());
  for (Order order : {Order::Chosen, Order::Natural}) {
    Options options;
    options.order = order;
    Result<Breaking> b = breakSymmetries(formula.value(), options);
    ASSERT_TRUE(b.ok());
    EXPECT_EQ(b->groupSize, "4");
    EXPECT_TRUE(b->generators.empty());
    EXPECT_EQ(b->unusedVariables, (std::vector<VariableRange>{{2, 2}, {4, 4}}));
    EXPECT_TRUE(b->sbp.clauses.empty());
    EXPECT_EQ(b->sbp.nextVar, 5);
  }
}

// Declared variables far beyond those in use cost nothing: the chain runs on
// the ones that occur, and its clauses and generators come back in the
// formula's numbers, auxiliary variables above the declared count.
TEST(Library, SymmetriesOfFarApartVariables) {
  auto source = stringSource("p cnf 2000000000 2\n7 1999999999 0\n-7 -1999999999 0\n");
  Result<Formula> formula = readClauses(*source, "f.cnf");
  ASSERT_TRUE(formula.ok());
  Options natural;
  natural.order = Order::Natural;
  Result<Breaking> b = breakSymmetries(formula.value(), natural);
  ASSERT_TRUE(b.ok()) << b.error().text();
  ASSERT_FALSE(b->generators.empty());
  for (const LiteralMap& g : b->generators) {
    for (auto [from, to] : g.pairs) {
      for (Literal lit : {from, to})
        EXPECT_TRUE(variableOf(lit) == 7 || variableOf(lit) == 1999999999);
    }
  }
  EXPECT_EQ(b->unusedVariables,
            (std::vector<VariableRange>{{1, 6}, {8, 1999999998}, {2000000000, 2000000000}}));
  EXPECT_EQ(b->groupSize.substr(0, 1), "4");  // 4 * 2^1999999998
  ASSERT_FALSE(b->sbp.clauses.empty());
  EXPECT_GT(b->sbp.nextVar, 2000000000);
  for (size_t c = 0; c < b->sbp.clauses.size(); ++c) {
    for (Literal lit : b->sbp.clauses[c]) {
      const int32_t v = variableOf(lit);
      EXPECT_TRUE(v == 7 || v == 1999999999 || (v > 2000000000 && v <= b->sbp.nextVar)) << v;
    }
  }
}

// The command line lets the chain renumber its formula in place: the
// results are those of the call on a copy, and the formula is as it was
// read when the call returns, with variables unused in the middle, far
// apart, and none unused (nothing renumbered).
TEST(Library, InPlaceRunGivesTheSameResultsAndRestoresTheFormula) {
  const char* const cases[] = {
      "p cnf 9 6\n1 3 0\n3 5 0\n1 5 0\n-1 -3 -5 0\n7 9 0\n-7 -9 0\n",
      "p cnf 2000000000 3\n7 1999999999 0\n-7 -1999999999 0\n7 -12 1999999999 0\n",
      "p cnf 3 3\n1 2 0\n2 3 0\n1 3 0\n",
  };
  const auto literalsOf = [](const ClauseList& clauses) {
    std::vector<std::vector<Literal>> out;
    for (size_t c = 0; c < clauses.size(); ++c)
      out.emplace_back(clauses[c].begin(), clauses[c].end());
    return out;
  };
  for (const char* text : cases) {
    auto source = stringSource(text);
    Result<Formula> read = readClauses(*source, "f.cnf");
    ASSERT_TRUE(read.ok());
    const Formula& formula = read.value();
    for (Order order : {Order::Chosen, Order::Natural}) {
      Options options;
      options.order = order;
      Result<Breaking> copied = breakSymmetries(formula, options);
      Formula owned = formula;
      Result<Breaking> inPlace = breakSymmetriesInPlace(owned, options);
      ASSERT_TRUE(copied.ok() && inPlace.ok()) << text;
      EXPECT_EQ(literalsOf(inPlace->sbp.clauses), literalsOf(copied->sbp.clauses)) << text;
      EXPECT_EQ(inPlace->sbp.nextVar, copied->sbp.nextVar) << text;
      EXPECT_EQ(inPlace->unusedVariables, copied->unusedVariables) << text;
      EXPECT_EQ(inPlace->groupSize, copied->groupSize) << text;
      ASSERT_EQ(inPlace->generators.size(), copied->generators.size()) << text;
      for (size_t i = 0; i < copied->generators.size(); ++i) {
        EXPECT_EQ(inPlace->generators[i].pairs, copied->generators[i].pairs) << text;
      }
      EXPECT_EQ(literalsOf(owned.clauses), literalsOf(formula.clauses)) << text;
      EXPECT_EQ(owned.varsNum, formula.varsNum) << text;
      for (int32_t var : {1, 2, 3, 7, 12, 1999999999}) {
        EXPECT_EQ(owned.occurrences.contains(var), formula.occurrences.contains(var)) << var;
      }
    }
  }
}

// Breaking counts as stopped by the time limit only when the limit cut
// something: a generator left uncertified or a structure left out. A limit
// that passed during detection alone leaves breaking whole.
TEST(Library, BreakingIsStoppedOnlyWhenTheLimitCutSomething) {
  struct Case {
    const char* text;
    double limit;
    bool stopped;
  };
  // Two isomorphic components with trivial groups of their own: their swap
  // needs no search, so it arrives even when the limit has passed, and is
  // then left uncertified.
  const char* const twoComponents = "p cnf 6 4\n1 2 3 0\n-1 2 0\n4 5 6 0\n-4 5 0\n";
  const Case cases[] = {
      {"p cnf 3 3\n1 2 0\n-2 3 0\n1 -2 -3 0\n", 1e-6, false},
      {twoComponents, 1e-6, true},
      {twoComponents, 0, false},
  };
  for (const Case& c : cases) {
    auto source = stringSource(c.text);
    Result<Formula> formula = readClauses(*source, "f.cnf");
    ASSERT_TRUE(formula.ok());
    Options options;
    options.timeLimitSeconds = c.limit;
    Result<Breaking> b = breakSymmetries(formula.value(), options);
    ASSERT_TRUE(b.ok()) << b.error().text();
    EXPECT_EQ(b->breakingStopped, c.stopped) << c.text << " limit " << c.limit;
    EXPECT_EQ(b->generatorsUnchecked > 0, c.stopped) << c.text << " limit " << c.limit;
  }
}

// Disjoint copies of one formula: the symmetries inside each copy are
// broken as in the copy alone, the swaps of whole copies stay in the group
// and the generator list, and no added clause ties two copies together.
TEST(Library, DisjointCopiesAreBrokenEachOnItsOwn) {
  const int copies = 5;
  const families::CnfFormula copy = families::pigeonhole(4, 4);
  const int vars = copy.vars;
  auto formulaOf = [&](int n) {
    families::CnfFormula f;
    f.vars = n * vars;
    for (int c = 0; c < n; ++c) {
      for (const auto& clause : copy.clauses) {
        auto& shifted = f.clauses.emplace_back(clause);
        for (auto& lit : shifted) lit += lit > 0 ? c * vars : -c * vars;
      }
    }
    auto source = stringSource(families::testing_io::dimacs(f));
    return readClauses(*source, "copies.cnf");
  };
  Result<Formula> one = formulaOf(1), many = formulaOf(copies);
  ASSERT_TRUE(one.ok() && many.ok());
  Result<Breaking> alone = breakSymmetries(one.value(), Options{});
  Result<Breaking> b = breakSymmetries(many.value(), Options{});
  ASSERT_TRUE(alone.ok() && b.ok());
  EXPECT_EQ(b->generatorsTradingParts, static_cast<size_t>(copies - 1));
  EXPECT_EQ(b->generators.size(), b->generatorsFound);
  EXPECT_NEAR(b->log10GroupSize, copies * alone->log10GroupSize + std::log10(120.0), 1e-9);
  EXPECT_EQ(b->sbp.clauses.size(), copies * alone->sbp.clauses.size());
  for (size_t i = 0; i < b->sbp.clauses.size(); ++i) {
    std::set<int> copiesMet;
    for (Literal lit : b->sbp.clauses[i]) {
      if (variableOf(lit) <= copies * vars) copiesMet.insert((variableOf(lit) - 1) / vars);
    }
    EXPECT_LE(copiesMet.size(), 1u) << "added clause " << i;
  }
}

}  // namespace
}  // namespace symbreak
