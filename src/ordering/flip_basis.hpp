// The basis of a group of sign flips that breaks it with one unit clause
// per vector.
#pragma once

#include <cstdint>

#include "generators/permutation.hpp"

namespace symbreak {

// Generators that only negate variables (each moved variable onto its own
// negation, as the cycles of a parity formula do) generate a group of
// sign flips, a vector space over GF(2). Brought to reduced echelon form
// with each vector's pivot its first variable in the order, the vectors'
// pivots are distinct and every other vector is 0 there; so in every orbit
// exactly one assignment has all pivots false, and it is the orbit's
// lex-least one: a flip of a nonzero combination changes nothing before the
// least pivot involved and sets that pivot. One unit clause a pivot breaks
// the whole flip group, in the same order as every other constraint.
// `flips` are in the renamed numbering; returns the basis, each vector as
// the flip it stands for (a symmetry: a product of the generators).
//
// The vectors are rows of bits while all of them fit in `denseBits` (a
// parity formula's 2500 flips took 0.21 s as sorted vectors; as bits its
// whole run went from 0.40 to 0.18 s), sorted lists of variables beyond;
// the steps, and so the basis, are the same on either form.
constexpr uint64_t kDenseFlipBits = uint64_t{1} << 27;
PermutationTable phaseFlipBasis(const PermutationTable& flips, uint64_t denseBits = kDenseFlipBits);

// The one symmetry p * f (f a flip of `basis`, applied first) that maps
// every pivot of `basis` to a positive literal. `basis` must be
// phaseFlipBasis's, whose vectors are 0 at each other's pivots: p * b
// negates the image of b's pivot and of no other. Every symmetry of the
// coset pF gives the same one, so its chain in the order does not depend
// on which of them a detection happened to return (the signs of a
// generator lifted over the flips are solved for in the variables'
// numbering).
Permutation reducedByFlips(Permutation p, const PermutationTable& basis);

}  // namespace symbreak
