// Breaks the symmetries of a CNF file in-process and prints the formula with
// the symmetry-breaking clauses on standard output, the way a solver front
// end would feed them to its solver.
//   build/examples/break_in_process FILE.cnf | cadical
#include <cstdio>

#include "symbreak/breaking.hpp"

using namespace symbreak;

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s FILE.cnf\n", argv[0]);
    return 2;
  }
  Result<Formula> formula = readClauses(argv[1]);
  if (!formula) {
    std::fprintf(stderr, "%s\n", formula.error().text().c_str());
    return 1;
  }
  Result<Breaking> b = breakSymmetries(formula.value(), Options{});
  if (!b) {
    std::fprintf(stderr, "%s\n", b.error().text().c_str());
    return 1;
  }
  std::fprintf(stderr, "c %zu generators, group size %s, %zu clauses added\n", b->generators.size(),
               b->groupSize.c_str(), b->sbp.clauses.size());

  // Here a solver would take formula->clauses and b->sbp.clauses; this
  // example writes both as one DIMACS formula.
  OutputBuffer out(1);
  out.put("p cnf ");
  out.putInt(b->sbp.nextVar);
  out.put(' ');
  out.putInt(static_cast<int64_t>(formula->clauses.size() + b->sbp.clauses.size()));
  out.put('\n');
  writeClauseLines(out, formula->clauses);
  writeClauseLines(out, b->sbp.clauses);
  return out.flush() ? 0 : 1;
}
