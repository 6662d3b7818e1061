// The whole group of a matrix read off arbitrary generators: the swaps of
// neighbouring lines come back exactly when the generators permute the rows
// and columns of one grid and the order is R! C!, whatever products the
// generators are and however the grid's literals are signed; and the swaps
// of neighbouring vertices for every permutation of a complete graph's
// vertices on its edges.
#include "engines/matrix_group.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

namespace symbreak {
namespace {

// Variables 1..R*C on an R x C grid, variable r*C + c + 1 in row r, column
// c; `sign[v]` the sign under which the generators keep the grid.
struct Grid {
  int32_t rows, columns;
  std::vector<int> sign;  // by variable, +1 or -1
  Literal at(int32_t r, int32_t c) const {
    const int32_t v = r * columns + c + 1;
    return sign[static_cast<size_t>(v)] * v;
  }
};

Grid grid(int32_t rows, int32_t columns, bool signed_) {
  Grid g{rows, columns, std::vector<int>(static_cast<size_t>(rows * columns) + 1, 1)};
  if (signed_) {
    for (size_t v = 1; v < g.sign.size(); v += 3) g.sign[v] = -1;
  }
  return g;
}

// The permutation (rows, columns) of the grid, literals carried with their
// signs; `flip` negates the image of one variable on top.
Permutation onGrid(const Grid& g, const std::vector<int32_t>& rows,
                   const std::vector<int32_t>& columns, int32_t flip = 0) {
  Permutation p;
  for (int32_t r = 0; r < g.rows; ++r) {
    for (int32_t c = 0; c < g.columns; ++c) {
      const Literal from = g.at(r, c);
      Literal to = g.at(rows[static_cast<size_t>(r)], columns[static_cast<size_t>(c)]);
      if (variableOf(from) == flip) to = -to;
      // The entry of +v: the image of from, negated when from is -v.
      const Literal image = from > 0 ? to : -to;
      if (image != variableOf(from)) p.entries.push_back({variableOf(from), image});
    }
  }
  return p;
}

double log10Factorial(int32_t k) {
  return std::lgamma(k + 1.0) / std::log(10.0);
}

// Whether m swaps two neighbouring rows or columns of g, literals exact.
bool isLineSwap(const LiteralMap& m, const Grid& g) {
  std::set<std::pair<Literal, Literal>> pairs(m.pairs.begin(), m.pairs.end());
  for (int32_t i = 0; i + 1 < g.rows; ++i) {
    std::set<std::pair<Literal, Literal>> want;
    for (int32_t c = 0; c < g.columns; ++c) {
      const Literal a = g.at(i, c), b = g.at(i + 1, c);
      want.insert({{a, b}, {b, a}, {-a, -b}, {-b, -a}});
    }
    if (pairs == want) return true;
  }
  for (int32_t j = 0; j + 1 < g.columns; ++j) {
    std::set<std::pair<Literal, Literal>> want;
    for (int32_t r = 0; r < g.rows; ++r) {
      const Literal a = g.at(r, j), b = g.at(r, j + 1);
      want.insert({{a, b}, {b, a}, {-a, -b}, {-b, -a}});
    }
    if (pairs == want) return true;
  }
  return false;
}

// S_4 x S_5 on a 4 x 5 grid from two products, each moving rows and
// columns at once: (4-cycle, 5-cycle) and (transposition, transposition).
// The first one's fifth power is its 4-cycle on the rows alone, and the
// only normal subgroup of S_4 with a 4-cycle is S_4: every row permutation
// is in the group by itself, and then every column one. With the cycles
// the other way, a search from the first variable meets the lines in the
// order 0, 3, 2, 1 (rows) and 0, 4, 3, 2, 1 (columns).
const std::vector<int32_t> rowCycle{1, 2, 3, 0}, columnCycle{1, 2, 3, 4, 0};
const std::vector<int32_t> rowCycleBack{3, 0, 1, 2}, columnCycleBack{4, 0, 1, 2, 3};

PermutationTable whole(const Grid& g, bool back) {
  return PermutationTable{
      onGrid(g, back ? rowCycleBack : rowCycle, back ? columnCycleBack : columnCycle),
      onGrid(g, {1, 0, 2, 3}, {1, 0, 2, 3, 4})};
}

TEST(LineSwapsOfWholeGroup, ComeBackExactlyForTheWholeGroupOfOneGrid) {
  const double order = log10Factorial(4) + log10Factorial(5);
  const struct {
    const char* name;
    bool signed_;
    int flip;       // a variable whose image the first generator also negates
    double order;   // the order the engine counted
    bool outsider;  // a generator that also moves a variable off the grid
    bool back;      // the cycles the other way
    bool swaps;
  } cases[] = {
      {"whole group", false, 0, order, false, false, true},
      {"whole group, signed grid", true, 0, order, false, false, true},
      {"whole group, cycles the other way", false, 0, order, false, true, true},
      {"an index-2 subgroup's order", false, 0, order - std::log10(2.0), false, false, false},
      {"signs the generators contradict", true, 7, order, false, false, false},
      {"a variable off the grid", false, 0, order, true, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Grid g = grid(4, 5, c.signed_);
    PermutationTable table = whole(g, c.back);
    if (c.flip != 0) table[0] = onGrid(g, rowCycle, columnCycle, c.flip);
    if (c.outsider) {
      table[1].entries.push_back({21, 22});
      table[1].entries.push_back({22, 21});
    }
    const std::optional<std::vector<LiteralMap>> swaps =
        lineSwapsOfWholeGroup(table, c.outsider ? 22 : 20, c.order);
    ASSERT_EQ(swaps.has_value(), c.swaps);
    if (!swaps) continue;
    // 3 row swaps and 4 column swaps, each of neighbouring lines in the
    // order of their least variables, which is the grid's own order here
    // (the order the lex-leader constraints then compare in: another one
    // made pigeonhole 100 three times slower to solve).
    ASSERT_EQ(swaps->size(), 7u);
    for (const LiteralMap& m : *swaps) EXPECT_TRUE(isLineSwap(m, g));
  }
}

// The edges of K_6 as variables 1..15, edge {a, b} numbered in the order
// of the pairs; a permutation of the vertices acting on them.
int32_t edgeOf(int32_t a, int32_t b) {
  if (a > b) std::swap(a, b);
  return a * 6 - a * (a + 1) / 2 + (b - a - 1) + 1;
}

Permutation onEdges(const std::vector<int32_t>& vertex) {
  Permutation p;
  for (int32_t a = 0; a < 6; ++a) {
    for (int32_t b = a + 1; b < 6; ++b) {
      const int32_t from = edgeOf(a, b), to = edgeOf(vertex[a], vertex[b]);
      if (from != to) p.entries.push_back({from, to});
    }
  }
  return p;
}

// S_6 on the edges of K_6 from a 6-cycle and a transposition: the swaps of
// neighbouring vertices come back exactly when the order is 6! and nothing
// else moves. Each is a transposition of two vertices on the edges, and
// together they join all six (so they generate S_6), whatever labels the
// structure found gives the vertices.
TEST(VertexSwapsOfWholeGroup, ComeBackExactlyForEveryPermutationOfTheVertices) {
  const double order = log10Factorial(6);
  const struct {
    const char* name;
    double order;
    bool outsider;
    bool swaps;
  } cases[] = {
      {"whole group", order, false, true},
      {"an index-2 subgroup's order", order - std::log10(2.0), false, false},
      {"a variable off the graph", order, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PermutationTable table{onEdges({1, 2, 3, 4, 5, 0}), onEdges({1, 0, 2, 3, 4, 5})};
    if (c.outsider) {
      table[1].entries.push_back({16, 17});
      table[1].entries.push_back({17, 16});
    }
    const std::optional<std::vector<LiteralMap>> swaps =
        vertexSwapsOfWholeGroup(table, c.outsider ? 17 : 15, c.order);
    ASSERT_EQ(swaps.has_value(), c.swaps);
    if (!swaps) continue;
    ASSERT_EQ(swaps->size(), 5u);
    std::vector<int32_t> component{0, 1, 2, 3, 4, 5};
    const auto root = [&](int32_t v) {
      while (component[v] != v) v = component[v];
      return v;
    };
    for (const LiteralMap& m : *swaps) {
      const std::set<std::pair<Literal, Literal>> pairs(m.pairs.begin(), m.pairs.end());
      int32_t found = 0;
      for (int32_t a = 0; a < 6; ++a) {
        for (int32_t b = a + 1; b < 6; ++b) {
          std::vector<int32_t> t{0, 1, 2, 3, 4, 5};
          std::swap(t[a], t[b]);
          std::set<std::pair<Literal, Literal>> want;
          for (const Permutation::Entry& e : onEdges(t).entries) {
            want.insert({{e.var, e.image}, {-e.var, -e.image}});
          }
          if (pairs != want) continue;
          ++found;
          component[root(a)] = root(b);
        }
      }
      EXPECT_EQ(found, 1);
    }
    for (int32_t v = 1; v < 6; ++v) EXPECT_EQ(root(v), root(0));
  }
}

// Told the grid, the same swaps as read off the group, in the same order,
// whichever of the grid's two line systems it is told are the rows.
TEST(LineSwapsOfGrid, TheSwapsOfTheWholeGroupInTheSameOrder) {
  std::vector<int32_t> rowOf(21, -1), columnOf(21, -1);
  for (int32_t v = 1; v <= 20; ++v) {
    rowOf[static_cast<size_t>(v)] = (v - 1) / 5;
    columnOf[static_cast<size_t>(v)] = (v - 1) % 5;
  }
  const double order = log10Factorial(4) + log10Factorial(5);
  const auto pairsOf = [](const std::vector<LiteralMap>& maps) {
    std::vector<std::vector<std::pair<Literal, Literal>>> out;
    for (const LiteralMap& m : maps) out.push_back(m.pairs);
    return out;
  };
  for (bool signed_ : {false, true}) {
    for (bool back : {false, true}) {
      SCOPED_TRACE(std::string(signed_ ? "signed" : "unsigned") + (back ? ", back" : ""));
      const Grid g = grid(4, 5, signed_);
      const PermutationTable table = whole(g, back);
      const std::optional<std::vector<LiteralMap>> read = lineSwapsOfWholeGroup(table, 20, order);
      ASSERT_TRUE(read.has_value());
      for (bool transposed : {false, true}) {
        const std::optional<std::vector<LiteralMap>> told = lineSwapsOfGrid(
            table, 20, transposed ? columnOf : rowOf, transposed ? rowOf : columnOf);
        ASSERT_TRUE(told.has_value());
        EXPECT_EQ(pairsOf(*told), pairsOf(*read));
      }
    }
  }
  // Generators that contradict each other's signs keep no grid.
  const Grid g = grid(4, 5, true);
  PermutationTable table = whole(g, false);
  table[0] = onGrid(g, rowCycle, columnCycle, 7);
  EXPECT_FALSE(lineSwapsOfGrid(table, 20, rowOf, columnOf).has_value());
}

}  // namespace
}  // namespace symbreak
