// The mutilated chessboard: tile an N x N board with its two opposite corners
// (top left, bottom right) removed by dominoes, every cell covered exactly
// once. Unsatisfiable for every even N (both removed cells have one colour,
// every domino covers one of each) and for every odd N (an odd cell count),
// yet hard for resolution; the board's reflection in its main diagonal and
// the half turn are its symmetries.
#pragma once

#include <cstdint>

#include "families/cnf.hpp"

namespace symbreak::families {

// One variable per domino place (a pair of side-by-side or stacked cells,
// both on the board): the places in row-major order of their first cell, the
// horizontal one before the vertical one. Clauses, cells in row-major order:
// per cell, the clause of the places covering it (at least one), then per
// pair of those places the binary clause of both negated (at most one).
// N >= 2.
CnfFormula mutilatedChessboard(int32_t n);

}  // namespace symbreak::families
