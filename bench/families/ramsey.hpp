// Ramsey formulas: "the edges of K_N can be coloured red and blue with no red
// K_S and no blue K_T". Unsatisfiable exactly when N >= R(S,T) (R(3,3) = 6,
// R(3,4) = 9, R(3,5) = 14, R(4,4) = 18). The symmetric group on the vertices
// acts on the edge variables, pairs of vertices, and swapping the colours
// (negating every variable) is a symmetry too when S = T.
#pragma once

#include <cstdint>

#include "families/cnf.hpp"

namespace symbreak::families {

// The variable of edge {i, j}, 0 <= i < j < n: the edges in lexicographic
// order, numbered from 1 (so {0,1} is 1, {0,2} is 2, ..., {n-2,n-1} is
// n(n-1)/2). True means red.
int32_t edgeVariable(int32_t n, int32_t i, int32_t j);

// Clauses, in this order: per S-subset of the vertices (lexicographic), the
// clause of its edges negated (not all red); then per T-subset the clause of
// its edges (not all blue). In all C(N,S) + C(N,T) clauses over N(N-1)/2
// variables. 2 <= S, T and N >= 1.
CnfFormula ramsey(int32_t s, int32_t t, int32_t n);

}  // namespace symbreak::families
