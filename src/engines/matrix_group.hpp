// Reading the shape of a component's group off its generators: whether they
// only permute the rows and the columns of one matrix of interchangeable
// rows (the kind of group nauty's generators break as well as bliss's), and
// whether they generate every such permutation, in which case the swaps of
// neighbouring rows and of neighbouring columns generate the same group and
// replace them; and likewise whether they are every permutation of the
// vertices of a complete graph whose edges the variables are, replaced by
// the swaps of neighbouring vertices.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "clauses/lex_leader.hpp"
#include "generators/permutation.hpp"

namespace symbreak {

// Whether every generator only permutes the rows and the columns of a
// matrix of interchangeable rows found among the generators; true when
// there is none.
bool onlyMatrixLines(const PermutationTable& table, int32_t varsNum);

// When the generators move only the literals of one matrix of R rows and C
// columns found among them, each mapping row r, column c onto row rows(r),
// column columns(c), and the group they generate has R! C! elements
// (`log10Order`, the order the engine counted, within a factor well below
// 2): the swaps of neighbouring rows and of neighbouring columns of that
// matrix, its lines in the order of their least variables (the order the
// constraints on them compare in follows the formula's numbering) and its
// columns' signs aligned first. Otherwise nothing.
//
// The group is then all of these permutations: each generator is one of
// them (a column's sign goes along with it, as the alignment makes it the
// same for every generator), no two distinct ones act alike on the literals,
// and R! C! is their number. So the swaps are automorphisms, and they
// generate the group.
std::optional<std::vector<LiteralMap>> lineSwapsOfWholeGroup(const PermutationTable& table,
                                                             int32_t varsNum, double log10Order);

// When the generators move only the literals of one pair structure found
// among them (the edges of a complete graph on m vertices, oriented) and the
// group they generate has m! elements (`log10Order`, as above): the swaps
// of neighbouring vertices (a, a + 1) of that structure. Otherwise nothing.
//
// The group preserves the structure's relation "shares a vertex", so it acts
// on the m vertices, and for m >= 5 faithfully on the edges with no
// permutation of them beyond those of the vertices (Whitney); with m!
// elements it is every permutation of the vertices, the swaps among them.
std::optional<std::vector<LiteralMap>> vertexSwapsOfWholeGroup(const PermutationTable& table,
                                                               int32_t varsNum, double log10Order);

// The same swaps for generators known to generate the group of R! C!
// permutations of the rows and columns of one matrix: `rowOf[v]` and
// `columnOf[v]` are the row and the column of variable v, numbered from 0.
// Nothing when the generators move a variable of no row, or contradict
// each other's signs.
std::optional<std::vector<LiteralMap>> lineSwapsOfGrid(const PermutationTable& table,
                                                       int32_t varsNum,
                                                       const std::vector<int32_t>& rowOf,
                                                       const std::vector<int32_t>& columnOf);

}  // namespace symbreak
