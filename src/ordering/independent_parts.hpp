// Parts of a formula that share no variable, and the symmetries that only
// trade such parts for one another (identical copies of one subformula,
// each swapped whole for another). A solver decides independent parts
// apart -- each one satisfied, or one of them refuted -- so a clause that
// ties two of them together saves it no search and only adds to what it
// propagates: 20,000 disjoint copies of a small satisfiable pigeonhole
// formula took cadical 0.3 s as given and 12 s with their swaps broken
// beside the symmetries inside each copy.
#pragma once

#include <span>
#include <vector>

#include "generators/permutation.hpp"
#include "reading/formula.hpp"

namespace symbreak {

// For each generator: whether every variable it moves goes to another
// independent part of the formula, so that it maps whole parts onto other
// parts and moves nothing within one. A generator that moves some variable
// within its part, or moves nothing, gets false. Linear in the formula's
// literals and the generators' pairs; nothing is computed when no generator
// moves a variable.
std::vector<char> tradesIndependentParts(const Formula& formula,
                                         std::span<const LiteralMap> generators);

}  // namespace symbreak
