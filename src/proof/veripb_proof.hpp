// src/proof/ writes the VeriPB proof that derives the added clauses from
// the input (this header), with the decimal powers its weights need.
//
// The proof of the symmetry-breaking clauses: a VeriPB proof (pseudo-Boolean
// proof version 1.2, with the dominance rule) that derives every clause the
// breaking added from the input formula, checked by
//   veripb --cnf FILE.cnf FILE.pbp
//
// The clauses compare in one order of literals (Breaking::proofOrder), loaded
// as a lexicographic pre_order (false before true, the first literal most
// significant, one coefficient 2^i per literal). Symmetries whose supports
// share no variable are independent; each connected group of them gets an
// order of its own over the literals it moves, loaded before its chains, so
// the coefficients grow with a group, not with the formula. Per chain:
//
//   dom  x <=lex x o s over the moved literals, the symmetry s as witness
//        (the checker finds every input clause's image among the clauses);
//   u    the chain's first clause, implied by it;
//   red  each auxiliary variable defined as "all positions so far equal"
//        (witness: the variable alone), the chain's clauses that define it
//        among them;
//   p    the big constraint plus the definition, times the position's
//        coefficient: the position's terms give way to the auxiliary
//        variable, so the next position's clauses follow by propagation (u);
//        a variable the chain does not compare (the largest of a cycle whose
//        images carry an even number of minus signs) gives way the same way,
//        by a clause implied by the equalities around its cycle;
//   d    the big constraint, once its clauses stand.
//
// A chain that ends without defining another auxiliary variable (a phase
// shift, an odd cycle's largest variable, a cut by --max-positions) gets one
// of the proof's own, numbered above the Sym formula's variables. Every
// clause of the chain is written as the breaking wrote it; a chain whose
// clauses do not have the shape of a lex-leader chain fails the writer.
// Nothing is kept but one chain's positions: the proof is written as it goes.
#pragma once

#include <cstdint>
#include <vector>

#include "base/error.hpp"
#include "clauses/lex_leader.hpp"
#include "ordering/renaming.hpp"
#include "output/output_buffer.hpp"
#include "reading/formula.hpp"

namespace symbreak {

// The most literals one group's order may have: its coefficients run up to
// 2^(n-1), so the proof grows with n squared.
inline constexpr uint32_t kMaxProofOrderLiterals = 8192;

struct ProofStats {
  uint64_t lines = 0;
  uint64_t bytes = 0;
  uint64_t constraints = 0;  // the highest constraint id the proof reaches
};

// `inputClauses`: the input's clause count (constraints 1..m of the proof);
// `sbp`: the clauses added, in the original numbering; `order` and `chains`:
// as breakSymmetries keeps them; `maxPositions` as it was given. Fails,
// before anything is written, when an added clause belongs to no chain (a
// kind of clause the proof does not know) or a group's order would be longer
// than kMaxProofOrderLiterals.
[[nodiscard]] Result<ProofStats> writeVeriPbProof(OutputBuffer& out, size_t inputClauses,
                                                  int32_t varsNum, const SbpClauses& sbp,
                                                  const Renaming& order,
                                                  const std::vector<BrokenSymmetry>& chains,
                                                  uint64_t maxPositions);

}  // namespace symbreak
