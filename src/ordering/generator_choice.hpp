// Smaller generators for finding matrices. An engine may return a few
// generators of large support (Traces does: one or two per factor of a
// product group), and a matrix grows only from involutions that swap two
// rows. The Schreier generators of a short stabiliser chain along the
// variables' own numbering are elements of the same group with smaller
// supports, many of them involutions; those are offered to the matrix search
// as extra seeds, and so are conjugates of involutions that reach rows the
// generators do not (below). They are never chained themselves, and a
// matrix they lead to is kept only when its row swaps certify, like any
// other.
#pragma once

#include <cstdint>
#include <vector>

#include "generators/permutation.hpp"
#include "ordering/literal_matrix.hpp"

namespace symbreak {

// Involutions of the group of `generators` with supports below the largest
// generator's, smallest first, none twice, at most as many as there are
// generators plus a few. Cost: a stabiliser chain cut to a small budget.
PermutationTable smallInvolutions(const PermutationTable& generators);

// Conjugates k g k^-1 of the involutions g among `generators` by the others,
// for the matrix search's seeds: each moves one whole row of one of
// `matrices` (found by the generators alone) and as many literals of none,
// so it may swap that row with a new one -- which no generator itself need
// do: where the generators swap neighbouring columns of a grid only up to
// column 3 and the rows all the way, and one of them transposes the grid,
// the transposition conjugates the swap of rows 3 and 4 into that of
// columns 3 and 4. None
// twice nor equal to a generator, in the generators' order, at most as
// many as there are generators plus a few; none when no generator moves
// both kinds of literal. Cost: each involution's support once per
// generator, within a budget.
PermutationTable rowConjugates(const PermutationTable& generators,
                               const std::vector<LiteralMatrix>& matrices, int32_t varsNum);

}  // namespace symbreak
