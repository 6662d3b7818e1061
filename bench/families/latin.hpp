// Latin squares: an order-N square of N symbols, each symbol once in every row
// and every column. `latinSquare` asks for one that agrees with a few given
// cells, taken from a random Latin square so the formula is satisfiable;
// `mutuallyOrthogonal` asks for K squares of which every two are orthogonal
// (each ordered pair of symbols met in exactly one cell) -- none exist for
// K = 2 and N = 2 or 6, nor for K >= N. Rows, columns and symbols are
// interchangeable, and in MOLS the squares too.
#pragma once

#include <cstdint>

#include "families/cnf.hpp"

namespace symbreak::families {

// Variable ((s*N + r)*N + c)*N + v + 1 says "square s has symbol v at row r,
// column c" (0-based). Clauses of each square s in turn: per cell, at least one
// symbol and at most one (pairwise); per row and symbol, at least one column
// and at most one; per column and symbol, likewise.
// Then for each pair of squares s < t, with one variable per cell and pair of
// symbols after the squares' ones, in the order (s, t, r, c, v, w): y -> x_s,
// y -> x_t, (x_s & x_t) -> y, and per pair of symbols the clause of its N*N
// cells' y (met somewhere; met at most once follows by counting).
// N >= 1, K >= 1.
CnfFormula mutuallyOrthogonal(int32_t squares, int32_t order);

// One square of order N (the variables of mutuallyOrthogonal(1, N)) with
// `givens` unit clauses after its clauses: cells drawn at random by `seed`,
// each fixed to its symbol in a random Latin square (the cyclic square with
// its rows, columns and symbols permuted at random). 0 <= givens <= N*N.
CnfFormula latinSquare(int32_t order, int32_t givens, uint64_t seed);

}  // namespace symbreak::families
