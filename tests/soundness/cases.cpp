// Building a case's formula and running both chains on it.
#include "soundness/cases.hpp"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <set>

#include "clauses/lex_leader.hpp"
#include "families/renumber.hpp"
#include "families/rng.hpp"
#include "families/symmetric.hpp"
#include "generators/certify.hpp"
#include "generators/generator_list.hpp"
#include "output/augmented_cnf.hpp"
#include "output/generator_file.hpp"
#include "reading/byte_source.hpp"
#include "reading/dimacs_reader.hpp"
#include "soundness/capture.hpp"
#include "symbreak/breaking.hpp"

namespace soundness {
namespace {

using namespace symbreak;

std::string dimacs(int32_t vars, const std::vector<families::Clause>& clauses) {
  std::string text = "p cnf " + std::to_string(vars) + " " + std::to_string(clauses.size()) + "\n";
  for (const auto& c : clauses) {
    for (int32_t lit : c) text += std::to_string(lit) + " ";
    text += "0\n";
  }
  return text;
}

Result<Formula> parse(const std::string& text, const std::string& name) {
  auto source = stringSource(text);
  return readClauses(*source, name);
}

// The Sym formula as written for `input` and `sbp`, read back.
Result<Formula> symFormula(const std::string& cnf, const Formula& input, const SbpClauses& sbp) {
  Status status;
  std::string text = captured([&](OutputBuffer& out) {
    auto source = stringSource(cnf);
    status = writeSym(out, *source, input, sbp.clauses, sbp.nextVar);
  });
  if (status) return *status;
  return parse(text, "Sym");
}

// `g` on the variables that occur, identity on the rest: the exact graph
// gives every variable that occurs in no clause a colour of its own.
Images restricted(const Images& g, const Formula& f) {
  Images r = g;
  for (size_t v = 1; v < r.size(); ++v) {
    if (!f.occurrences.contains(static_cast<int32_t>(v))) r[v] = static_cast<Literal>(v);
  }
  return r;
}

void checkEngine(const std::string& cnf, const Formula& input, const CaseFormula& formula,
                 Engine engine, const CaseOptions& options, CaseResult& result) {
  const std::string where(engineName(engine));
  Verdict& verdict = result.verdict;
  Options o;
  o.engine = engine;
  o.maxPositions = options.maxPositions;
  o.gapProgram = options.gapProgram;
  Result<Breaking> b = breakSymmetries(input, o);
  if (!b) {
    verdict.fault(where, "breakSymmetries failed: " + b.error().text());
    result.groupSizes.push_back("?");
    return;
  }
  result.groupSizes.push_back(b->groupSize);
  for (const DroppedGenerator& d : b->dropped) {
    verdict.fault(where,
                  "engine generator " + std::to_string(d.index + 1) + " dropped: " + d.reason);
  }
  Result<Formula> sym = symFormula(cnf, input, b->sbp);
  if (!sym) {
    verdict.fault(where, "Sym formula unreadable: " + sym.error().text());
    return;
  }
  // symbreak may compare in an order of its own choosing: only the orbits
  // are checked for it.
  checkBreaking(input, b->generators, sym.value(), false, where, verdict);

  // Every planted symmetry lies in the group found: it never leaves an orbit.
  // The group: the certified generators and the unused variables' phase
  // shifts, listed by range.
  std::vector<LiteralMap> generators = b->generators;
  for (const VariableRange& r : b->unusedVariables) {
    for (int32_t v = r.first; v <= r.last; ++v)
      generators.push_back(LiteralMap{{{v, -v}, {-v, v}}});
  }
  std::vector<Images> group;
  for (const LiteralMap& m : generators) {
    if (auto image = imagesOf(m, input.varsNum)) group.push_back(std::move(*image));
  }
  if (group.size() == generators.size() && !formula.planted.empty()) {
    std::vector<uint32_t> orbit = orbits(input.varsNum, group);
    for (size_t i = 0; i < formula.planted.size(); ++i) {
      Images g = restricted(formula.planted[i], input);
      for (uint64_t x = 0; x < orbit.size(); ++x) {
        if (orbit[x] != orbit[moved(x, g)]) {
          verdict.fault(where,
                        "planted symmetry " + std::to_string(i + 1) + " is not in the group found");
          break;
        }
      }
    }
  }

  // lexiguard's steps on the generator file symbreak writes.
  const std::string where2 = where + " via the generator file";
  std::string listText = captured([&](OutputBuffer& out) {
    writeGeneratorFile(out, b->generators, input.varsNum, b->unusedVariables);
  });
  auto listSource = stringSource(listText);
  Result<GeneratorList> list =
      readGeneratorList(*listSource, "generators", input.varsNum, [](std::string_view) {});
  if (!list) {
    verdict.fault(where2, "generator file unreadable: " + list.error().text());
    return;
  }
  if (list->generators.size() != b->generators.size() ||
      list->unusedPhaseShifts != b->unusedVariables) {
    verdict.fault(where2, "read " + std::to_string(list->generators.size()) + " generators of " +
                              std::to_string(b->generators.size()) + ": " + listText);
  }
  Certifier certifier(input, list->generators);
  std::vector<LiteralMap> certified;
  for (size_t i = 0; i < list->generators.size(); ++i) {
    if (Result<Permutation> checked = certifier.certify(list->generators[i]); !checked) {
      verdict.fault(where2,
                    "generator " + std::to_string(i + 1) + " refused: " + checked.error().message);
    } else {
      certified.push_back(list->generators[i]);
    }
  }
  Result<SbpClauses> sbp =
      generateSbpClauses(reducePermutations(completePermutations(certified)), input.varsNum);
  if (!sbp) {
    verdict.fault(where2, "clause generation failed: " + sbp.error().text());
    return;
  }
  Result<Formula> sym2 = symFormula(cnf, input, sbp.value());
  if (!sym2) {
    verdict.fault(where2, "Sym formula unreadable: " + sym2.error().text());
    return;
  }
  checkBreaking(input, certified, sym2.value(), true, where2, verdict);
}

// Adds `seeds` and their images under the planted symmetries, closed, to
// the formula's clauses (none that it has already); nothing when the
// closure passes 150 clauses.
void addClosed(families::SymmetricFormula& s, const std::vector<families::Clause>& seeds) {
  std::set<families::Clause> all(s.formula.clauses.begin(), s.formula.clauses.end());
  std::vector<families::Clause> added;
  const auto add = [&](families::Clause c) {
    std::sort(c.begin(), c.end());
    if (all.insert(c).second) added.push_back(std::move(c));
  };
  for (const families::Clause& c : seeds) add(c);
  for (size_t next = 0; next < added.size(); ++next) {
    if (added.size() > 150) return;
    for (const families::SignedPermutation& g : s.generators) {
      families::Clause image;
      for (int32_t lit : added[next]) image.push_back(g.apply(lit));
      add(std::move(image));
    }
  }
  s.formula.clauses.insert(s.formula.clauses.end(), added.begin(), added.end());
}

// Every third seed also gets a parity family -- all clauses over two to
// four variables with one parity of negations -- closed under the planted
// symmetries, so that the flip step meets parity families among ordinary
// clauses, flips that only some of a family's clauses allow, and
// symmetries that move the families around (with signs).
void addParityFamily(families::SymmetricFormula& s, int32_t vars, families::Rng& rng) {
  if (vars < 2) return;
  std::vector<int32_t> chosen;
  for (int32_t v = 1; v <= vars; ++v) chosen.push_back(v);
  rng.shuffle(chosen);
  chosen.resize(static_cast<size_t>(2 + rng.below(std::min<int32_t>(3, vars - 1))));
  std::sort(chosen.begin(), chosen.end());
  const int parity = rng.coin() ? 1 : 0;
  std::vector<families::Clause> family;
  for (uint32_t signs = 0; signs < (1u << chosen.size()); ++signs) {
    if (static_cast<int>(std::popcount(signs) % 2) != parity) continue;
    families::Clause c;
    for (size_t i = 0; i < chosen.size(); ++i)
      c.push_back((signs >> i) & 1 ? -chosen[i] : chosen[i]);
    family.push_back(std::move(c));
  }
  addClosed(s, family);
}

// Every third seed but those also gets at-most-one constraints: the binary
// clauses of four or more literals of distinct variables, signs at random,
// closed under the planted symmetries. Where the closure keeps them
// isolated cliques that hold most of the graph's edges, the engines search
// the graph with a vertex for each.
void addAtMostOne(families::SymmetricFormula& s, int32_t vars, families::Rng& rng) {
  if (vars < 4) return;
  std::vector<int32_t> chosen;
  for (int32_t v = 1; v <= vars; ++v) chosen.push_back(rng.coin() ? v : -v);
  rng.shuffle(chosen);
  chosen.resize(static_cast<size_t>(vars - rng.below(std::min<int32_t>(3, vars - 3))));
  std::vector<families::Clause> pairs;
  for (size_t i = 0; i < chosen.size(); ++i) {
    for (size_t j = i + 1; j < chosen.size(); ++j) pairs.push_back({-chosen[i], -chosen[j]});
  }
  addClosed(s, pairs);
}

}  // namespace

CaseFormula caseFormula(uint64_t seed, bool renamed) {
  families::Rng rng(seed ^ 0x5a17c0de);
  const int32_t vars = 1 + rng.below(10);
  families::SymmetricFormula s = families::symmetricFormula(vars, seed);
  if (seed % 3 == 0) addParityFamily(s, vars, rng);
  if (seed % 3 == 1) addAtMostOne(s, vars, rng);
  CaseFormula out;
  for (const auto& g : s.generators) out.planted.push_back(g.image);
  if (!renamed) {
    out.cnf = dimacs(vars, s.formula.clauses);
    return out;
  }
  // r: +v becomes r[v]. Clauses r(C) in a shuffled order; planted r g r^-1.
  std::vector<int32_t> r = families::randomRenaming(vars, seed * 31 + 7);
  std::vector<int32_t> inverse(r.size(), 0);
  for (int32_t v = 1; v <= vars; ++v) inverse[variableOf(r[v])] = r[v] > 0 ? v : -v;
  auto rename = [&](const std::vector<int32_t>& map, Literal lit) {
    return lit > 0 ? map[lit] : -map[-lit];
  };
  std::vector<families::Clause> clauses;
  for (const auto& c : s.formula.clauses) {
    families::Clause d;
    for (int32_t lit : c) d.push_back(rename(r, lit));
    clauses.push_back(std::move(d));
  }
  rng.shuffle(clauses);
  out.cnf = dimacs(vars, clauses);
  for (Images& g : out.planted) {
    Images conj(g.size(), 0);
    for (int32_t w = 1; w <= vars; ++w) conj[w] = rename(r, rename(g, rename(inverse, w)));
    g = std::move(conj);
  }
  return out;
}

CaseResult checkFormula(const CaseFormula& formula, const CaseOptions& options) {
  CaseResult result;
  Result<Formula> input = parse(formula.cnf, "case.cnf");
  if (!input) {
    result.verdict.fault("reading", input.error().text());
    return result;
  }
  for (Engine engine : options.engines) {
    checkEngine(formula.cnf, input.value(), formula, engine, options, result);
  }
  for (size_t i = 1; i < result.groupSizes.size(); ++i) {
    if (result.groupSizes[i] != result.groupSizes[0]) {
      result.verdict.fault(std::string(engineName(options.engines[i])),
                           "group order " + result.groupSizes[i] + " but " +
                               std::string(engineName(options.engines[0])) + " reports " +
                               result.groupSizes[0]);
    }
  }
  if (options.countGroup && input->varsNum <= 6 && !result.groupSizes.empty()) {
    std::string counted = std::to_string(countSymmetries(input->varsNum, input->clauses));
    if (counted != result.groupSizes[0]) {
      result.verdict.fault("group order", "engines report " + result.groupSizes[0] +
                                              ", enumeration counts " + counted);
    }
  }
  return result;
}

std::string caseName(uint64_t seed, bool renamed) {
  return "seed " + std::to_string(seed) + (renamed ? " renamed" : "");
}

uint64_t seedsPerBlock(uint64_t full) {
  const char* text = std::getenv("SYMBREAK_TEST_SEEDS_PER_BLOCK");
  if (text == nullptr || *text == '\0') return full;
  char* end = nullptr;
  const unsigned long long n = std::strtoull(text, &end, 10);
  if (*end != '\0' || n == 0) return full;
  return std::min<uint64_t>(n, full);
}

}  // namespace soundness
