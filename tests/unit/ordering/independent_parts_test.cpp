// Which generators only trade independent parts of a formula for one
// another: a table of small formulas and maps.
#include "ordering/independent_parts.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "reading/dimacs_reader.hpp"

namespace symbreak {
namespace {

struct PartsCase {
  const char* name;
  const char* cnf;
  LiteralMap generator;
  bool trades;
};
void PrintTo(const PartsCase& c, std::ostream* os) {
  *os << c.name;
}

class IndependentParts : public testing::TestWithParam<PartsCase> {};

TEST_P(IndependentParts, TradesWhenEveryMoveLeavesItsPart) {
  const PartsCase& c = GetParam();
  auto source = stringSource(c.cnf);
  Result<Formula> formula = readClauses(*source, "f.cnf");
  ASSERT_TRUE(formula.ok()) << formula.error().text();
  const std::vector<LiteralMap> generators = {c.generator};
  EXPECT_EQ(tradesIndependentParts(formula.value(), generators), std::vector<char>{c.trades});
}

// Two copies of (1 2)(-1 -2) over 1, 2 and 3, 4; the third formula links
// the copies by one clause.
constexpr const char* kCopies = "p cnf 4 4\n1 2 0\n-1 -2 0\n3 4 0\n-3 -4 0\n";
constexpr const char* kLinked = "p cnf 4 5\n1 2 0\n-1 -2 0\n3 4 0\n-3 -4 0\n1 3 0\n";

INSTANTIATE_TEST_SUITE_P(
    Table, IndependentParts,
    testing::Values(
        PartsCase{"swap_of_the_copies", kCopies, {{{1, 3}, {3, 1}, {2, 4}, {4, 2}}}, true},
        PartsCase{"swap_with_signs", kCopies, {{{1, -3}, {3, -1}, {2, -4}, {4, -2}}}, true},
        PartsCase{"swap_of_linked_copies", kLinked, {{{1, 3}, {3, 1}, {2, 4}, {4, 2}}}, false},
        PartsCase{"swap_within_a_copy", kCopies, {{{1, 2}, {2, 1}}}, false},
        PartsCase{"copies_swapped_and_one_turned_inside",
                  kCopies,
                  {{{1, 4}, {4, 1}, {2, 3}, {3, 2}}},
                  true},
        PartsCase{"a_swap_of_copies_beside_a_move_within",
                  "p cnf 6 4\n1 2 0\n3 4 0\n5 6 0\n-5 -6 0\n",
                  {{{1, 3}, {3, 1}, {2, 4}, {4, 2}, {5, 6}, {6, 5}}},
                  false},
        PartsCase{"a_phase_flip", kCopies, {{{1, -1}, {2, -2}, {-1, 1}, {-2, 2}}}, false},
        PartsCase{"the_identity", kCopies, {{{1, 1}, {3, 3}}}, false},
        PartsCase{"unused_variables_are_parts_of_their_own",
                  "p cnf 3 1\n1 0\n",
                  {{{2, 3}, {3, 2}}},
                  true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace symbreak
