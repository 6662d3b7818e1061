// Fuzz target: lexiguard's whole step sequence on a formula and a generator
// list, the input split at its first NUL byte (formula before, list after):
// clauses, generator list, certification, completion,
// reduction, clause generation and both result files (written to
// /dev/null). Every certified generator must be a symmetry by an
// independent check, and every added clause must use variables up to the
// new count.
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <string_view>

#include "clauses/lex_leader.hpp"
#include "generators/certify.hpp"
#include "generators/generator_list.hpp"
#include "invariants.hpp"
#include "output/augmented_cnf.hpp"
#include "reading/byte_source.hpp"
#include "reading/dimacs_reader.hpp"

using namespace symbreak;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view all(reinterpret_cast<const char*>(data), size);
  size_t split = all.find('\0');
  std::string_view cnf = all.substr(0, split);
  std::string_view gens =
      split == std::string_view::npos ? std::string_view{} : all.substr(split + 1);

  auto cnfSource = stringSource(cnf);
  Result<Formula> formula = readClauses(*cnfSource, "fuzz.cnf");
  if (!formula || formula->varsNum < 1) return 0;
  auto listSource = stringSource(gens);
  Result<GeneratorList> list =
      readGeneratorList(*listSource, "fuzz.txt", formula->varsNum, [](std::string_view) {});
  if (!list) return 0;

  Certifier certifier(formula.value(), list->generators);
  std::vector<LiteralMap> certified;
  for (size_t i = 0; i < list->generators.size(); ++i) {
    const LiteralMap& map = list->generators[i];
    if (!list->malformed[i].empty() || !certifier.certify(map)) continue;
    fuzzing::require(fuzzing::isSymmetry(map, formula->clauses));
    certified.push_back(map);
  }
  Result<SbpClauses> sbp =
      generateSbpClauses(reducePermutations(completePermutations(certified)), formula->varsNum);
  if (!sbp) return 0;
  fuzzing::require(sbp->nextVar >= formula->varsNum);
  fuzzing::requireLiteralsWithin(sbp->clauses, sbp->nextVar);

  int fd = open("/dev/null", O_WRONLY);
  if (fd < 0) return 0;
  {
    OutputBuffer out(fd, 1 << 16);
    writeSymOnly(out, sbp->clauses, sbp->nextVar);
    auto again = stringSource(cnf);
    (void)writeSym(out, *again, formula.value(), sbp->clauses, sbp->nextVar);
    out.flush();
  }
  close(fd);
  return 0;
}
