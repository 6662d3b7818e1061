// Certification keeps exactly the generators that are symmetries of the
// formula, and says why it refuses the others.
#include "generators/certify.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <string>

#include "clauses/lex_leader.hpp"
#include "graph/exact_graph.hpp"
#include "reading/dimacs_reader.hpp"
#include "support/test_formulas.hpp"

namespace symbreak {
namespace {

// The map taking each literal of `positive` to its image, and its negation
// to the image's negation.
LiteralMap mapOf(const std::vector<std::pair<Literal, Literal>>& positive) {
  LiteralMap m;
  for (auto [a, b] : positive) m.pairs.insert(m.pairs.end(), {{a, b}, {-a, -b}});
  return m;
}

Formula formulaOf(const std::string& text) {
  auto source = stringSource(text);
  Result<Formula> f = readClauses(*source, "f.cnf");
  EXPECT_TRUE(f.ok());
  return std::move(f.value());
}

struct CertifyCase {
  const char* name;
  const char* cnf;
  LiteralMap map;
  const char* refusal;  // nullptr: certified
};
void PrintTo(const CertifyCase& c, std::ostream* os) {
  *os << c.name;
}

class Certifies : public testing::TestWithParam<CertifyCase> {};

TEST_P(Certifies, KeepsSymmetriesOnly) {
  const CertifyCase& c = GetParam();
  Formula f = formulaOf(c.cnf);
  std::vector<LiteralMap> all = {c.map};
  Certifier certifier(f, all);
  Result<Permutation> certified = certifier.certify(c.map);
  // Told which clauses repeat an earlier one (as the graph's census found
  // them), the index skips the search for repeats: the same verdict, in the
  // same words.
  Result<ExactGraph> graph = buildExactGraph(f);
  ASSERT_TRUE(graph.ok());
  Certifier told(f, all, 1, &graph->repeated);
  Result<Permutation> again = told.certify(c.map);
  ASSERT_EQ(again.ok(), certified.ok());
  if (!again) {
    EXPECT_EQ(again.error().message, certified.error().message);
  }
  // Asked for the verdict alone: the same verdict, a clause without an
  // image then not named.
  Certifier verdict(f, all);
  Result<Permutation> alone = verdict.certify(c.map, Certifier::Refusal::Verdict);
  ASSERT_EQ(alone.ok(), certified.ok());
  if (!alone) {
    EXPECT_EQ(alone.error().message, certified.error().message.starts_with("maps the clause")
                                         ? Certifier::kNoImage
                                         : certified.error().message);
  }
  // The quick condition never refuses a symmetry.
  if (!certifier.mayCertify(c.map)) {
    EXPECT_FALSE(certified);
  }
  if (c.refusal == nullptr) {
    ASSERT_TRUE(certified) << certified.error().message;
    // What comes back is the map itself, as the clause generator reads it.
    EXPECT_EQ(certified.value(), completePermutations({c.map})[0]);
  } else {
    ASSERT_FALSE(certified);
    EXPECT_EQ(certified.error().message, c.refusal);
  }
  // The check without clauses (for maps of variables in no clause) refuses
  // exactly what is no permutation respecting negation, with the same words.
  Result<Permutation> permutation = checkPermutation(c.map, f.varsNum);
  if (c.refusal == nullptr || std::string(c.refusal).starts_with("maps the clause")) {
    ASSERT_TRUE(permutation) << permutation.error().message;
    EXPECT_EQ(permutation.value(), completePermutations({c.map})[0]);
  } else {
    ASSERT_FALSE(permutation);
    EXPECT_EQ(permutation.error().message, c.refusal);
  }
}

const char* kCycle = "p cnf 3 3\n-1 2 0\n-2 3 0\n-3 1 0\n";

INSTANTIATE_TEST_SUITE_P(
    Table, Certifies,
    testing::Values(
        // The implication cycle's graph automorphism (2,3)(4,6) swaps a
        // variable's literal with another variable's negation.
        CertifyCase{"graph_automorphism_that_breaks_negation", kCycle,
                    LiteralMap{{{2, 3}, {3, 2}, {-1, -3}, {-3, -1}}},
                    "does not respect negation: -3 -> -1 but 3 -> 2"},
        CertifyCase{"rotation_of_the_cycle", kCycle,
                    LiteralMap{{{1, 2}, {2, 3}, {3, 1}, {-1, -2}, {-2, -3}, {-3, -1}}}, nullptr},
        CertifyCase{"reversal_with_negation", kCycle,
                    LiteralMap{{{1, -1}, {-1, 1}, {2, -3}, {-3, 2}, {3, -2}, {-2, 3}}}, nullptr},
        CertifyCase{
            "swap_that_maps_a_clause_nowhere", kCycle,
            LiteralMap{{{1, 2}, {2, 1}, {-1, -2}, {-2, -1}}},
            "maps the clause \"-1 2 0\" onto \"-2 1 0\", which is no clause of the formula"},
        CertifyCase{"not_a_function", "p cnf 2 1\n1 2 0\n", LiteralMap{{{1, 2}, {1, 1}, {2, 1}}},
                    "maps 1 to both 1 and 2"},
        CertifyCase{"two_literals_onto_one", "p cnf 3 1\n1 2 3 0\n", LiteralMap{{{1, 2}, {-1, -2}}},
                    "is not a permutation: -1 and -2 both map to -2"},
        CertifyCase{"cut_cycle_from_a_dropped_vertex", "p cnf 3 1\n1 2 3 0\n", LiteralMap{{{1, 2}}},
                    "is not a permutation: 1 and 2 both map to 2"},
        CertifyCase{"repeats_in_clauses_change_nothing", "p cnf 2 3\n1 1 2 0\n2 1 0\n-1 -2 0\n",
                    LiteralMap{{{1, 2}, {2, 1}, {-1, -2}, {-2, -1}}}, nullptr},
        CertifyCase{"phase_shift_of_an_unused_variable", "p cnf 3 1\n1 2 0\n",
                    LiteralMap{{{3, -3}, {-3, 3}}}, nullptr},
        CertifyCase{"identity", "p cnf 1 1\n1 0\n", LiteralMap{{{1, 1}}}, nullptr},
        // A clause that keeps some moved literals but loses one to a literal
        // outside it: its image must be found elsewhere, and here is not.
        CertifyCase{"swap_leaving_a_long_clause", "p cnf 6 1\n1 2 3 4 5 0\n",
                    LiteralMap{{{1, 2}, {2, 6}, {6, 1}, {-1, -2}, {-2, -6}, {-6, -1}}},
                    "maps the clause \"1 2 3 4 5 0\" onto \"2 3 4 5 6 0\", which is no clause of "
                    "the formula"},
        CertifyCase{"rotation_onto_another_long_clause", "p cnf 6 2\n1 2 3 4 5 0\n2 3 4 5 6 0\n",
                    LiteralMap{{{1, 6}, {6, 1}, {-1, -6}, {-6, -1}}}, nullptr},
        // Each clause holds a moved literal and the other's image: sets equal
        // in size, close in content, only one of them is the image.
        CertifyCase{"image_differs_from_a_near_clause", "p cnf 4 2\n1 2 3 0\n-1 2 4 0\n",
                    LiteralMap{{{3, 4}, {4, 3}, {-3, -4}, {-4, -3}}},
                    "maps the clause \"1 2 3 0\" onto \"1 2 4 0\", which is no clause of the "
                    "formula"},
        // Many copies of one clause are one set; a clause repeated and its
        // image present once still certifies.
        CertifyCase{"duplicate_clauses_are_one_set",
                    "p cnf 3 5\n1 2 3 0\n3 2 1 0\n1 2 3 0\n-1 -2 0\n-2 -3 0\n",
                    LiteralMap{{{1, 3}, {3, 1}, {-1, -3}, {-3, -1}}}, nullptr},
        CertifyCase{"duplicates_do_not_hide_a_missing_image",
                    "p cnf 3 4\n1 2 0\n1 2 0\n1 2 0\n2 3 -1 0\n",
                    LiteralMap{{{1, 3}, {3, 1}, {-1, -3}, {-3, -1}}},
                    "maps the clause \"1 2 0\" onto \"2 3 0\", which is no clause of the formula"},
        // A clause holding both literals of a variable (a tautology) under
        // that variable's phase shift maps onto itself.
        CertifyCase{"phase_shift_inside_a_tautology", "p cnf 2 1\n1 -1 2 0\n",
                    LiteralMap{{{1, -1}, {-1, 1}}}, nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

// Against the definition, on random formulas of binary clauses (repeated,
// reversed, tautologies, a literal twice) among units and longer clauses:
// a map is certified exactly when it is a permutation respecting negation
// under which every clause, as a set, has an image among the clauses, and
// a refusal names the first clause that has none. Half of the maps are
// symmetries by construction (the formula is closed under them), the rest
// those maps with two literals' images crossed. Clauses in random order,
// so the index sorts what it is given; with the repeats told and found.
TEST(Certifies, AgreesWithTheSetsOfClauses) {
  std::mt19937 rng(7);
  const auto below = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  for (int round = 0; round < 300; ++round) {
    const int n = 2 + below(7);
    // A random permutation of the variables with random signs.
    std::vector<int> perm(static_cast<size_t>(n));
    for (int v = 0; v < n; ++v) perm[static_cast<size_t>(v)] = v + 1;
    std::shuffle(perm.begin(), perm.end(), rng);
    std::vector<Literal> imageOf(static_cast<size_t>(n) + 1);
    for (int v = 1; v <= n; ++v)
      imageOf[static_cast<size_t>(v)] = below(4) == 0 ? -perm[v - 1] : perm[v - 1];
    const auto apply = [&](Literal lit) {
      const Literal to = imageOf[static_cast<size_t>(variableOf(lit))];
      return lit > 0 ? to : -to;
    };
    const auto randomLiteral = [&] { return (1 + below(n)) * (below(2) ? 1 : -1); };
    std::vector<std::vector<Literal>> clauses;
    const int seeds = 1 + below(5);
    for (int k = 0; k < seeds; ++k) {
      std::vector<Literal> c;
      const int shape = below(10);
      if (shape < 6) {
        c = {randomLiteral(), randomLiteral()};  // binary, or a literal twice
      } else if (shape == 6) {
        const Literal a = randomLiteral();
        c = {a, -a};
      } else {
        for (int i = 0, len = shape == 7 ? 1 : 3 + below(2); i < len; ++i)
          c.push_back(randomLiteral());
      }
      // Closed under the map: the orbit of the clause, which comes back to
      // it after at most 2n steps.
      std::vector<Literal> at = c;
      for (int step = 0; step < 2 * n; ++step) {
        clauses.push_back(at);
        for (Literal& lit : at) lit = apply(lit);
        std::vector<Literal> a = at, b = c;
        std::sort(a.begin(), a.end());
        std::sort(b.begin(), b.end());
        if (a == b) break;
      }
    }
    for (int extra = below(3); extra > 0; --extra)
      clauses.push_back(clauses[below(clauses.size())]);
    for (auto& c : clauses) {
      if (below(2)) std::reverse(c.begin(), c.end());
    }
    std::shuffle(clauses.begin(), clauses.end(), rng);
    std::string cnf = "p cnf " + std::to_string(n) + " " + std::to_string(clauses.size()) + "\n";
    for (const auto& c : clauses) {
      for (Literal lit : c) cnf += std::to_string(lit) + " ";
      cnf += "0\n";
    }
    const Formula f = formulaOf(cnf);

    LiteralMap symmetry;
    for (int v = 1; v <= n; ++v)
      symmetry.pairs.insert(symmetry.pairs.end(), {{v, apply(v)}, {-v, apply(-v)}});
    LiteralMap crossed = symmetry;
    if (n >= 2) {
      const int a = 1 + below(n), b = 1 + (a % n);
      for (auto& [from, to] : crossed.pairs) {
        if (variableOf(from) == a)
          to = from > 0 ? apply(b) : apply(-b);
        else if (variableOf(from) == b)
          to = from > 0 ? apply(a) : apply(-a);
      }
    }
    std::set<std::vector<Literal>> sets;
    const auto setOf = [](std::vector<Literal> c) {
      std::sort(c.begin(), c.end());
      c.erase(std::unique(c.begin(), c.end()), c.end());
      return c;
    };
    for (const auto& c : clauses) sets.insert(setOf(c));
    const auto expected = [&](const LiteralMap& map) -> std::string {
      std::vector<Literal> to(2 * static_cast<size_t>(n) + 1);
      for (auto [from, image] : map.pairs) to[static_cast<size_t>(from + n)] = image;
      for (size_t i = 0; i < clauses.size(); ++i) {
        std::vector<Literal> image;
        for (Literal lit : f.clauses[i]) image.push_back(to[static_cast<size_t>(lit + n)]);
        image = setOf(image);
        if (sets.contains(image)) continue;
        std::string text = "maps the clause \"", onto;
        for (Literal lit : f.clauses[i]) text += std::to_string(lit) + " ";
        for (Literal lit : image) onto += std::to_string(lit) + " ";
        return text + "0\" onto \"" + onto + "0\", which is no clause of the formula";
      }
      return "";
    };
    const std::vector<LiteralMap> maps = {symmetry, crossed};
    Result<ExactGraph> graph = buildExactGraph(f);
    ASSERT_TRUE(graph.ok());
    Certifier found(f, maps), told(f, maps, 2, &graph->repeated);
    for (Certifier* certifier : {&found, &told}) {
      for (size_t m = 0; m < maps.size(); ++m) {
        const std::string refusal = expected(maps[m]);
        const Result<Permutation> certified = certifier->certify(maps[m]);
        ASSERT_EQ(certified.ok(), refusal.empty())
            << cnf << "map " << m << ": " << (certified ? "" : certified.error().message);
        if (!certified) {
          EXPECT_EQ(certified.error().message, refusal) << cnf << "map " << m;
        }
        // The quick condition never refuses a symmetry.
        EXPECT_TRUE(certifier->mayCertify(maps[m]) || !certified.ok()) << cnf;
        EXPECT_EQ(certifier->certify(maps[m], Certifier::Refusal::Verdict).ok(), certified.ok())
            << cnf << "map " << m;
      }
    }
  }
}

// The index of a formula large enough to be built on several workers, its
// clauses shuffled and some reversed: every verdict and refusal text the
// same as with one worker, and as the definition gives.
TEST(Certifies, LargeIndexOnWorkersAsOnOne) {
  const int pigeons = 60, holes = 59;
  const auto x = [&](int p, int h) { return p * holes + h + 1; };
  const Formula tidy = testing_support::pigeonhole(pigeons, holes);
  std::vector<std::vector<Literal>> clauses;
  for (size_t c = 0; c < tidy.clauses.size(); ++c)
    clauses.emplace_back(tidy.clauses[c].begin(), tidy.clauses[c].end());
  std::mt19937 rng(3);
  std::shuffle(clauses.begin(), clauses.end(), rng);
  for (size_t i = 0; i < clauses.size(); i += 3) std::reverse(clauses[i].begin(), clauses[i].end());
  Formula f;
  f.varsNum = tidy.varsNum;
  for (const auto& c : clauses) f.clauses.addClause(c);
  ASSERT_GT(f.clauses.size(), size_t{1} << 16);
  std::vector<std::pair<Literal, Literal>> pigeonSwap, holeSwap, crossed;
  for (int h = 0; h < holes; ++h)
    pigeonSwap.insert(pigeonSwap.end(), {{x(3, h), x(41, h)}, {x(41, h), x(3, h)}});
  for (int p = 0; p < pigeons; ++p)
    holeSwap.insert(holeSwap.end(), {{x(p, 7), x(p, 50)}, {x(p, 50), x(p, 7)}});
  crossed = holeSwap;
  crossed[0].second = x(0, 51);  // 0,7 -> 0,51 and 0,50 -> 0,7: no permutation
  const std::vector<LiteralMap> maps = {mapOf(pigeonSwap), mapOf(holeSwap),
                                        mapOf({{x(0, 0), x(1, 1)}, {x(1, 1), x(0, 0)}}),
                                        mapOf(crossed)};
  Certifier one(f, maps, 1), several(f, maps, 4);
  const std::vector<Result<Permutation>> alone = one.certifyAll(maps);
  const std::vector<Result<Permutation>> together = several.certifyAll(maps);
  const std::vector<Result<Permutation>> verdicts =
      Certifier(f, maps, 4).certifyAll(maps, Certifier::Refusal::Verdict);
  const bool symmetry[] = {true, true, false, false};
  for (size_t i = 0; i < maps.size(); ++i) {
    ASSERT_EQ(alone[i].ok(), symmetry[i]) << i;
    ASSERT_EQ(together[i].ok(), symmetry[i]) << i;
    ASSERT_EQ(verdicts[i].ok(), symmetry[i]) << i;
    if (!symmetry[i]) {
      EXPECT_EQ(together[i].error().message, alone[i].error().message) << i;
    }
  }
}

// The quick condition refuses a map whose literals occur in other numbers
// of clauses than their images, and lets the rest through to certify().
TEST(Certifies, QuickConditionComparesOccurrences) {
  // 1 and 2: 1 occurs twice, 2 once. 2 and 3: a symmetry. 2 and 4: each
  // literal occurs once, and "1 2" has no image.
  Formula f = formulaOf("p cnf 5 4\n1 2 0\n1 3 0\n-2 -3 4 0\n5 -4 0\n");
  const LiteralMap swap12{{{1, 2}, {2, 1}, {-1, -2}, {-2, -1}}};
  const LiteralMap swap23{{{2, 3}, {3, 2}, {-2, -3}, {-3, -2}}};
  const LiteralMap swap24{{{2, 4}, {4, 2}, {-2, -4}, {-4, -2}}};
  std::vector<LiteralMap> all = {swap12, swap23, swap24};
  Certifier certifier(f, all);
  EXPECT_FALSE(certifier.mayCertify(swap12));
  EXPECT_FALSE(certifier.certify(swap12));
  EXPECT_TRUE(certifier.mayCertify(swap23));
  EXPECT_TRUE(certifier.certify(swap23));
  EXPECT_TRUE(certifier.mayCertify(swap24));
  EXPECT_FALSE(certifier.certify(swap24));
}

TEST(Certifies, EachGeneratorOnItsOwn) {
  // Pigeonhole 3 into 2: pigeon swaps and hole swaps pass, a mixed-up one
  // does not, and a refusal does not disturb the next certification.
  Formula f = formulaOf(
      "p cnf 6 9\n1 2 0\n3 4 0\n5 6 0\n-1 -3 0\n-1 -5 0\n-3 -5 0\n-2 -4 0\n-2 -6 0\n-4 -6 0\n");
  std::vector<LiteralMap> gens = {mapOf({{1, 3}, {3, 1}, {2, 4}, {4, 2}}), mapOf({{1, 4}, {4, 1}}),
                                  mapOf({{1, 2}, {2, 1}, {3, 4}, {4, 3}, {5, 6}, {6, 5}})};
  Certifier certifier(f, gens);
  EXPECT_TRUE(certifier.certify(gens[0]));
  EXPECT_FALSE(certifier.certify(gens[1]));
  EXPECT_TRUE(certifier.certify(gens[2]));
}

TEST(Certifies, AllAtOnceAsOneByOne) {
  // Symmetries, non-symmetries and non-permutations certified together, on
  // 1, 3 and 16 threads: each result, refusal text included, is the one
  // certify() gives alone, in the maps' order.
  Formula f = formulaOf("p cnf 6 5\n1 2 3 0\n4 5 6 0\n-1 -4 0\n-2 -5 0\n-3 -6 0\n");
  std::vector<LiteralMap> maps;
  for (int round = 0; round < 7; ++round) {
    maps.push_back(mapOf({{1, 2}, {2, 1}, {4, 5}, {5, 4}}));                  // columns: a symmetry
    maps.push_back(mapOf({{1, 4}, {4, 1}, {2, 5}, {5, 2}, {3, 6}, {6, 3}}));  // rows: one too
    maps.push_back(mapOf({{1, 2}, {2, 1}}));                                  // no symmetry
    maps.push_back(LiteralMap{{{1, 2}, {-1, -3}}});                           // no permutation
  }
  Certifier alone(f, maps);
  for (int workers : {1, 3, 16}) {
    Certifier together(f, maps, workers);
    const std::vector<Result<Permutation>> all = together.certifyAll(maps);
    ASSERT_EQ(all.size(), maps.size());
    for (size_t i = 0; i < maps.size(); ++i) {
      const Result<Permutation> one = alone.certify(maps[i]);
      ASSERT_EQ(all[i].ok(), one.ok()) << workers << " workers, map " << i;
      if (one) {
        EXPECT_EQ(all[i].value(), one.value()) << workers << " workers, map " << i;
      } else {
        EXPECT_EQ(all[i].error().message, one.error().message) << workers << " workers, map " << i;
      }
    }
  }
  // Past its deadline the certifier refuses everything unchecked; so does
  // one released, which has nothing left to look anything up in.
  Certifier late(f, maps, 3);
  late.stopAt(Deadline::at(Deadline::Clock::now()));
  Certifier released(f, maps, 3);
  ASSERT_TRUE(released.certify(maps[0]).ok());
  released.release();
  for (Certifier* c : {&late, &released}) {
    for (const Result<Permutation>& r : c->certifyAll(maps)) {
      ASSERT_FALSE(r);
      EXPECT_EQ(r.error().message, Certifier::kNotChecked);
    }
    EXPECT_EQ(c->uncheckedCount(), maps.size());
  }
  const Result<Permutation> again = released.certify(maps[0]);
  ASSERT_FALSE(again);
  EXPECT_EQ(again.error().message, Certifier::kNotChecked);
  EXPECT_TRUE(released.mayCertify(maps[2]));
  size_t known = 0;
  released.forEachCertified([&](const Permutation&) { ++known; });
  EXPECT_EQ(known, 0u);
}

TEST(Certifies, SmallAndLargeGeneratorsInTurn) {
  // Pigeonhole 20 into 19: a swap of two pigeons or two holes meets a
  // fifth of the clauses, a turn of every hole meets them all; symmetries
  // and non-symmetries of both sizes, in turn on one certifier, keep their
  // verdicts.
  const int pigeons = 20, holes = 19;
  const auto x = [&](int p, int h) { return p * holes + h + 1; };
  const Formula f = testing_support::pigeonhole(pigeons, holes);
  std::vector<std::pair<Literal, Literal>> pigeonSwap, holeSwap, turn, wrongTurn;
  for (int h = 0; h < holes; ++h) {
    pigeonSwap.insert(pigeonSwap.end(), {{x(3, h), x(7, h)}, {x(7, h), x(3, h)}});
  }
  for (int p = 0; p < pigeons; ++p) {
    holeSwap.insert(holeSwap.end(), {{x(p, 2), x(p, 5)}, {x(p, 5), x(p, 2)}});
    for (int h = 0; h < holes; ++h) turn.emplace_back(x(p, h), x(p, (h + 1) % holes));
  }
  // The turn of every hole with two pigeons' images crossed in hole 0.
  wrongTurn = turn;
  for (auto& [from, to] : wrongTurn) {
    if (from == x(0, holes - 1)) to = x(1, 0);
    if (from == x(1, holes - 1)) to = x(0, 0);
  }
  const LiteralMap smallNot = mapOf({{x(0, 0), x(1, 1)}, {x(1, 1), x(0, 0)}});
  const struct {
    LiteralMap map;
    bool symmetry;
  } inTurn[] = {{mapOf(pigeonSwap), true}, {mapOf(turn), true},     {smallNot, false},
                {mapOf(wrongTurn), false}, {mapOf(holeSwap), true}, {mapOf(turn), true}};
  std::vector<LiteralMap> maps;
  for (int round = 0; round < 3; ++round) {
    for (const auto& c : inTurn) maps.push_back(c.map);
  }
  Certifier certifier(f, maps);
  for (size_t i = 0; i < maps.size(); ++i) {
    EXPECT_EQ(certifier.certify(maps[i]).ok(), inTurn[i % std::size(inTurn)].symmetry) << i;
  }
}

}  // namespace
}  // namespace symbreak
