// Writing symbreak's three results: FILE.cnf.txt (the certified generators
// as GAP prints them), FILE.cnf.SymOnly.cnf, and the Sym formula to
// FILE.cnf.Sym.cnf, to the -o file, or to standard output. Files appear
// whole or not at all; none replaces its earlier version unless all three
// were written completely.
#pragma once

#include "reading/error.hpp"
#include "reading/formula.hpp"
#include "symbreak/command_line.hpp"
#include "symbreak/symbreak.hpp"

namespace symbreak {

Status writeResults(const CommandLine& cl, const Formula& formula, const Breaking& breaking);

// Refuses, before anything is read or written, a run whose results would
// overwrite its input or one another (-o f.cnf f.cnf, -o f.cnf.txt f.cnf).
Status checkOutputNames(const CommandLine& cl);

// "c key: value" lines for standard error.
std::string statisticsText(const Formula& formula, const Breaking& breaking, double readSeconds,
                           double writeSeconds);

}  // namespace symbreak
