// Writing symbreak's three results: FILE.cnf.txt (the certified generators
// as GAP prints them), FILE.cnf.SymOnly.cnf, and the Sym formula to
// FILE.cnf.Sym.cnf, to the -o file, or to standard output; with --proof
// also the proof of the added clauses. Files appear whole or not at all;
// none replaces its earlier version unless all were written completely.
#pragma once

#include "proof/veripb_proof.hpp"
#include "reading/error.hpp"
#include "reading/formula.hpp"
#include "symbreak/command_line.hpp"
#include "symbreak/symbreak.hpp"

namespace symbreak {

// `proof` receives the proof's size when cl.proof names one.
Status writeResults(const CommandLine& cl, const Formula& formula, const Breaking& breaking,
                    ProofStats* proof = nullptr);

// "c key: value" lines for standard error; `proof` when one was written.
std::string statisticsText(const Formula& formula, const Breaking& breaking, double readSeconds,
                           double writeSeconds, const ProofStats* proof = nullptr);

}  // namespace symbreak
