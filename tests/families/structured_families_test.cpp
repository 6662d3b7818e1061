// The families with a group the benchmark wants broken (Ramsey, the mutilated
// chessboard, MOLS and Latin squares, graph colouring, relativized
// pigeonhole): the documented numbering, and the symmetries each promises
// mapping its clause set onto itself -- a numbering slip shows as a clause the
// map sends outside the set.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "families/chessboard.hpp"
#include "families/graph_colouring.hpp"
#include "families/latin.hpp"
#include "families/ramsey.hpp"
#include "families/relativized_pigeonhole.hpp"
#include "family_io.hpp"

namespace symbreak::families {
namespace {

using testing_io::canonical;
using testing_io::mapped;

TEST(Ramsey, EdgeNumberingAndCliqueClauses) {
  const int32_t n = 6;
  std::set<int32_t> seen;
  int32_t expected = 1;
  for (int32_t i = 0; i < n; ++i)
    for (int32_t j = i + 1; j < n; ++j) {
      EXPECT_EQ(edgeVariable(n, i, j), expected++) << i << " " << j;
      seen.insert(edgeVariable(n, i, j));
    }
  CnfFormula f = ramsey(3, 4, n);
  EXPECT_EQ(f.vars, 15);
  ASSERT_EQ(f.clauses.size(), 20u + 15u);
  EXPECT_EQ(f.clauses[0], (Clause{-1, -2, -6}));  // triangle 0 1 2: edges 01, 02, 12
  for (size_t k = 20; k < f.clauses.size(); ++k) {
    EXPECT_EQ(f.clauses[k].size(), 6u);
    for (int32_t lit : f.clauses[k]) EXPECT_GT(lit, 0);
  }
}

TEST(Chessboard, EveryCellExactlyOnceOverItsPlaces) {
  // 4x4 less two corners: 14 cells; 3*4 horizontal + 3*4 vertical places
  // less the 4 that touch a removed corner.
  CnfFormula f = mutilatedChessboard(4);
  EXPECT_EQ(f.vars, 20);
  std::multiset<int32_t> cover;  // each place in exactly two at-least-one clauses
  size_t cells = 0;
  for (const Clause& c : f.clauses)
    if (c[0] > 0) {
      ++cells;
      for (int32_t lit : c) cover.insert(lit);
    }
  EXPECT_EQ(cells, 14u);
  for (int32_t v = 1; v <= f.vars; ++v) EXPECT_EQ(cover.count(v), 2u) << v;
}

TEST(Latin, GivensComeFromOneLatinSquare) {
  const int32_t n = 7;
  CnfFormula f = latinSquare(n, n * n, 5);
  const size_t base = mutuallyOrthogonal(1, n).clauses.size();
  ASSERT_EQ(f.clauses.size(), base + n * n);
  std::vector<int32_t> symbol(n * n, -1);
  for (size_t k = base; k < f.clauses.size(); ++k) {
    ASSERT_EQ(f.clauses[k].size(), 1u);
    int32_t v = f.clauses[k][0] - 1;
    ASSERT_GE(v, 0);
    EXPECT_EQ(symbol[v / n], -1) << "cell given twice";
    symbol[v / n] = v % n;
  }
  for (int32_t r = 0; r < n; ++r) {
    std::set<int32_t> row, column;
    for (int32_t c = 0; c < n; ++c) {
      row.insert(symbol[r * n + c]);
      column.insert(symbol[c * n + r]);
    }
    EXPECT_EQ(row.size(), static_cast<size_t>(n));
    EXPECT_EQ(column.size(), static_cast<size_t>(n));
  }
  EXPECT_NE(canonical(latinSquare(n, 5, 1).clauses), canonical(latinSquare(n, 5, 2).clauses));
}

TEST(GraphColouring, KneserAndQueenGraphs) {
  Graph petersen = kneserGraph(5, 2);
  EXPECT_EQ(petersen.vertices, 10);
  EXPECT_EQ(petersen.edges.size(), 15u);
  Graph queens = queenGraph(3);
  EXPECT_EQ(queens.vertices, 9);
  EXPECT_EQ(queens.edges.size(), 28u);  // only the two knight-move pairs per cell missing
  EXPECT_EQ(completeGraph(5).edges.size(), 10u);
}

// A symmetry the family promises, as a map on literals.
struct SymmetryCase {
  const char* name;
  CnfFormula formula;
  std::function<int32_t(int32_t)> map;  // on variables; signs kept unless it negates
};

class PromisedSymmetry : public testing::TestWithParam<SymmetryCase> {};

TEST_P(PromisedSymmetry, MapsTheClausesOntoThemselves) {
  const SymmetryCase& c = GetParam();
  auto literal = [&](int32_t lit) { return lit > 0 ? c.map(lit) : -c.map(-lit); };
  EXPECT_EQ(canonical(mapped(c.formula.clauses, literal)), canonical(c.formula.clauses));
}

// The map on edge variables of K_n induced by a vertex permutation.
std::function<int32_t(int32_t)> onEdges(int32_t n, std::vector<int32_t> perm, int32_t sign = 1) {
  return [n, perm, sign](int32_t v) {
    for (int32_t i = 0; i < n; ++i)
      for (int32_t j = i + 1; j < n; ++j)
        if (edgeVariable(n, i, j) == v) {
          int32_t a = perm[i], b = perm[j];
          return sign * (a < b ? edgeVariable(n, a, b) : edgeVariable(n, b, a));
        }
    return 0;
  };
}

// Chessboard places by their two cells; a cell map sends a place to the
// place on the image cells.
std::function<int32_t(int32_t)> onPlaces(int32_t n, std::function<int32_t(int32_t)> cellMap) {
  CnfFormula f = mutilatedChessboard(n);
  std::vector<std::vector<int32_t>> cells(f.vars + 1);
  // Cells are numbered by their at-least-one clause, in row-major order.
  std::vector<int32_t> cellOf;
  for (int32_t cell = 0; cell < n * n; ++cell)
    if (cell != 0 && cell != n * n - 1) cellOf.push_back(cell);
  size_t k = 0;
  for (const Clause& c : f.clauses)
    if (c[0] > 0) {
      for (int32_t lit : c) cells[lit].push_back(cellOf[k]);
      ++k;
    }
  return [cells, cellMap](int32_t v) {
    std::set<int32_t> image{cellMap(cells[v][0]), cellMap(cells[v][1])};
    for (size_t w = 1; w < cells.size(); ++w)
      if (std::set<int32_t>(cells[w].begin(), cells[w].end()) == image)
        return static_cast<int32_t>(w);
    return 0;
  };
}

// MOLS variables and links under a permutation of the rows (r -> perm[r]).
std::function<int32_t(int32_t)> molsRows(int32_t k, int32_t n, std::vector<int32_t> perm) {
  const int32_t square = n * n * n, cell = n * n;
  return [=](int32_t v) {
    int32_t x = v - 1;
    if (x < k * square) {
      int32_t s = x / square, r = x % square / cell, rest = x % cell;
      return s * square + perm[r] * cell + rest + 1;
    }
    x -= k * square;
    const int32_t block = n * n * n * n, linkCell = n * n * n;
    int32_t b = x / block, r = x % block / linkCell, rest = x % linkCell;
    return k * square + b * block + perm[r] * linkCell + rest + 1;
  };
}

INSTANTIATE_TEST_SUITE_P(
    Families, PromisedSymmetry,
    testing::Values(
        SymmetryCase{"ramsey_transposition", ramsey(3, 4, 7), onEdges(7, {1, 0, 2, 3, 4, 5, 6})},
        SymmetryCase{"ramsey_cycle", ramsey(3, 4, 7), onEdges(7, {1, 2, 3, 4, 5, 6, 0})},
        SymmetryCase{"ramsey_colour_swap", ramsey(3, 3, 5), onEdges(5, {0, 1, 2, 3, 4}, -1)},
        SymmetryCase{"chessboard_diagonal", mutilatedChessboard(5),
                     onPlaces(5, [](int32_t c) { return c % 5 * 5 + c / 5; })},
        SymmetryCase{"chessboard_half_turn", mutilatedChessboard(6),
                     onPlaces(6, [](int32_t c) { return 35 - c; })},
        SymmetryCase{"mols_rows", mutuallyOrthogonal(3, 3), molsRows(3, 3, {2, 0, 1})},
        SymmetryCase{"mols_symbols_of_one_square", mutuallyOrthogonal(2, 3),
                     [](int32_t v) {
                       // Swap symbols 0 and 1 in square 1, and w 0<->1 in the links.
                       int32_t x = v - 1;
                       if (x >= 27 && x < 54 && x % 3 < 2) return v + (x % 3 == 0 ? 1 : -1);
                       if (x >= 54 && x % 3 < 2) return v + (x % 3 == 0 ? 1 : -1);
                       return v;
                     }},
        SymmetryCase{"kneser_point_swap", graphColouring(kneserGraph(5, 2), 3),
                     [](int32_t v) {
                       // Points 0 <-> 1 swap subsets {0,x} and {1,x}: vertices 1<->4, 2<->5,
                       // 3<->6 in the order 01 02 03 04 12 13 14 23 24 34.
                       const int32_t swap[10] = {0, 4, 5, 6, 1, 2, 3, 7, 8, 9};
                       int32_t x = v - 1;
                       return swap[x / 3] * 3 + x % 3 + 1;
                     }},
        SymmetryCase{"queen_transpose", graphColouring(queenGraph(4), 4),
                     [](int32_t v) {
                       int32_t x = v - 1, cell = x / 4;
                       return (cell % 4 * 4 + cell / 4) * 4 + x % 4 + 1;
                     }},
        SymmetryCase{"relativized_pigeons_and_holes", relativizedPigeonhole(4, 5),
                     [](int32_t v) {
                       // Pigeons 0 <-> 3 (p: 1..20), places fixed, holes 0 <-> 2 (r).
                       int32_t x = v - 1;
                       if (x < 20)
                         return (3 - x / 5 == 0 ? 0 : x / 5 == 0 ? 3 : x / 5) * 5 + x % 5 + 1;
                       if (x < 25) return v;
                       int32_t y = x - 25, w = y % 3;
                       return 25 + y / 3 * 3 + (w == 1 ? 1 : 2 - w) + 1;
                     }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace symbreak::families
