/* Breaks the symmetries of a CNF file through symbreak's C interface and
 * prints the formula with the symmetry-breaking clauses as DIMACS on
 * standard output, the way a C solver's front end would hand both to its
 * solver.
 *   build/examples/break_from_c FILE.cnf | minisat /dev/stdin
 */
#include <stdio.h>

#include "symbreak/symbreak.h"

static void printClause(const int32_t* literals, size_t size) {
  for (size_t j = 0; j < size; ++j) printf("%d ", (int)literals[j]);
  printf("0\n");
}

int main(int argc, char** argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: %s FILE.cnf\n", argv[0]);
    return 2;
  }
  char* error = NULL;
  symbreak_cnf* cnf = symbreak_read(argv[1], &error);
  if (cnf == NULL) {
    fprintf(stderr, "%s\n", error);
    symbreak_free_error(error);
    return 1;
  }
  symbreak_breaking* b = symbreak_break(cnf, NULL, &error);
  if (b == NULL) {
    fprintf(stderr, "%s\n", error);
    symbreak_free_error(error);
    symbreak_free_cnf(cnf);
    return 1;
  }
  const size_t original = symbreak_cnf_clause_count(cnf);
  const size_t added = symbreak_clause_count(b);
  printf("c symbreak %s: group %s, %zu generators, %zu clauses added\n", symbreak_version(),
         symbreak_group_size(b), symbreak_generator_count(b), added);
  printf("p cnf %d %zu\n", (int)symbreak_variables(b), original + added);
  size_t size;
  for (size_t i = 0; i < original; ++i) {
    const int32_t* literals = symbreak_cnf_clause(cnf, i, &size);
    printClause(literals, size);
  }
  for (size_t i = 0; i < added; ++i) {
    const int32_t* literals = symbreak_clause(b, i, &size);
    printClause(literals, size);
  }
  symbreak_free_breaking(b);
  symbreak_free_cnf(cnf);
  return 0;
}
