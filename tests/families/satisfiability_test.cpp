// Satisfiability where the families promise it, checked by a real solver
// (CaDiCaL; skipped when it is not installed), on the formulas as generated
// and after renumbering, which must not change the answer.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "families/block_symmetry.hpp"
#include "families/channel_routing.hpp"
#include "families/chessboard.hpp"
#include "families/clique_colouring.hpp"
#include "families/graph_colouring.hpp"
#include "families/latin.hpp"
#include "families/pigeonhole.hpp"
#include "families/ramsey.hpp"
#include "families/relativized_pigeonhole.hpp"
#include "families/renumber.hpp"
#include "families/tseitin.hpp"
#include "family_io.hpp"
#include "reading/dimacs_reader.hpp"

namespace symbreak::families {
namespace {

using testing_io::dimacs;
using testing_io::render;
using testing_io::solve;

constexpr int kSat = 10;
constexpr int kUnsat = 20;

struct SolveCase {
  const char* name;
  std::function<std::string()> formula;
  int expected;
};

class KnownSatisfiability : public testing::TestWithParam<SolveCase> {};

TEST_P(KnownSatisfiability, SolverAgreesBeforeAndAfterRenumbering) {
  const SolveCase& c = GetParam();
  const std::string text = c.formula();
  std::optional<int> verdict = solve(text);
  if (!verdict) GTEST_SKIP() << "cadical not available";
  EXPECT_EQ(*verdict, c.expected);

  auto source = stringSource(text);
  Result<Formula> f = readClauses(*source, c.name);
  ASSERT_TRUE(f.ok()) << f.error().text();
  EXPECT_EQ(solve(render([&](OutputBuffer& out) { writeRenumbered(out, f.value(), 99); })),
            c.expected)
      << "renumbered";
}

INSTANTIATE_TEST_SUITE_P(
    Families, KnownSatisfiability,
    testing::Values(
        SolveCase{"pigeonhole_4", [] { return dimacs(pigeonhole(5, 4)); }, kUnsat},
        SolveCase{"pigeonhole_5_5", [] { return dimacs(pigeonhole(5, 5)); }, kSat},
        SolveCase{"pigeonhole_3_6", [] { return dimacs(pigeonhole(3, 6)); }, kSat},
        SolveCase{"clique_colouring_4", [] { return dimacs(cliqueColouring(5, 4)); }, kUnsat},
        SolveCase{"clique_colouring_5_5", [] { return dimacs(cliqueColouring(5, 5)); }, kSat},
        SolveCase{"tseitin_10_unsat", [] { return dimacs(*tseitin(10, 1, false)); }, kUnsat},
        SolveCase{"tseitin_10_sat", [] { return dimacs(*tseitin(10, 1, true)); }, kSat},
        SolveCase{"tseitin_4_unsat", [] { return dimacs(*tseitin(4, 2, false)); }, kUnsat},
        SolveCase{"tseitin_30_sat", [] { return dimacs(*tseitin(30, 5, true)); }, kSat},
        SolveCase{"channel_routing_10_default_tracks",
                  [] { return dimacs(channelRouting(10, 1).formula); }, kUnsat},
        SolveCase{"channel_routing_12_default_tracks",
                  [] { return dimacs(channelRouting(12, 8).formula); }, kUnsat},
        SolveCase{"channel_routing_12_density_tracks",
                  [] {
                    int32_t density = channelRouting(12, 8).density;
                    return dimacs(channelRouting(12, 8, density).formula);
                  },
                  kSat},
        SolveCase{"ramsey_3_3_5", [] { return dimacs(ramsey(3, 3, 5)); }, kSat},
        SolveCase{"ramsey_3_3_6", [] { return dimacs(ramsey(3, 3, 6)); }, kUnsat},
        SolveCase{"ramsey_3_4_8", [] { return dimacs(ramsey(3, 4, 8)); }, kSat},
        SolveCase{"ramsey_3_4_9", [] { return dimacs(ramsey(3, 4, 9)); }, kUnsat},
        SolveCase{"chessboard_4", [] { return dimacs(mutilatedChessboard(4)); }, kUnsat},
        SolveCase{"chessboard_5", [] { return dimacs(mutilatedChessboard(5)); }, kUnsat},
        SolveCase{"mols_2_3", [] { return dimacs(mutuallyOrthogonal(2, 3)); }, kSat},
        SolveCase{"mols_2_2", [] { return dimacs(mutuallyOrthogonal(2, 2)); }, kUnsat},
        SolveCase{"mols_3_3", [] { return dimacs(mutuallyOrthogonal(3, 3)); }, kUnsat},
        SolveCase{"latin_8_all_given", [] { return dimacs(latinSquare(8, 64, 3)); }, kSat},
        SolveCase{"latin_9_some_given", [] { return dimacs(latinSquare(9, 20, 4)); }, kSat},
        SolveCase{"kneser_5_2_3", [] { return dimacs(graphColouring(kneserGraph(5, 2), 3)); },
                  kSat},
        SolveCase{"kneser_5_2_2", [] { return dimacs(graphColouring(kneserGraph(5, 2), 2)); },
                  kUnsat},
        SolveCase{"queen_5_5", [] { return dimacs(graphColouring(queenGraph(5), 5)); }, kSat},
        SolveCase{"queen_5_4", [] { return dimacs(graphColouring(queenGraph(5), 4)); }, kUnsat},
        SolveCase{"complete_4_4", [] { return dimacs(graphColouring(completeGraph(4), 4)); }, kSat},
        SolveCase{"relativized_4_5", [] { return dimacs(relativizedPigeonhole(4, 5)); }, kUnsat},
        SolveCase{"relativized_3_7", [] { return dimacs(relativizedPigeonhole(3, 7)); }, kUnsat},
        SolveCase{"block_v_small_under_constrained",
                  [] {
                    return render([](OutputBuffer& out) {
                      writeBlockSymmetric(out, 1200, 2400, 3, BlockKind::Loose);
                    });
                  },
                  kSat}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace symbreak::families
