// lexiguard: a CNF formula and the generator list GAP printed for its graph
// become lex-leader symmetry-breaking clauses, written beside the input as
// FILE.Sym.cnf (formula plus clauses) and FILE.SymOnly.cnf (clauses alone).
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <optional>
#include <string>

#include "clauses/lex_leader.hpp"
#include "generators/certify.hpp"
#include "generators/generator_list.hpp"
#include "output/augmented_cnf.hpp"
#include "reading/byte_source.hpp"
#include "reading/cnf_header.hpp"
#include "reading/dimacs_reader.hpp"
#include "symbreak/version.hpp"

using namespace symbreak;

namespace {

constexpr int SBPType = 8;  // the chained lex-leader construction, the only one

struct Paths {
  std::string cnf, generators;
};

// Options are told apart by their second character; the value after -f or
// -t is examined again as an argument of its own.
std::optional<Paths> scanOptions(int argc, char** argv) {
  std::optional<std::string> cnf, generators;
  for (int i = 1; i < argc; ++i) {
    if (argv[i][0] != '-') continue;
    char option = argv[i][1];
    if ((option != 'f' && option != 't') || i + 1 >= argc) return std::nullopt;
    (option == 'f' ? cnf : generators) = argv[i + 1];
  }
  if (!cnf || !generators) return std::nullopt;
  return Paths{*cnf, *generators};
}

// A stream under /dev or /proc (/dev/stdin, /dev/fd/N, a process
// substitution) has no folder of the user's to write the results beside.
bool inSystemFolder(const std::string& path) {
  char resolved[PATH_MAX];
  const std::string folder = path.find('/') == std::string::npos
                                 ? "."
                                 : path.substr(0, std::max<size_t>(path.rfind('/'), 1));
  if (::realpath(folder.c_str(), resolved) == nullptr) return false;
  const std::string_view real = resolved;
  for (std::string_view system : {"/dev", "/proc"}) {
    if (real == system || real.starts_with(std::string(system) + "/")) return true;
  }
  return false;
}

int fail(const std::string& message) {
  std::printf("%s\n", message.c_str());
  return 1;
}

}  // namespace

static int run(int argc, char** argv) {
  if (argc == 2 && std::string_view(argv[1]) == "--version") {
    return std::printf("lexiguard %s\n", kVersionNumber) < 0 || std::fflush(stdout) != 0;
  }
  std::optional<Paths> paths = scanOptions(argc, argv);
  if (!paths) {
    std::fprintf(stderr, "lexiguard v2: lex-leader symmetry breaking (construction %d)\n", SBPType);
    std::fprintf(stderr, "Usage: lexiguard -f file.cnf -t file.cnf.txt\n\n");
    return 1;
  }
  auto cnf = InputFile::open(paths->cnf);
  if (!cnf) return fail("Fail: Input File Open (" + paths->cnf + ")");
  if (cnf.value()->isStream() && inSystemFolder(paths->cnf)) {
    return fail("Fail: Cant write beside a stream (" + paths->cnf + ")");
  }
  Result<CnfHeader> header = readCnfHeader(*cnf.value());
  if (!header) return fail(header.error().text());
  auto clauses = cnf.value()->reread();
  if (!clauses) return fail(clauses.error().text());
  Result<Formula> formula = readClauses(*clauses.value(), paths->cnf);
  if (!formula) return fail(formula.error().text());

  auto listFile = openByteSource(paths->generators);
  if (!listFile) return fail("Fail: Input File Open (" + paths->generators + ")");
  auto report = [](std::string_view line) {
    std::printf("%.*s\n", static_cast<int>(line.size()), line.data());
    std::fflush(stdout);
  };
  Result<GeneratorList> list =
      readGeneratorList(*listFile.value(), paths->generators, header->varsNum, report);
  if (!list) return fail(list.error().text());

  Certifier certifier(formula.value(), list->generators);
  std::vector<LiteralMap> certified;
  for (size_t i = 0; i < list->generators.size(); ++i) {
    if (Status why = certifier.certify(list->generators[i])) {
      report("==> Dropped Generator " + std::to_string(i + 1) + ": " + why->message);
    } else {
      certified.push_back(std::move(list->generators[i]));
    }
  }
  auto reduced = reducePermutations(completePermutations(certified));
  Result<SbpClauses> sbp = generateSbpClauses(reduced, header->varsNum);
  if (!sbp) return fail(sbp.error().text());
  auto lines = cnf.value()->reread();
  if (!lines) return fail("Fail: Cant read from " + paths->cnf);
  if (Status err = writeAugmentedCnf(paths->cnf, *lines.value(), formula.value(), sbp->clauses,
                                     sbp->nextVar)) {
    return fail(err->text());
  }
  return 0;
}

int main(int argc, char** argv) {
  try {
    return run(argc, argv);
  } catch (const std::bad_alloc&) {
    std::fputs("Fail: out of memory\n", stdout);
    return 1;
  }
}
