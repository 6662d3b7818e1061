// Writing symbreak's results. Beside the input (the default): FILE.cnf.txt
// (the certified generators as GAP prints them), FILE.cnf.SymOnly.cnf and
// FILE.cnf.Sym.cnf. With -o or --stdout the Sym formula goes there and the
// other two only where --generators and --sym-only name them; with
// --detect-only only the generator list, if named. Files appear whole or not
// at all; none replaces its earlier version unless all were written
// completely. The Sym formula's copy of the input comes from a second
// reading of the same input (InputFile::reread), never from opening its
// name again. With --proof also the proof of the added clauses.
#pragma once

#include "base/error.hpp"
#include "proof/veripb_proof.hpp"
#include "reading/byte_source.hpp"
#include "reading/formula.hpp"
#include "symbreak/breaking.hpp"
#include "symbreak/command_line.hpp"

namespace symbreak {

// `proof` receives the proof's size when cl.proof names one.
[[nodiscard]] Status writeResults(const CommandLine& cl, InputFile& input, const Formula& formula,
                                  const Breaking& breaking, ProofStats* proof = nullptr);

// Refuses, before anything is read or written, a run whose results would
// overwrite its input or one another (-o f.cnf f.cnf, --sym-only x -o x).
[[nodiscard]] Status checkOutputNames(const CommandLine& cl);

// "c key: value" lines for standard error; `proof` when one was written.
std::string statisticsText(const Formula& formula, const Breaking& breaking, double readSeconds,
                           double writeSeconds, const ProofStats* proof = nullptr);

}  // namespace symbreak
