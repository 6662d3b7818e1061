// Smaller generators for finding matrices. An engine may return a few
// generators of large support (Traces does: one or two per factor of a
// product group), and a matrix grows only from involutions that swap two
// rows. The Schreier generators of a short stabiliser chain along the
// variables' own numbering are elements of the same group with smaller
// supports, many of them involutions; those are offered to the matrix search
// as extra seeds. They are never chained themselves, and a matrix they lead
// to is kept only when its row swaps certify, like any other.
#pragma once

#include <vector>

#include "generators/permutation.hpp"
#include "ordering/literal_matrix.hpp"

namespace symbreak {

// Involutions of the group of `generators` with supports below the largest
// generator's, smallest first, none twice, at most as many as there are
// generators plus a few. Cost: a stabiliser chain cut to a small budget.
PermutationTable smallInvolutions(const PermutationTable& generators);

// `p` with the row permutations it makes of `matrices` taken out. Where p
// maps every row of a matrix into one row (by the rows' variables), the
// rows moving by a permutation pi, the result is p followed by the inverse
// of the permutation that moves whole rows by pi: it fixes that matrix's
// rows and keeps what p does within them, the column part of p (a board
// symmetry, where p is one fused with a colour permutation, as nauty and
// Traces may return it). The rows of a certified matrix are
// interchangeable, so the result is a symmetry whenever p is. `cells` are
// matrixCells(matrices, ...) over all rows.
Permutation withoutRowPermutations(const Permutation& p, const std::vector<LiteralMatrix>& matrices,
                                   const std::vector<MatrixCell>& cells);

}  // namespace symbreak
