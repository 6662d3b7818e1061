// The equitable refinement against a plain reference: rounds in which each
// vertex is renamed by its colour and the sorted list of its neighbours'
// colours, until the number of colours stops growing. The two must give the
// same set partition, with the same vertices alone, on graphs where the
// hashed rounds settle almost everything (random formulas), where they
// settle nothing (regular graphs) and where the exact phase has to do most
// of the work (long paths, which take a round per step, and any graph when
// the hashed rounds are turned off).
#include "partition/refinement.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "families/block_symmetry.hpp"
#include "families/chessboard.hpp"
#include "families/family_io.hpp"
#include "families/latin.hpp"
#include "families/pigeonhole.hpp"
#include "families/ramsey.hpp"
#include "families/renumber.hpp"
#include "families/rng.hpp"
#include "graph/exact_graph.hpp"
#include "support/test_formulas.hpp"

namespace symbreak {
namespace {

ColouredGraph graphOf(int32_t n, const std::vector<std::pair<int32_t, int32_t>>& edges,
                      std::vector<int32_t> colours) {
  std::vector<std::vector<int32_t>> adjacent(n);
  for (auto [u, v] : edges) {
    adjacent[u].push_back(v);
    adjacent[v].push_back(u);
  }
  ColouredGraph g;
  for (const auto& list : adjacent) {
    g.neighbours.insert(g.neighbours.end(), list.begin(), list.end());
    g.offsets.push_back(static_cast<uint32_t>(g.neighbours.size()));
  }
  g.colourNum = colours.empty() ? 1 : *std::max_element(colours.begin(), colours.end()) + 1;
  g.colours = std::move(colours);
  return g;
}

std::vector<int32_t> referenceColours(const GraphView& g) {
  const int32_t n = g.vertexNum();
  std::vector<int32_t> colour(g.colours.begin(), g.colours.end());
  size_t count = 0;
  for (;;) {
    std::map<std::vector<int32_t>, int32_t> names;
    std::vector<int32_t> next(n);
    for (int32_t v = 0; v < n; ++v) {
      std::vector<int32_t> signature{colour[v]};
      for (int32_t w : g.neighboursOf(v)) signature.push_back(colour[w]);
      std::sort(signature.begin() + 1, signature.end());
      next[v] = names.emplace(signature, static_cast<int32_t>(names.size())).first->second;
    }
    colour = std::move(next);
    if (names.size() == count) return colour;
    count = names.size();
  }
}

// The partition as a canonical list of cells (each sorted, the list sorted).
std::vector<std::vector<int32_t>> cellsOf(const std::vector<int32_t>& name, bool aloneIsMinus1) {
  std::map<int32_t, std::vector<int32_t>> byName;
  std::vector<std::vector<int32_t>> cells;
  for (int32_t v = 0; v < static_cast<int32_t>(name.size()); ++v) {
    if (aloneIsMinus1 && name[v] < 0) {
      cells.push_back({v});
    } else {
      byName[name[v]].push_back(v);
    }
  }
  for (auto& [key, cell] : byName) cells.push_back(std::move(cell));
  std::sort(cells.begin(), cells.end());
  return cells;
}

// With every number of hashed rounds up to the default, so the exact phase
// is tested alone, from partly hashed starts and finishing the default.
void expectSamePartition(const ColouredGraph& g) {
  const auto want = cellsOf(referenceColours(g.view()), false);
  for (int rounds : {0, 1, 2, 3, kDefaultHashRounds}) {
    SCOPED_TRACE(std::to_string(rounds) + " hashed rounds");
    const EquitablePartition partition = refineEquitably(g.view(), rounds);
    const auto got = cellsOf(partition.cellOf, true);
    EXPECT_EQ(got, want);
    for (const auto& cell : got) {
      if (cell.size() == 1) {
        EXPECT_TRUE(partition.alone(cell[0])) << "vertex " << cell[0];
      }
    }
  }
}

ColouredGraph path(int32_t n) {
  std::vector<std::pair<int32_t, int32_t>> edges;
  for (int32_t v = 0; v + 1 < n; ++v) edges.emplace_back(v, v + 1);
  return graphOf(n, edges, std::vector<int32_t>(n, 0));
}

ColouredGraph randomGraph(int32_t n, int32_t edges, int32_t colours, uint64_t seed) {
  families::Rng rng(seed);
  std::vector<std::pair<int32_t, int32_t>> list;
  std::vector<std::vector<bool>> seen(n, std::vector<bool>(n));
  while (static_cast<int32_t>(list.size()) < edges) {
    const auto u = static_cast<int32_t>(rng.below(n)), v = static_cast<int32_t>(rng.below(n));
    if (u == v || seen[u][v]) continue;
    seen[u][v] = seen[v][u] = true;
    list.emplace_back(u, v);
  }
  std::vector<int32_t> colour(n);
  for (int32_t& c : colour) c = static_cast<int32_t>(rng.below(colours));
  return graphOf(n, list, colour);
}

std::string random3Sat(int32_t vars, int32_t clauses) {
  families::Rng rng(11);
  std::string text = "p cnf " + std::to_string(vars) + " " + std::to_string(clauses) + "\n";
  for (int32_t i = 0; i < clauses; ++i) {
    for (int k = 0; k < 3; ++k) {
      const int32_t v = 1 + rng.below(vars);
      text += std::to_string(rng.below(2) != 0 ? v : -v) + " ";
    }
    text += "0\n";
  }
  return text;
}

ColouredGraph copy(const ExactGraph& g) {
  ColouredGraph c;
  c.offsets.assign(g.offsets.begin(), g.offsets.end());
  c.neighbours = g.neighbours;
  c.colours = g.colours;
  c.colourNum = g.colourNum;
  return c;
}

TEST(Refinement, SameCellsAsPlainRounds) {
  struct Case {
    std::string name;
    ColouredGraph graph;
  };
  std::vector<std::pair<int32_t, int32_t>> twoTriangles{{0, 1}, {1, 2}, {2, 0},
                                                        {3, 4}, {4, 5}, {5, 3}};
  std::vector<std::pair<int32_t, int32_t>> hexagon{{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 0}};
  std::vector<Case> cases;
  cases.push_back({"no vertex", graphOf(0, {}, {})});
  cases.push_back({"isolated vertices, two colours", graphOf(4, {}, {0, 1, 1, 0})});
  // Two triangles next to a hexagon: 2-regular, one cell, though not
  // isomorphic.
  auto both = twoTriangles;
  for (auto [u, v] : hexagon) both.emplace_back(u + 6, v + 6);
  cases.push_back({"triangles and hexagon", graphOf(12, both, std::vector<int32_t>(12, 0))});
  cases.push_back({"path of 2", path(2)});
  cases.push_back({"path of 9", path(9)});
  cases.push_back({"path of 1500", path(1500)});
  cases.push_back({"path of 1501", path(1501)});
  for (uint64_t seed = 1; seed <= 6; ++seed) {
    cases.push_back({"random sparse " + std::to_string(seed),
                     randomGraph(300, 330, 1 + static_cast<int32_t>(seed % 3), seed)});
  }
  cases.push_back({"random dense", randomGraph(120, 2000, 2, 7)});
  for (std::string formula : {std::string("p cnf 3 2\n1 2 3 0\n-1 -2 -3 0\n"),
                              std::string("@clique_colouring_4_3_2.cnf"), random3Sat(2000, 8500)}) {
    const Formula f = testing_support::formulaFrom(formula);
    cases.push_back({formula.substr(0, 30), copy(buildExactGraph(f).value())});
  }
  cases.push_back(
      {"pigeonhole 5", copy(buildExactGraph(testing_support::pigeonhole(5, 4)).value())});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    expectSamePartition(c.graph);
  }
}

// The hashed rounds and the sorting into cells cut the vertices into
// stretches of at least 65536, one a thread: formulas large enough for
// several give the same cells, with the same names, with any number of
// threads -- one with blocks of interchangeable variables,
// where many cells are left, and one with hardly any symmetry.
TEST(Refinement, ThreadsDoNotChangeTheCells) {
  const std::string block = families::testing_io::render([](OutputBuffer& out) {
    families::writeBlockSymmetric(out, 40000, 170000, 5, families::BlockKind::Loose);
  });
  for (const std::string& text : {block, random3Sat(40000, 170000)}) {
    const Formula f = testing_support::formulaFrom(text);
    const ColouredGraph g = copy(buildExactGraph(f).value());
    for (int rounds : {1, kDefaultHashRounds}) {
      SCOPED_TRACE(std::to_string(rounds) + " hashed rounds");
      // The cells' names too: later steps order colours by them.
      const std::vector<int32_t> alone = refineEquitably(g.view(), rounds, 1).cellOf;
      for (int threads : {2, 3, 8}) {
        SCOPED_TRACE(std::to_string(threads) + " threads");
        EXPECT_EQ(refineEquitably(g.view(), rounds, threads).cellOf, alone);
      }
    }
  }
}

// The cells' names become the order of the colours the engines search, so
// a renumbered formula (variables renamed, signs flipped, clauses shuffled)
// must get the same name on every literal's image. Latin squares with
// givens and the mutilated chessboard need the exact phase's splits to come
// in an order of their own: taken in the order the numbering met them, a
// Latin square of order 12 with 6 givens got between 15,771 and 33,251
// clauses over six numberings.
TEST(Refinement, CellNamesDoNotDependOnTheNumbering) {
  const std::vector<std::pair<std::string, families::CnfFormula>> formulas{
      {"latin 12, 6 givens", families::latinSquare(12, 6, 1)},
      {"latin 12, 6 givens, seed 2", families::latinSquare(12, 6, 2)},
      {"chessboard 10", families::mutilatedChessboard(10)},
      {"ramsey 3 4 8", families::ramsey(3, 4, 8)},
      {"pigeonhole 7", families::pigeonhole(8, 7)}};
  for (const auto& [name, cnf] : formulas) {
    const std::string tidyText = families::testing_io::dimacs(cnf);
    const Formula tidy = testing_support::formulaFrom(tidyText);
    const ColouredGraph tidyGraph = copy(buildExactGraph(tidy).value());
    const int32_t n = tidy.varsNum;
    const auto literalVertex = [n](int32_t lit) { return lit > 0 ? lit - 1 : n - lit - 1; };
    for (uint64_t seed : {1, 2, 3}) {
      const std::string text = families::testing_io::render([&](OutputBuffer& out) {
        families::writeRenumbered(out, tidy, seed);
      });
      const Formula renamed = testing_support::formulaFrom(text);
      ASSERT_EQ(renamed.varsNum, n);
      const ColouredGraph renamedGraph = copy(buildExactGraph(renamed).value());
      const std::vector<int32_t> image = families::randomRenaming(n, seed);
      for (int rounds : {0, 2, kDefaultHashRounds}) {
        SCOPED_TRACE(name + ", seed " + std::to_string(seed) + ", " + std::to_string(rounds) +
                     " hashed rounds");
        const EquitablePartition want = refineEquitably(tidyGraph.view(), rounds);
        const EquitablePartition got = refineEquitably(renamedGraph.view(), rounds);
        size_t differ = 0;
        for (int32_t v = 1; v <= n; ++v) {
          for (int32_t lit : {v, -v}) {
            const int32_t to = lit > 0 ? image[v] : -image[v];
            differ += want.cellOf[literalVertex(lit)] != got.cellOf[literalVertex(to)];
          }
        }
        EXPECT_EQ(differ, 0u);
      }
    }
  }
}

}  // namespace
}  // namespace symbreak
