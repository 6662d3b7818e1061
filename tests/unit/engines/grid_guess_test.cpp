// The grid read off the clauses: on pigeonhole and complete-graph colouring
// formulas, tidy or renamed with signs flipped, the swaps of neighbouring pigeons and holes come
// back, each a symmetry, generating the whole R! C! group; where the clauses draw a grid whose
// swaps are no symmetry, or draw none, nothing comes back. The automatic engine, which takes such
// swaps for the whole group when the first path of nauty's search bounds its order, finds bliss's
// group on each. The grid of twin rows across cells: on channel routing the swaps of tracks and
// of nets with equal intervals, generating bliss's group.
#include "engines/grid_guess.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engines/engine.hpp"
#include "families/channel_routing.hpp"
#include "families/clique_colouring.hpp"
#include "families/pigeonhole.hpp"
#include "families/renumber.hpp"
#include "families/rng.hpp"
#include "partition/refinement.hpp"
#include "support/family_formula.hpp"
#include "support/symmetry_check.hpp"

namespace symbreak {
namespace {

using testing_support::formulaOf;

families::CnfFormula renamed(const families::CnfFormula& cnf, uint64_t seed) {
  const std::vector<int32_t> image = families::randomRenaming(cnf.vars, seed);
  families::CnfFormula out{cnf.vars, {}};
  for (const families::Clause& c : cnf.clauses) {
    families::Clause r;
    for (int32_t lit : c) r.push_back(lit > 0 ? image[lit] : -image[-lit]);
    out.clauses.push_back(r);
  }
  return out;
}

// Pigeons (rows) in holes (columns) as the clauses say, plus an implication
// from each cell to its neighbour on the wrapped diagonal: the rows, the
// columns and the diagonals each make a grid with another, and no swap of
// two lines keeps the diagonals' direction.
families::CnfFormula gridWithDiagonals(int32_t n) {
  families::CnfFormula f = families::pigeonhole(n, n);
  const auto at = [n](int32_t r, int32_t c) { return r * n + c + 1; };
  for (int32_t r = 0; r < n; ++r) {
    for (int32_t c = 0; c < n; ++c) f.clauses.push_back({-at(r, c), at((r + 1) % n, (c + 1) % n)});
  }
  return f;
}

families::CnfFormula random3Sat(int32_t vars, int32_t clauses, uint64_t seed) {
  families::Rng rng(seed);
  families::CnfFormula f{vars, {}};
  for (int32_t i = 0; i < clauses; ++i) {
    families::Clause c;
    for (int k = 0; k < 3; ++k) {
      const int32_t v = 1 + static_cast<int32_t>(rng.below(static_cast<uint64_t>(vars)));
      c.push_back(rng.below(2) != 0 ? v : -v);
    }
    f.clauses.push_back(c);
  }
  return f;
}

// The first component's grid that `guess` finds, as the refinement splits
// the formula's graph.
template <typename Guess>
std::optional<GridSwaps> firstGrid(const ExactGraph& graph, Guess guess) {
  const EquitablePartition partition = refineEquitably(viewOf(graph));
  std::optional<GridSwaps> grid;
  for (const Component& component : componentsOutsideSingletons(viewOf(graph), partition)) {
    if (!grid) grid = guess(component, graph);
  }
  return grid;
}

uint64_t factorial(int k) {
  return k <= 1 ? 1 : k * factorial(k - 1);
}

TEST(GridLineSwaps, ThePigeonsAndHolesOrNothing) {
  const struct {
    const char* name;
    families::CnfFormula formula;
    int rows, columns;  // 0: no grid
  } cases[] = {
      {"pigeonhole 5 in 4", families::pigeonhole(5, 4), 5, 4},
      {"pigeonhole 5 in 4, renamed, signs flipped", renamed(families::pigeonhole(5, 4), 3), 5, 4},
      {"pigeonhole 4 in 6, renamed, signs flipped", renamed(families::pigeonhole(4, 6), 8), 4, 6},
      {"pigeonhole 4 in 4", families::pigeonhole(4, 4), 4, 4},
      // Exactly one colour per vertex: the binary clauses within rows and
      // across them are between the same two cells, the columns those
      // across the rows alone.
      {"K_6 in 5 colours", families::cliqueColouring(6, 5), 6, 5},
      {"K_6 in 5 colours, renamed, signs flipped", renamed(families::cliqueColouring(6, 5), 4), 6,
       5},
      {"a grid whose line swaps are no symmetry", gridWithDiagonals(4), 0, 0},
      {"random 3-SAT", random3Sat(40, 170, 5), 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Formula f = formulaOf(c.formula);
    Result<ExactGraph> graph = buildExactGraph(f);
    ASSERT_TRUE(graph.ok()) << graph.error().text();
    const std::optional<GridSwaps> grid = firstGrid(graph.value(), gridLineSwaps);
    const testing_support::FormulaSymmetries symmetries(f);
    Result<Detection> automatic = detectSymmetries(graph.value(), Engine::Auto, {});
    Result<Detection> bliss = detectSymmetries(graph.value(), Engine::Bliss, {});
    ASSERT_TRUE(automatic.ok() && bliss.ok());
    EXPECT_EQ(automatic->groupSize, bliss->groupSize);
    for (const LiteralMap& g : automatic->generators) EXPECT_EQ(symmetries.fault(g), "");

    ASSERT_EQ(grid.has_value(), c.rows != 0);
    if (!grid) continue;
    for (const LiteralMap& swap : grid->swaps) EXPECT_EQ(symmetries.fault(swap), "");
    EXPECT_EQ(grid->swaps.size(), static_cast<size_t>(c.rows + c.columns - 2));
    const uint64_t order = factorial(c.rows) * factorial(c.columns);
    EXPECT_EQ(grid->order.text, std::to_string(order));
    EXPECT_EQ(testing_support::generatedOrder(grid->swaps, f.varsNum, order + 1), order);
    // Every variable of the grid has a row and a column, one per pair.
    std::vector<std::pair<int32_t, int32_t>> cells;
    for (int32_t v = 1; v <= f.varsNum; ++v) {
      ASSERT_GE(grid->rowOf[v], 0);
      ASSERT_GE(grid->columnOf[v], 0);
      cells.emplace_back(grid->rowOf[v], grid->columnOf[v]);
    }
    std::sort(cells.begin(), cells.end());
    EXPECT_EQ(std::adjacent_find(cells.begin(), cells.end()), cells.end());
  }
}

// Every track and the nets of equal intervals: the grid's order is bliss's
// group's, which its swaps generate; pigeons are all twins.
TEST(GridOfTwinRows, TracksAndNetsOfEqualIntervals) {
  const struct {
    const char* name;
    families::CnfFormula formula;
    size_t swaps;  // 0: no grid
  } cases[] = {
      {"channel routing 20", families::channelRouting(20, 1).formula, 9},
      {"channel routing 20, renamed, signs flipped",
       renamed(families::channelRouting(20, 1).formula, 5), 9},
      {"channel routing 14 on 8 tracks, satisfiable", families::channelRouting(14, 3, 8).formula,
       14},
      {"pigeonhole 5 in 4", families::pigeonhole(5, 4), 7},
      {"channel routing 20, conflicts widened",
       testing_support::binaryClausesWidened(families::channelRouting(20, 1).formula), 0},
      {"a grid whose line swaps are no symmetry", gridWithDiagonals(4), 0},
      {"random 3-SAT", random3Sat(40, 170, 5), 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Formula f = formulaOf(c.formula);
    Result<ExactGraph> graph = buildExactGraph(f);
    ASSERT_TRUE(graph.ok()) << graph.error().text();
    const std::optional<GridSwaps> grid = firstGrid(graph.value(), gridOfTwinRows);
    ASSERT_EQ(grid.has_value(), c.swaps != 0);
    if (!grid) continue;
    EXPECT_EQ(grid->swaps.size(), c.swaps);
    const testing_support::FormulaSymmetries symmetries(f);
    for (const LiteralMap& swap : grid->swaps) EXPECT_EQ(symmetries.fault(swap), "");
    Result<Detection> bliss = detectSymmetries(graph.value(), Engine::Bliss, {});
    ASSERT_TRUE(bliss.ok());
    EXPECT_EQ(grid->order.text, bliss->groupSize);
    // The elements counted one by one where there are few enough.
    const uint64_t order = std::stoull(grid->order.text);
    if (order <= 100000) {
      EXPECT_EQ(testing_support::generatedOrder(grid->swaps, f.varsNum, order + 1), order);
    }
  }
}

}  // namespace
}  // namespace symbreak
