// Writing symbreak's three results: FILE.cnf.txt (the certified generators
// as GAP prints them), FILE.cnf.SymOnly.cnf, and the Sym formula to
// FILE.cnf.Sym.cnf, to the -o file, or to standard output. Files appear
// whole or not at all; none replaces its earlier version unless all three
// were written completely.
#pragma once

#include "reading/error.hpp"
#include "reading/formula.hpp"
#include "symbreak/breaking.hpp"
#include "symbreak/command_line.hpp"

namespace symbreak {

Status writeResults(const CommandLine& cl, const Formula& formula, const Breaking& breaking);

// "c key: value" lines for standard error.
std::string statisticsText(const Formula& formula, const Breaking& breaking, double readSeconds,
                           double writeSeconds);

}  // namespace symbreak
