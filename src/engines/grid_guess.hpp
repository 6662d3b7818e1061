// A matrix read off a component's clauses before any search: two relations
// among the variables of one cell of literals -- "in a clause of this
// cell together" or "joined by a binary clause between these two cells" --
// whose classes cross as the rows and the columns of a grid, each row
// meeting each column in one variable (the pigeons and the holes of a
// pigeonhole formula: its long clauses make the rows, its binary ones the
// columns; the vertices and colours of a complete graph's colouring, whose
// binary clauses across the rows alone make the columns). The swaps of
// neighbouring rows and of neighbouring columns are the guess; each is kept
// only once checked to be an automorphism of the component, so what comes
// back generates a group of symmetries.
#pragma once

#include <optional>
#include <vector>

#include "engines/group_size.hpp"
#include "generators/permutation.hpp"
#include "graph/exact_graph.hpp"
#include "partition/components.hpp"

namespace symbreak {

struct GridSwaps {
  std::vector<LiteralMap> swaps;  // the literals each moves
  GroupSize order;                // R! C!: the order of the group they generate
  // Each variable's row and column, numbered from 0; -1 outside the grid
  // (gridLineSwaps only: lineSwapsOfGrid reads them).
  std::vector<int32_t> rowOf, columnOf;
};

// The swaps of the first such grid whose swaps all check; nothing when
// there is none.
std::optional<GridSwaps> gridLineSwaps(const Component& component, const ExactGraph& graph);

// A grid across cells: its rows the clauses of one length (three or more
// literals, no variable in two of them; the tracks a net may take in a
// channel-routing formula), its columns what the binary clauses between
// literals of different rows join (a track's conflicts). The swaps of
// neighbouring columns must all check; the rows of one cell are split into
// classes of rows that swap with each other (nets of equal intervals), and
// the swaps of neighbouring rows of each class come back too. `order` is
// C! times the product of the classes' factorials, the order of the group
// they generate; the first grid of the most frequent lengths whose column
// swaps check, or nothing.
std::optional<GridSwaps> gridOfTwinRows(const Component& component, const ExactGraph& graph);

}  // namespace symbreak
