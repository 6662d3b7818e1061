// Breaks the symmetries of a CNF file and solves it with CaDiCaL in the same
// process: the formula's clauses and the symmetry-breaking clauses go to the
// solver's add() straight from memory, no file in between. Prints the
// answer the way SAT solvers do ("s SATISFIABLE" with a "v" line of the
// input's variables, or "s UNSATISFIABLE") and exits 10 or 20.
//   build/examples/solve_with_cadical FILE.cnf
#include <cadical.hpp>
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
  std::printf("c symbreak %s: group %s, %zu generators, %zu clauses added\n", symbreak::version(),
              b->groupSize.c_str(), b->generators.size(), b->clauseCount);

  CaDiCaL::Solver solver;
  solver.reserve(b->variables);
  for (size_t i = 0; i < cnf->clauseCount(); ++i) {
    for (const int32_t lit : cnf->clause(i)) solver.add(lit);
    solver.add(0);
  }
  for (const int32_t lit : b->literals) solver.add(lit);  // each clause ended by a 0
  const int status = solver.solve();
  if (status == 20) {
    std::printf("s UNSATISFIABLE\n");
  } else if (status == 10) {
    // The model of the formula with the new clauses is a model of the
    // formula: only the input's variables are printed.
    std::string line = "v";
    for (int32_t var = 1; var <= cnf->variables(); ++var) {
      line += ' ' + std::to_string(solver.val(var) > 0 ? var : -var);
    }
    std::printf("s SATISFIABLE\n%s 0\n", line.c_str());
  } else {
    std::printf("s UNKNOWN\n");
  }
  return status;
}
