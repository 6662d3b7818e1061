// Writes generators as GAP prints a list of permutations over the literal
// vertex numbering (vertex v is literal +v, vertex varsNum+v is literal -v):
// "[ (1,2)(4,5), (3,6) ]", each generator as its disjoint cycles, each cycle
// starting at its smallest vertex, cycles ordered by that vertex, the
// identity as "()", no generators as "[  ]". readGeneratorList reads it back
// into the same maps. The phase shifts of variables in no clause follow on
// a line of their own, as ranges (see kUnusedPhaseShifts), when there are any.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "generators/permutation.hpp"
#include "output/output_buffer.hpp"

namespace symbreak {

// Each map must be a permutation of the literals it names (pairs with
// from == to are fixed points and are left out). A map that is not one is
// written as the chains it holds, each cut where it leaves the map or meets
// itself, so the writer always ends.
void writeGeneratorFile(OutputBuffer& out, const std::vector<LiteralMap>& generators,
                        int32_t varsNum, std::span<const VariableRange> unused = {});

}  // namespace symbreak
