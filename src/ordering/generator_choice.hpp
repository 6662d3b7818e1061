// Smaller generators for finding matrices. An engine may return a few
// generators of large support (Traces does: one or two per factor of a
// product group), and a matrix grows only from involutions that swap two
// rows. The Schreier generators of a short stabiliser chain along the
// variables' own numbering are elements of the same group with smaller
// supports, many of them involutions; those are offered to the matrix search
// as extra seeds. They are never chained themselves, and a matrix they lead
// to is kept only when its row swaps certify, like any other.
#pragma once

#include "generators/permutation.hpp"

namespace symbreak {

// Involutions of the group of `generators` with supports below the largest
// generator's, smallest first, none twice, at most as many as there are
// generators plus a few. Cost: a stabiliser chain cut to a small budget.
PermutationTable smallInvolutions(const PermutationTable& generators);

}  // namespace symbreak
