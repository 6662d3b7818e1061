// The order of a matrix's columns, which is the order neighbouring rows are
// compared in. Sorting the rows bites hardest when the first columns exclude
// one another within a row: if in every row at most one of the columns
// c1..ck may take its "used" value (a binary clause forbids each pair), the
// sorted rows put the rows using c1 at one end, the rows using c2 next to
// them, and so on -- the rows of a clique of columns are fixed one after
// another, as fixing the colours of a clique does in graph colouring.
// Without that, columns that exclude nothing come first in the comparison
// and the rows stay free to permute among the clique's columns.
//
// Two columns exclude each other when a binary clause of the formula holds
// a literal of each in row 0; the row swaps are symmetries, so the same
// clause exists in every row. Each column of a clique has one forbidden
// value (the value its literal takes where the clause is falsified); the
// clique's columns are turned so that this value is true for every one of
// them, which makes the arrangement independent of the polarities the
// formula happens to use. A large clique is found greedily from several
// starting columns (a maximum clique is hard); the clique's columns come
// first, each in the order found except that the columns no symmetry moves
// to another column lead, and the turned ones follow them; then the other
// columns, walked from the clique's along the symmetries or in their
// previous order (below). A fixed column is one no other is
// interchangeable with, such as "this resting place is used" beside
// "pigeon p rests here" (any two pigeons are interchangeable) in the
// relativized pigeonhole formula: sorting the rows by it first made
// cadical prove the formula of 10 pigeons and 12 places in 0.01-0.03 s
// where it took 16 s with that column last, and which columns are fixed
// does not depend on how the formula was numbered (which are turned does:
// on the formula as generated, that column is turned).
//
// Any order of the columns and any polarity of a whole column keep the row
// swaps exactly the same permutations, so this changes the order the
// clauses compare in, never what they are sound for.
#pragma once

#include <cstddef>
#include <vector>

#include "generators/permutation.hpp"
#include "ordering/row_interchangeability.hpp"
#include "reading/formula.hpp"

namespace symbreak {

// Reorders (and turns) the columns of every matrix in place; `symmetries`
// (certified ones) give the column orbits. With `walk`, the columns after a
// clique follow in the order the symmetries reach them from the clique's
// (each symmetry's images of every cell of the columns placed so far, the
// first symmetry that reaches a new column first), turned to the images'
// polarities: the order then follows the structure the symmetries move
// rather than the formula's numbering -- the squares of a set of Latin
// squares one after another, in each the cells and in each cell the values
// in the order neighbouring swaps walk them. Without it they keep their
// previous order. Returns, per matrix, the number of leading columns that
// form the clique (0 when no two columns exclude each other). Cost: one pass
// over the clauses plus a bounded greedy search and a bounded walk per
// matrix.
std::vector<size_t> orderColumns(std::vector<LiteralMatrix>& matrices, const Formula& formula,
                                 const PermutationTable& symmetries, bool walk = false);

}  // namespace symbreak
