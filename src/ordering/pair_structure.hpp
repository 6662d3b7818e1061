// Variables indexed by the pairs of a set on which the symmetric group acts:
// the edge variables of a complete graph, as in Ramsey formulas, where every
// permutation of the vertices is a symmetry. Neither rows nor columns of any
// matrix interchange there, so the matrices miss it; it is found from the
// group instead. An orbit of literals of size m(m-1)/2 (m >= 5, no literal
// with its negation) is tried: the orbits of the group on ordered pairs of
// its literals (the orbitals) are formed by union-find, and an orbital in
// which every literal has 2(m-2) neighbours is taken for "shares a vertex".
// An orbit that holds a literal with its negation is tried by its variables.
// Its cliques of m-1 literals are the stars, one per vertex; they must
// number m, every two meet in one literal, and every literal lies in two:
// then literal {a, b} is the one stars a and b share. Nothing here looks at
// clauses: the vertex swaps are certified against the formula separately.
//
// Cost: orbits of at most kMaxPairVertices vertices only, the orbitals in
// (orbit size)^2 times the generators.
#pragma once

#include <cstdint>
#include <vector>

#include "generators/certify.hpp"
#include "generators/permutation.hpp"
#include "reading/formula.hpp"

namespace symbreak {

struct PairStructure {
  int32_t vertices = 0;
  // False when found by variables alone (a symmetry negates them): the
  // pairs' signs are then arbitrary, set before use.
  bool oriented = true;
  // The literal of pair {a, b}, a < b, at pairIndex(a, b): pairs in
  // lexicographic order (row by row of the upper triangle).
  std::vector<Literal> pairs;
  size_t pairIndex(int32_t a, int32_t b) const {
    const size_t m = static_cast<size_t>(vertices), i = static_cast<size_t>(a);
    return i * m - i * (i + 1) / 2 + static_cast<size_t>(b - a - 1);
  }
  Literal pair(int32_t a, int32_t b) const {
    return pairs[a < b ? pairIndex(a, b) : pairIndex(b, a)];
  }
};

constexpr int32_t kMaxPairVertices = 48;

// `generators`: certified generators over variables 1..varsNum. The
// structures found are disjoint in their variables.
std::vector<PairStructure> findPairStructures(const PermutationTable& generators, int32_t varsNum);

// The literal map of swapping vertices a and b: pair {a, c} to {b, c}.
LiteralMap vertexSwap(const PairStructure& s, int32_t a, int32_t b);

// The structures whose neighbouring vertex swaps (a, a+1) are all
// symmetries of the formula, those found unsigned first signed from the
// clauses (the literals of a clause alike) (they generate every permutation of the
// vertices). `certifier`, if given, must be indexed for every variable of
// the structures; else one is built.
std::vector<PairStructure> certifyPairStructures(const Formula& formula,
                                                 std::vector<PairStructure> structures,
                                                 Certifier* certifier = nullptr);

}  // namespace symbreak
