// src/clauses/ turns certified generators into lex-leader clauses:
// completion, reduction and the chained construction (this header).
//
// From certified generators to lex-leader clauses.
//
//   completePermutations  literal maps -> Permutations (unmapped literals fixed)
//   reducePermutations    Permutations -> the positions each one compares
//   generateSbpClauses    positions -> chained lex-leader clauses with
//                         auxiliary variables numbered from varsNum + 1
//
// For one generator P the clauses (auxiliary variables read existentially)
// hold exactly when x <=lex x o P over the variables 1..varsNum in ascending
// order, with false before true. Positions are the moved variables except
// the largest variable of every cycle whose images carry an even number of
// minus signs (equality on the rest of such a cycle forces equality there).
// In a cycle with an odd number of minus signs equality on the rest forces
// the largest variable to differ from its image, so it ends the chain like a
// phase shift (v -> -v) does.
#pragma once

#include <cstdint>
#include <vector>

#include "base/error.hpp"
#include "generators/permutation.hpp"
#include "reading/formula.hpp"

namespace symbreak {

struct ReducedPermutation {
  struct Position {
    int32_t var;
    Literal image;  // image of +var
    bool last;      // a phase shift or the largest variable of an odd cycle
  };
  std::vector<Position> positions;  // ascending var
};

// The clauses of one chain: clauses[firstClause .. firstClause + clauseCount)
// break the symmetry `permutation` indexes (the proof of proof/ derives them
// from it).
struct ChainRecord {
  size_t permutation;
  size_t firstClause;
  size_t clauseCount;
};

struct SbpClauses {
  ClauseList clauses;               // in generation order, literals as generated
  int32_t nextVar = 0;              // highest variable in use: varsNum + auxiliary variables
  std::vector<ChainRecord> chains;  // in generation order; permutation: into `reduced`
};

// A symmetry with the clauses that break it, for the proof: `symmetry` in the
// numbering the clauses compare in (the order 1..n), the clauses as written.
struct BrokenSymmetry {
  Permutation symmetry;
  size_t firstClause = 0;
  size_t clauseCount = 0;
};

// Certified literal maps to Permutations.
PermutationTable completePermutations(const std::vector<LiteralMap>& certified);

std::vector<ReducedPermutation> reducePermutations(const PermutationTable& table);

// `maxPositions` > 0 compares at most that many positions per generator (a
// prefix of the chain, implied by the whole chain). Fails only when the
// auxiliary variables would not fit in 32 bits.
[[nodiscard]] Result<SbpClauses> generateSbpClauses(const std::vector<ReducedPermutation>& reduced,
                                                    int32_t varsNum, uint64_t maxPositions = 0);

}  // namespace symbreak
