// A small checker for the proofs symbreak writes, independent of VeriPB, so
// that the tests check them where no VeriPB is installed. It knows only the
// steps symbreak writes and checks each more strictly than VeriPB does:
//
//   f m        loads the input's clauses as constraints 1..m;
//   pre_order  must define u <= v lexicographically over n literals with the
//              coefficients 2^(n-1) .. 1; load_order names their variables;
//   dom C ; w  the witness must map the input's clause set onto itself (a
//              symmetry), and C must be x <=lex x o w in the loaded order,
//              term for term; its subproof is skipped; takes 4 ids;
//   red C ; x -> b   C a clause with the literal the witness makes true, x
//              above the input's variables and outside the order, and every
//              constraint holding x, with x set to b, implied by unit
//              propagation from the negation of C;
//   u C        a clause implied by unit propagation (integer slack rule);
//   p A B k * +  A plus k times B;   d A  deletes A.
//
// Coefficients are 128-bit, so the orders of the tests stay below 120
// literals.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "reading/formula.hpp"

namespace prooftest {

struct ProofVerdict {
  bool ok = false;
  std::string fault;  // "line N: why" when not ok
  // The clauses derived by u and red and still in the database, each sorted.
  std::set<std::vector<symbreak::Literal>> derived;
};

ProofVerdict checkProof(const symbreak::Formula& input, const std::string& proofText);

}  // namespace prooftest
