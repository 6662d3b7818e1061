// lexiguard: a CNF formula and the generator list GAP printed for its graph
// become lex-leader symmetry-breaking clauses, written beside the input as
// FILE.Sym.cnf (formula plus clauses) and FILE.SymOnly.cnf (clauses alone).
#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <new>
#include <optional>
#include <string>

#include "clauses/lex_leader.hpp"
#include "generators/certify.hpp"
#include "generators/generator_list.hpp"
#include "output/augmented_cnf.hpp"
#include "reading/byte_source.hpp"
#include "reading/dimacs_reader.hpp"
#include "symbreak/version.hpp"

using namespace symbreak;

namespace {

constexpr int SBPType = 8;  // the chained lex-leader construction, the only one
constexpr const char* kNoVariableCount = "Didnt find Variable number.. error.. exit";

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

// lexiguard's own words for a formula without a usable problem line.
bool noVariableCount(const Error& e) {
  return e.message == kNoProblemLine || e.message == kClauseBeforeProblemLine ||
         e.message.starts_with(kNegativeVariableCount);
}

void report(std::string_view line) {
  std::printf("%.*s\n", static_cast<int>(line.size()), line.data());
  std::fflush(stdout);
}

// The list's generators that are symmetries of the formula, each once; a
// line for every one dropped, and for the unused variables' phase shifts
// (which are symmetries of any formula whose clauses leave them out, and
// are not broken).
std::vector<LiteralMap> usableGenerators(GeneratorList& list, const Formula& formula) {
  Certifier certifier(formula, list.generators);
  std::vector<LiteralMap> certified;
  std::map<std::vector<std::pair<Literal, Literal>>, size_t> seen;  // moved pairs -> number
  for (size_t i = 0; i < list.generators.size(); ++i) {
    const std::string number = std::to_string(i + 1);
    LiteralMap& g = list.generators[i];
    if (!list.malformed[i].empty()) {
      report("==> Dropped Generator " + number + ": " + list.malformed[i]);
    } else if (Result<Permutation> checked = certifier.certify(g); !checked) {
      report("==> Dropped Generator " + number + ": " + checked.error().message);
    } else {
      std::vector<std::pair<Literal, Literal>> moved;
      for (auto [from, to] : g.pairs) {
        if (from != to) moved.emplace_back(from, to);
      }
      std::sort(moved.begin(), moved.end());
      moved.erase(std::unique(moved.begin(), moved.end()), moved.end());
      auto [it, fresh] = seen.emplace(std::move(moved), i + 1);
      if (!fresh) {
        report("==> Dropped Generator " + number + ": the same as generator " +
               std::to_string(it->second));
      } else {
        certified.push_back(std::move(g));
      }
    }
  }
  for (const VariableRange& r : list.unusedPhaseShifts) {
    const std::string range =
        std::to_string(r.first) + (r.last != r.first ? ".." + std::to_string(r.last) : "");
    if (r.last > formula.varsNum) {
      report("==> Dropped Phase Shifts " + range + ": beyond the variable count " +
             std::to_string(formula.varsNum));
    } else if (int32_t used = formula.occurrences.firstIn(r.first, r.last)) {
      report("==> Dropped Phase Shifts " + range + ": variable " + std::to_string(used) +
             " occurs in a clause");
    } else {
      report("==> Phase Shifts of unused variables: " + range);
    }
  }
  if (list.generators.empty() && list.unusedPhaseShifts.empty()) {
    report("==> Warning: the generator list is empty; no clauses are added");
  }
  return certified;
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
  Result<Formula> formula = readClauses(*cnf.value(), paths->cnf);
  if (!formula && noVariableCount(formula.error())) return fail(kNoVariableCount);
  if (!formula) return fail(formula.error().text());
  if (formula->varsNum < 1) return fail(kNoVariableCount);

  auto listFile = openByteSource(paths->generators);
  if (!listFile) return fail("Fail: Input File Open (" + paths->generators + ")");
  Result<GeneratorList> list =
      readGeneratorList(*listFile.value(), paths->generators, formula->varsNum, report);
  if (!list) return fail(list.error().text());

  std::vector<LiteralMap> certified = usableGenerators(list.value(), formula.value());
  auto reduced = reducePermutations(completePermutations(certified));
  Result<SbpClauses> sbp = generateSbpClauses(reduced, formula->varsNum);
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
