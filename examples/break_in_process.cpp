// Breaks the symmetries of a CNF file in-process and prints the formula with
// the symmetry-breaking clauses on standard output, the way a solver front
// end would feed them to its solver.
//   build/examples/break_in_process FILE.cnf | cadical
#include <cstdio>
#include <string>

#include "symbreak/symbreak.hpp"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s FILE.cnf\n", argv[0]);
    return 2;
  }
  symbreak::Result<symbreak::Cnf> cnf = symbreak::Cnf::read(argv[1]);
  if (!cnf) {
    std::fprintf(stderr, "%s\n", cnf.error().text().c_str());
    return 1;
  }
  symbreak::Result<symbreak::SymmetryBreaking> b = symbreak::breakSymmetries(cnf.value());
  if (!b) {
    std::fprintf(stderr, "%s\n", b.error().text().c_str());
    return 1;
  }
  std::fprintf(stderr, "c %zu generators, group size %s, %zu clauses added\n", b->generators.size(),
               b->groupSize.c_str(), b->clauseCount);

  // Here a solver would take the formula's literals and b->literals; this
  // example writes both as one DIMACS formula.
  std::string text = "p cnf " + std::to_string(b->variables) + ' ' +
                     std::to_string(cnf->clauseCount() + b->clauseCount) + '\n';
  for (const std::vector<int32_t>& literals : {cnf->literals(), b->literals}) {
    for (const int32_t lit : literals) {
      text += std::to_string(lit);
      text += lit == 0 ? '\n' : ' ';
    }
  }
  return std::fwrite(text.data(), 1, text.size(), stdout) == text.size() && std::fflush(stdout) == 0
             ? 0
             : 1;
}
