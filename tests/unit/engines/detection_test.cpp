// Every engine on a table of formulas: the group order each reports must be
// the one counted independently (by backtracking over all signed variable
// permutations, or by hand where noted), every generator must be a symmetry
// of the formula, and the generators must generate a group of that order.
// The GAP cases run as concurrent child processes in one test, since GAP
// takes about a second to start.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "clauses/lex_leader.hpp"
#include "engines/engine.hpp"
#include "families/channel_routing.hpp"
#include "families/graph_colouring.hpp"
#include "families/latin.hpp"
#include "families/pigeonhole.hpp"
#include "families/ramsey.hpp"
#include "families/renumber.hpp"
#include "support/family_formula.hpp"
#include "support/symmetry_check.hpp"
#include "support/test_formulas.hpp"

namespace symbreak {
namespace {

using testing_support::formulaFrom;
using testing_support::FormulaSymmetries;
using testing_support::generatedOrder;

struct GroupCase {
  const char* name;
  const char* source;  // DIMACS text, or "@fixture"
  uint64_t order;      // confirmed by the backtracking count up to 12 variables
};

const GroupCase kCases[] = {
    {"pigeonhole_4_3", "@pigeonhole_4_3.cnf", 144},                  // 4! * 3!
    {"clique_colouring_4_3_2", "@clique_colouring_4_3_2.cnf", 288},  // 4! * 3! * 2!
    // x1+x2+x3 = 1 and x3+x4+x5 = 0 (mod 2): permute within each end block,
    // swap the blocks (with signs fixing the parities), flip an even number
    // of signs in each equation: 8 * 8.
    {"parity_chain",
     "p cnf 5 8\n1 2 3 0\n1 -2 -3 0\n-1 2 -3 0\n-1 -2 3 0\n"
     "-3 4 5 0\n-3 -4 -5 0\n3 4 -5 0\n3 -4 5 0\n",
     64},
    // Rotations, and reversal combined with negation: 6, not 12.
    {"implication_cycle", "p cnf 3 3\n-1 2 0\n-2 3 0\n-3 1 0\n", 6},
    // Variable 4 occurs only negatively next to the interchangeable 1, 2, 3.
    {"one_polarity_in_block", "p cnf 4 4\n1 2 -4 0\n2 3 -4 0\n1 3 -4 0\n-1 -2 -3 0\n", 6},
    {"one_polarity_alone", "p cnf 3 2\n1 -3 0\n2 -3 0\n", 2},
    {"duplicates_and_tautologies", "p cnf 3 5\n1 1 2 0\n2 1 0\n1 -1 0\n2 -2 0\n-3 3 3 0\n", 4},
    {"no_clauses", "p cnf 3 0\n", 8},
    {"unit_clause", "p cnf 2 1\n1 0\n", 2},
    {"empty_clause", "p cnf 1 1\n0\n", 2},
    {"no_variables", "p cnf 0 0\n", 1},
};

void expectDetection(const GroupCase& c, const Formula& f, const Detection& d, const char* engine) {
  SCOPED_TRACE(std::string(engine) + " on " + c.name);
  EXPECT_TRUE(d.complete);
  EXPECT_EQ(d.groupSize, std::to_string(c.order));
  EXPECT_NEAR(d.log10GroupSize, std::log10(static_cast<double>(c.order)), 1e-9);
  const FormulaSymmetries symmetries(f);
  for (const LiteralMap& g : d.generators) EXPECT_EQ(symmetries.fault(g), "");
  EXPECT_EQ(generatedOrder(d.generators, f.varsNum, c.order + 1), c.order);
}

class EngineGroupOrder : public testing::TestWithParam<GroupCase> {};

TEST_P(EngineGroupOrder, CountedIndependently) {
  const Formula f = formulaFrom(GetParam().source);
  if (f.varsNum > 12) GTEST_SKIP() << "too many variables to count by backtracking";
  EXPECT_EQ(FormulaSymmetries(f).count(), GetParam().order);
}

TEST_P(EngineGroupOrder, LinkedEngines) {
  const GroupCase& c = GetParam();
  const Formula f = formulaFrom(c.source);
  Result<ExactGraph> graph = buildExactGraph(f);
  ASSERT_TRUE(graph.ok()) << graph.error().text();
  const ExactGraph before = graph.value();
  for (Engine engine : {Engine::Traces, Engine::Bliss, Engine::Nauty, Engine::Auto}) {
    // With the refinement and component split in front, and without.
    for (auto detect : {detectSymmetries, detectUnsplit}) {
      Result<Detection> d = detect(graph.value(), engine, {});
      ASSERT_TRUE(d.ok()) << d.error().text();
      expectDetection(c, f, d.value(), engineName(engine).data());
      // nauty and Traces read the graph's arrays in place: they must not write.
      EXPECT_EQ(graph->offsets, before.offsets);
      EXPECT_EQ(graph->neighbours, before.neighbours);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(engine, EngineGroupOrder, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(EngineGap, WholeTableInParallel) {
  std::vector<Formula> formulas;
  std::vector<ExactGraph> graphs;
  for (const GroupCase& c : kCases) {
    formulas.push_back(formulaFrom(c.source));
    Result<ExactGraph> g = buildExactGraph(formulas.back());
    ASSERT_TRUE(g.ok());
    graphs.push_back(std::move(g.value()));
  }
  std::vector<std::future<Result<Detection>>> runs;
  for (const ExactGraph& g : graphs) {
    runs.push_back(std::async(std::launch::async,
                              [&g] { return detectSymmetries(g, Engine::Gap, DetectOptions{}); }));
  }
  for (size_t i = 0; i < runs.size(); ++i) {
    Result<Detection> d = runs[i].get();
    ASSERT_TRUE(d.ok()) << kCases[i].name << ": " << d.error().text();
    expectDetection(kCases[i], formulas[i], d.value(), "gap");
  }
}

// A formula renamed by `image` (signed: variable v becomes image[v]), its
// clauses in reverse order and each clause's literals rotated by one.
Formula renamed(const families::CnfFormula& cnf, const std::vector<int32_t>& image) {
  Formula f;
  f.varsNum = cnf.vars;
  for (size_t i = cnf.clauses.size(); i-- > 0;) {
    const auto& clause = cnf.clauses[i];
    for (size_t k = 0; k < clause.size(); ++k) {
      const int32_t lit = clause[(k + 1) % clause.size()];
      const int32_t to = image[static_cast<size_t>(variableOf(lit))];
      f.clauses.addLiteral(lit > 0 ? to : -to);
      f.occurrences.add(variableOf(to));
    }
    f.clauses.closeClause();
  }
  return f;
}

// Each generator's cycle lengths on the literals, sorted; the list sorted.
std::vector<std::vector<size_t>> shapes(const std::vector<LiteralMap>& generators) {
  std::vector<std::vector<size_t>> out;
  for (const LiteralMap& g : generators) {
    std::map<Literal, Literal> image(g.pairs.begin(), g.pairs.end());
    std::set<Literal> seen;
    std::vector<size_t> cycles;
    for (auto [from, to] : image) {
      if (from == to || seen.count(from)) continue;
      size_t length = 0;
      for (Literal l = from; seen.insert(l).second; l = image.count(l) ? image[l] : l) ++length;
      cycles.push_back(length);
    }
    std::sort(cycles.begin(), cycles.end());
    out.push_back(std::move(cycles));
  }
  std::sort(out.begin(), out.end());
  return out;
}

// The engines search in a canonical numbering: however the formula is
// numbered (variables renamed with signs flipped, clauses reordered), the
// generators found have the same shapes, one for one (Traces included, its
// random numbers seeded afresh for every search).
TEST(EngineNumbering, RenumberedFormulasGetGeneratorsOfTheSameShapes) {
  const std::pair<const char*, families::CnfFormula> cases[] = {
      {"pigeonhole_5_4", families::pigeonhole(5, 4)},
      {"kneser_5_2_3", families::graphColouring(families::kneserGraph(5, 2), 3)},
      {"queen_4_4", families::graphColouring(families::queenGraph(4), 4)},
      {"mols_2_4", families::mutuallyOrthogonal(2, 4)},
      // Under the automatic choice, nauty's generators in the first leaf's
      // numbering (the group's order is the first path's bound).
      {"channel_routing_20", families::channelRouting(20, 1).formula},
      // Not R(3,3): its colour swap is a sign flip, and a generator lifted
      // through the flips is any one of its coset, chosen by elimination in
      // the formula's numbering.
      {"ramsey_3_4_6", families::ramsey(3, 4, 6)},
  };
  for (const auto& [name, cnf] : cases) {
    std::vector<int32_t> identity(static_cast<size_t>(cnf.vars) + 1);
    for (int32_t v = 0; v <= cnf.vars; ++v) identity[static_cast<size_t>(v)] = v;
    for (Engine engine : {Engine::Bliss, Engine::Traces, Engine::Nauty, Engine::Auto}) {
      std::vector<std::vector<size_t>> tidy;
      for (uint64_t seed : {0, 1, 2, 3}) {
        const Formula f =
            renamed(cnf, seed == 0 ? identity : families::randomRenaming(cnf.vars, seed));
        Result<ExactGraph> g = buildExactGraph(f);
        ASSERT_TRUE(g.ok());
        Result<Detection> d = detectSymmetries(g.value(), engine, DetectOptions{});
        ASSERT_TRUE(d.ok()) << d.error().message;
        const auto found = shapes(d->generators);
        if (seed == 0) {
          tidy = found;
          EXPECT_FALSE(tidy.empty()) << name;
        } else {
          EXPECT_EQ(found, tidy) << name << " " << engineName(engine) << " seed " << seed;
        }
      }
    }
  }
}

TEST(EngineNames, RoundTrip) {
  for (Engine e : {Engine::Traces, Engine::Bliss, Engine::Nauty, Engine::Gap, Engine::Auto}) {
    EXPECT_EQ(parseEngine(engineName(e)), e);
  }
  EXPECT_FALSE(parseEngine("saucy").has_value());
}

// The automatic choice: where the clauses draw a grid whose line swaps
// generate the whole group (every pigeon and every hole; every track and
// the nets of equal intervals), those swaps are the generators, and where
// nauty's generators permute every vertex of a complete graph on the edge
// variables, the swaps of neighbouring vertices are;
// where they permute rows and columns of matrices found among them, nauty's
// generators are kept: those of the search in the first leaf's numbering
// when the group's order is the first path's bound and each is an
// involution, else those searched in the canonical numbering; bliss's
// elsewhere. Also where the formula is renumbered with signs flipped (each
// column of a matrix then has a sign of its own). Each formula's two
// engines return different generators, so the test tells which were kept.
TEST(EngineAuto, ChoosesByTheShapeOfTheGroup) {
  enum class Kept { LineSwaps, VertexSwaps, FirstLeaf, Nauty, Bliss };
  const struct {
    const char* name;
    families::CnfFormula cnf;
    Kept kept;
    size_t swaps;  // LineSwaps: rows - 1 + columns - 1; VertexSwaps: vertices - 1 + flips
  } cases[] = {
      // Pigeons and holes: S_6 x S_5.
      {"pigeonhole_6_5", families::pigeonhole(6, 5), Kept::LineSwaps, 9},
      // Vertices of the queen graph (rows) moved by the board's symmetries,
      // colours (columns) by S_6: rows and columns, not all of them.
      {"queen_6_6", families::graphColouring(families::queenGraph(6), 6), Kept::Nauty, 0},
      // Tracks (columns: S_7) and nets with equal intervals (rows: two
      // classes of 2 and 3), read off the clauses.
      {"channel_routing_20", families::channelRouting(20, 1).formula, Kept::LineSwaps, 9},
      // The same group where the clauses draw no tracks: nauty's generators
      // in the first leaf's numbering, each an involution.
      {"channel_routing_20_widened",
       testing_support::binaryClausesWidened(families::channelRouting(20, 1).formula),
       Kept::FirstLeaf, 0},
      // S_6 on the edges of K_6 (no matrix), and the flip of every edge's
      // colour.
      {"ramsey_3_3_6", families::ramsey(3, 3, 6), Kept::VertexSwaps, 6},
      {"mols_2_4", families::mutuallyOrthogonal(2, 4), Kept::Bliss, 0},
  };
  for (const auto& c : cases) {
    for (uint64_t seed : {0, 1}) {
      SCOPED_TRACE(std::string(c.name) + " seed " + std::to_string(seed));
      std::vector<int32_t> identity(static_cast<size_t>(c.cnf.vars) + 1);
      for (int32_t v = 0; v <= c.cnf.vars; ++v) identity[static_cast<size_t>(v)] = v;
      const Formula f =
          renamed(c.cnf, seed == 0 ? identity : families::randomRenaming(c.cnf.vars, seed));
      Result<ExactGraph> g = buildExactGraph(f);
      ASSERT_TRUE(g.ok());
      std::map<Engine, Detection> by;
      for (Engine engine : {Engine::Nauty, Engine::Bliss, Engine::Auto}) {
        Result<Detection> d = detectSymmetries(g.value(), engine, DetectOptions{});
        ASSERT_TRUE(d.ok()) << d.error().message;
        by[engine] = std::move(d.value());
      }
      const auto same = [](const Detection& a, const Detection& b) {
        return a.generators.size() == b.generators.size() &&
               std::equal(
                   a.generators.begin(), a.generators.end(), b.generators.begin(),
                   [](const LiteralMap& x, const LiteralMap& y) { return x.pairs == y.pairs; });
      };
      const Detection& chosen = by[Engine::Auto];
      EXPECT_EQ(chosen.groupSize, by[Engine::Bliss].groupSize);
      if (c.kept == Kept::LineSwaps || c.kept == Kept::VertexSwaps) {
        EXPECT_FALSE(same(chosen, by[Engine::Nauty]));
        EXPECT_FALSE(same(chosen, by[Engine::Bliss]));
        ASSERT_EQ(chosen.generators.size(), c.swaps);
        // Each an involution of the formula: pairs (a, b) and (b, a).
        const FormulaSymmetries symmetries(f);
        for (const LiteralMap& m : chosen.generators) {
          EXPECT_EQ(symmetries.fault(m), "");
          std::set<std::pair<Literal, Literal>> pairs(m.pairs.begin(), m.pairs.end());
          for (auto [a, b] : m.pairs) EXPECT_TRUE(pairs.count({b, a})) << a << " " << b;
        }
        continue;
      }
      if (c.kept == Kept::FirstLeaf) {
        EXPECT_FALSE(same(chosen, by[Engine::Nauty]));
        EXPECT_FALSE(same(chosen, by[Engine::Bliss]));
        const FormulaSymmetries symmetries(f);
        for (const Permutation& p : completePermutations(chosen.generators)) {
          EXPECT_TRUE(p.isInvolution());
        }
        for (const LiteralMap& m : chosen.generators) EXPECT_EQ(symmetries.fault(m), "");
        continue;
      }
      ASSERT_FALSE(same(by[Engine::Nauty], by[Engine::Bliss]));
      EXPECT_TRUE(same(chosen, by[c.kept == Kept::Nauty ? Engine::Nauty : Engine::Bliss]));
    }
  }
}

// Large groups: the exact order where it fits, the rounded form beyond.
TEST(EngineGroupSizeText, PigeonholeOrders) {
  const struct {
    int holes;
    const char* exact;  // (holes+1)! * holes!
    const char* rounded;
  } cases[] = {{8, "14631321600", nullptr}, {20, nullptr, "1.24e38"}};
  for (const auto& c : cases) {
    const Formula f = testing_support::pigeonhole(c.holes + 1, c.holes);
    Result<ExactGraph> g = buildExactGraph(f);
    ASSERT_TRUE(g.ok());
    const FormulaSymmetries symmetries(f);
    for (Engine engine : {Engine::Traces, Engine::Bliss, Engine::Nauty, Engine::Auto}) {
      SCOPED_TRACE(engineName(engine));
      Result<Detection> d = detectSymmetries(g.value(), engine, {});
      ASSERT_TRUE(d.ok());
      EXPECT_EQ(d->groupSize, c.exact != nullptr ? c.exact : c.rounded);
      for (const LiteralMap& m : d->generators) EXPECT_EQ(symmetries.fault(m), "");
    }
  }
}

// nauty polls its kill request often, so a short limit on a search that
// takes seconds (pigeonhole 121/120: about 4 s) stops it with genuine
// generators. Traces polls it rarely and may still finish.
TEST(EngineTimeLimit, StopsNautyWithGenuineGenerators) {
  const Formula f = testing_support::pigeonhole(121, 120);
  Result<ExactGraph> g = buildExactGraph(f);
  ASSERT_TRUE(g.ok());
  DetectOptions limited;
  limited.timeLimitSeconds = 0.2;
  Result<Detection> d = detectSymmetries(g.value(), Engine::Nauty, limited);
  ASSERT_TRUE(d.ok()) << d.error().text();
  EXPECT_FALSE(d->complete);
  EXPECT_LT(d->log10GroupSize, 399.0);  // the full group has order 121! * 120!
  const FormulaSymmetries symmetries(f);
  for (const LiteralMap& m : d->generators) EXPECT_EQ(symmetries.fault(m), "");
}

}  // namespace
}  // namespace symbreak
