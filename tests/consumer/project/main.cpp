// The host's program: breaks the formula of its argument through the
// installed header alone and prints what it found.
#include <cstdio>
#include <symbreak/symbreak.hpp>

int hostGraphVertices();

int main(int argc, char** argv) {
  if (argc != 2) return 2;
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
  std::printf("version %s group %s clauses %zu host %d\n", symbreak::version(),
              b->groupSize.c_str(), b->clauseCount, hostGraphVertices());
  return 0;
}
