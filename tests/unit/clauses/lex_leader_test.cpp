// The lex-leader steps: the worked examples, the cases where a chain ends
// early, and a brute-force proof over every signed permutation of up to five
// variables that the clauses of one generator say exactly x <=lex x o P.
#include "clauses/lex_leader.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <vector>

namespace symbreak {
namespace {

using Clauses = std::vector<std::vector<Literal>>;

// A generator given by the image of +v for v = 1..n (index 0 unused; 0 or v
// means fixed).
LiteralMap mapOf(const std::vector<Literal>& images) {
  LiteralMap map;
  for (size_t v = 1; v < images.size(); ++v) {
    Literal img = images[v] == 0 ? static_cast<Literal>(v) : images[v];
    map.pairs.emplace_back(static_cast<Literal>(v), img);
    map.pairs.emplace_back(-static_cast<Literal>(v), -img);
  }
  return map;
}

Clauses clausesOf(const ClauseList& list) {
  Clauses out;
  for (size_t i = 0; i < list.size(); ++i) out.emplace_back(list[i].begin(), list[i].end());
  return out;
}

SbpClauses breakAll(const std::vector<std::vector<Literal>>& generators, int32_t n,
                    uint64_t maxPositions = 0) {
  std::vector<LiteralMap> maps;
  for (const auto& g : generators) maps.push_back(mapOf(g));
  Result<SbpClauses> sbp =
      generateSbpClauses(reducePermutations(completePermutations(maps)), n, maxPositions);
  EXPECT_TRUE(sbp.ok());
  return std::move(sbp.value());
}

TEST(Reduction, EmptiesFixedPointsAndTheLargestOfEvenCyclesOnly) {
  // 1 -> 2 -> -3 -> 1 has one minus sign: its largest variable stays, as a
  // last position; 4 <-> 5 is even: 5 is emptied; 6 is a phase shift.
  auto reduced = reducePermutations(completePermutations({mapOf({0, 2, -3, 1, 5, 4, -6, 7})}));
  ASSERT_EQ(reduced.size(), 1u);
  std::vector<std::tuple<int, int, bool>> got;
  for (auto p : reduced[0].positions) got.emplace_back(p.var, p.image, p.last);
  std::vector<std::tuple<int, int, bool>> want = {
      {1, 2, false}, {2, -3, false}, {3, 1, true}, {4, 5, false}, {6, -6, true}};
  EXPECT_EQ(got, want);
}

struct ChainCase {
  const char* name;
  int32_t vars;
  std::vector<std::vector<Literal>> generators;
  Clauses clauses;
  int32_t nextVar;
};
void PrintTo(const ChainCase& c, std::ostream* os) {
  *os << c.name;
}

class Chains : public testing::TestWithParam<ChainCase> {};

TEST_P(Chains, ClausesAndAuxiliaryVariables) {
  const ChainCase& c = GetParam();
  SbpClauses sbp = breakAll(c.generators, c.vars);
  EXPECT_EQ(clausesOf(sbp.clauses), c.clauses);
  EXPECT_EQ(sbp.nextVar, c.nextVar);
}

INSTANTIATE_TEST_SUITE_P(
    Table, Chains,
    testing::Values(
        // The odd cycle 1, 2, 3 ends the chain at 3; 4, 5 and 6 are not reached.
        ChainCase{"odd_cycle_ends_the_chain",
                  7,
                  {{0, 2, -3, 1, 5, 4, -6, 0}},
                  {{-1, 2},
                   {8},
                   {-8, -1, -2, -3},
                   {-8, -1, 9},
                   {-8, 2, -2, -3},
                   {-8, 2, 9},
                   {-9, -2, -3, 1},
                   {-9, -3, -3, 1}},
                  9},
        ChainCase{"phase_shift_ends_the_chain",
                  7,
                  {{0, 2, 3, 1, 5, 4, -6, 0}},
                  {{-1, 2},
                   {8},
                   {-8, -1, -2, 3},
                   {-8, -1, 9},
                   {-8, 2, -2, 3},
                   {-8, 2, 9},
                   {-9, -2, -4, 5},
                   {-9, -2, 10},
                   {-9, 3, -4, 5},
                   {-9, 3, 10},
                   {-10, -4, -6},
                   {-10, 5, -6}},
                  10},
        ChainCase{"two_cycle", 3, {{0, 3, 0, 1}}, {{-1, 3}, {4}}, 4},
        ChainCase{"phase_shift_first", 2, {{0, -1, -2}}, {{-1}}, 2},
        ChainCase{"phase_shift_after_a_swap",
                  4,
                  {{0, 2, 1, -3, -4}},
                  {{-1, 2}, {5}, {-5, -1, -3}, {-5, 2, -3}},
                  5},
        ChainCase{"two_swaps",
                  5,
                  {{0, 2, 1, 0, 5, 4}},
                  {{-1, 2}, {6}, {-6, -1, -4, 5}, {-6, -1, 7}, {-6, 2, -4, 5}, {-6, 2, 7}},
                  7},
        ChainCase{"swap_with_negation", 5, {{0, 0, -3, -2, 0, 0}}, {{-2, -3}, {6}}, 6},
        ChainCase{"numbering_continues", 3, {{0, 0, 0, -3}, {0, 2, 1, 0}}, {{-3}, {-1, 2}, {4}}, 4},
        ChainCase{"identity_adds_nothing", 3, {{0, 0, 0, 0}, {0, 1, 2, 3}}, {}, 3}),
    [](const auto& info) { return std::string(info.param.name); });

// Truth value of literal `lit` under assignment bits `x` (bit v-1 is variable v).
bool value(uint64_t x, Literal lit) {
  bool v = (x >> (variableOf(lit) - 1)) & 1;
  return lit > 0 ? v : !v;
}

bool lexLeq(uint64_t x, const std::vector<Literal>& images, int n) {
  for (int v = 1; v <= n; ++v) {
    bool a = value(x, v), b = value(x, images[v] == 0 ? v : images[v]);
    if (a != b) return !a;
  }
  return true;
}

// Some assignment of the auxiliary variables satisfies every clause.
bool extends(uint64_t x, const SbpClauses& sbp, int n) {
  const int aux = sbp.nextVar - n;
  for (uint64_t a = 0; a < (uint64_t{1} << aux); ++a) {
    uint64_t full = x | (a << n);
    bool all = true;
    for (size_t i = 0; i < sbp.clauses.size() && all; ++i) {
      bool sat = false;
      for (Literal lit : sbp.clauses[i]) sat = sat || value(full, lit);
      all = sat;
    }
    if (all) return true;
  }
  return false;
}

TEST(Chains, SayExactlyLexLeaderForEverySignedPermutation) {
  for (int n = 1; n <= 5; ++n) {
    std::vector<int> perm(n);
    std::iota(perm.begin(), perm.end(), 1);
    do {
      for (uint32_t signs = 0; signs < (1u << n); ++signs) {
        std::vector<Literal> images(n + 1, 0);
        for (int v = 1; v <= n; ++v)
          images[v] = (signs >> (v - 1) & 1) ? -perm[v - 1] : perm[v - 1];
        SbpClauses sbp = breakAll({images}, n);
        SbpClauses cut = breakAll({images}, n, 2);
        for (uint64_t x = 0; x < (uint64_t{1} << n); ++x) {
          bool leq = lexLeq(x, images, n);
          ASSERT_EQ(extends(x, sbp, n), leq) << "n=" << n << " signs=" << signs << " x=" << x;
          // A chain cut after two positions is implied by the whole chain.
          if (leq) {
            ASSERT_TRUE(extends(x, cut, n)) << "n=" << n << " signs=" << signs;
          }
        }
      }
    } while (std::next_permutation(perm.begin(), perm.end()));
  }
}

TEST(Chains, MaxPositionsCutsEveryChain) {
  SbpClauses one = breakAll({{0, 2, 1, 0, 5, 4}}, 5, 1);
  EXPECT_EQ(clausesOf(one.clauses), (Clauses{{-1, 2}}));
  EXPECT_EQ(one.nextVar, 5);
  // Three positions (1, 4 and the phase shift 6) cut after two; the second
  // generator has one position only and keeps its whole chain.
  SbpClauses two = breakAll({{0, 2, 1, 0, 5, 4, -6}, {0, 0, 3, 2, 0, 0, 0}}, 6, 2);
  EXPECT_EQ(clausesOf(two.clauses),
            (Clauses{{-1, 2}, {7}, {-7, -1, -4, 5}, {-7, 2, -4, 5}, {-2, 3}, {8}}));
}

}  // namespace
}  // namespace symbreak
